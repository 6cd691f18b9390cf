#include "ui/controls/Knob.h"

#include "ui/look/PanelColour.h"
#include "ui/look/Palette.h"

namespace palette = tw::ui::palette;

// --- KnobSlider -------------------------------------------------------------------

void KnobSlider::mouseDown (const juce::MouseEvent& e)
{
    swallowed = e.mods.isRightButtonDown() && onRightClick && onRightClick();
    if (! swallowed)
        juce::Slider::mouseDown (e);
}

void KnobSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (swallowed || ! isEnabled())
        return;
    juce::Slider::mouseDrag (e);
}

void KnobSlider::mouseUp (const juce::MouseEvent& e)
{
    // The slider always hears the release of a press it saw, even when disabled
    // in between: that release is what ends its host gesture.
    if (! swallowed)
        juce::Slider::mouseUp (e);
    swallowed = false;
}

// --- Knob -------------------------------------------------------------------------

Knob::Knob (const juce::String& knobName, juce::Colour accent, const juce::String& low, const juce::String& high)
    : name (knobName), lowText (low), highText (high)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    slider.setColour (juce::Slider::rotarySliderFillColourId, accent);
    slider.setMouseDragSensitivity (220);
    slider.setScrollWheelEnabled (true);
    slider.addListener (this);
    addAndMakeVisible (slider);

    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::textColourId, palette::inkMuted);
    valueLabel.setColour (juce::Label::textWhenEditingColourId, palette::ink);
    valueLabel.setColour (juce::Label::backgroundWhenEditingColourId, palette::keyFace);
    valueLabel.setColour (juce::Label::outlineWhenEditingColourId, palette::edge);
    valueLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    valueLabel.setEditable (false, true, false);
    valueLabel.setTooltip ("Double-click to type a value.");
    valueLabel.onTextChange = [this] { commitTypedValue(); };
    addAndMakeVisible (valueLabel);

    sliderValueChanged (&slider);
}

Knob::~Knob()
{
    slider.removeListener (this);
}

void Knob::sliderValueChanged (juce::Slider*)
{
    const auto text = slider.getTextFromValue (slider.getValue());
    if (text != valueLabel.getText() && ! valueLabel.isBeingEdited())
        valueLabel.setText (text, juce::dontSendNotification);
}

void Knob::commitTypedValue()
{
    // The parameter reads the text; one it cannot read gives back the value it
    // has, and then the host hears nothing.
    const double typed = slider.getValueFromText (valueLabel.getText());
    if (typed != slider.getValue())
    {
        // A typed value is one host gesture, as a turn of the dial is.
        juce::Slider::ScopedDragNotification gesture (slider);
        slider.setValue (typed, juce::sendNotificationSync);
    }
    sliderValueChanged (&slider);
}

void Knob::resized()
{
    const int w = getWidth(), h = getHeight();
    const int n = juce::jmin (h, 18);
    const int v = juce::jmin (h - n, 15);
    int a = h - n - v;
    valueLabel.setBounds (0, h - v, w, v);
    a -= juce::jmin (a, 12);

    const int d = juce::jmin ((int) (0.74 * w), a);
    squareX = (w - d) / 2;
    squareY = n + (a - d) / 2;
    squareW = squareH = d;
    slider.setBounds (squareX, squareY, d, d);
}

void Knob::paint (juce::Graphics& g)
{
    const float alpha = isEnabled() ? 1.0f : 0.5f;
    const auto colour = tw::ui::inkFor (*this, palette::ink).withMultipliedAlpha (alpha);
    tw::ui::LayerKey key;
    key.add (colour).add (getKnobSquare()).add (getWidth()).add (name).add (lowText).add (highText);
    captionLayer.draw (g, getLocalBounds(), key, [this, colour] (juce::Graphics& layer) { paintCaptions (layer, colour); });
}

Knob::EndLabels Knob::getEndLabels() const
{
    // Each end label stands under its end of the dial (0.43 d either side of the
    // centre) in 12 px where it fits. Knobs stand edge to edge, so a label keeps
    // one and a half word spaces inside its own knob, and the two labels keep two
    // between them: the labels of neighbouring knobs stand three spaces apart and
    // never read as one phrase. Labels that do not fit move apart towards the
    // edges first, and then get smaller.
    constexpr float largest = 12.0f, smallest = 8.5f, boxHeight = 14.0f;
    const float width = (float) getWidth();
    const float centre = (float) squareX + (float) squareW / 2.0f;
    const float reach = 0.43f * (float) squareW;
    const float top = (float) (squareY + squareH - 1);

    for (float size = largest;; size -= 0.5f)
    {
        const juce::Font font (size, juce::Font::plain);
        const float space = font.getStringWidthFloat (" ");
        const float lowWidth = font.getStringWidthFloat (lowText), highWidth = font.getStringWidthFloat (highText);
        const float left = 1.5f * space, right = width - 1.5f * space;

        float lowX = juce::jmax (left, juce::jmin (right - lowWidth, centre - reach - lowWidth / 2.0f));
        float highX = juce::jmax (left, juce::jmin (right - highWidth, centre + reach - highWidth / 2.0f));
        const float overlap = lowX + lowWidth + 2.0f * space - highX;
        if (overlap > 0.0f)
        {
            const float lowRoom = juce::jmax (0.0f, lowX - left), highRoom = juce::jmax (0.0f, right - highX - highWidth);
            const float highMove = juce::jmin (highRoom, juce::jmax (overlap / 2.0f, overlap - lowRoom));
            lowX -= juce::jmin (lowRoom, overlap - highMove);
            highX += highMove;
        }

        const bool fits = lowX >= left && highX + highWidth <= right + 0.001f
                          && lowX + lowWidth + 2.0f * space <= highX + 0.001f;
        if (fits)
            return { font, { lowX, top, lowWidth, boxHeight }, { highX, top, highWidth, boxHeight } };
        if (size <= smallest)
        {
            // Too long even so: each keeps to its half of the knob and ends in an ellipsis.
            const float middle = width / 2.0f;
            return { font, juce::Rectangle<float>::leftTopRightBottom (left, top, middle - space, top + boxHeight),
                     juce::Rectangle<float>::leftTopRightBottom (middle + space, top, right, top + boxHeight) };
        }
    }
}

void Knob::paintCaptions (juce::Graphics& g, juce::Colour colour) const
{
    const int w = getWidth();
    g.setColour (colour);

    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawFittedText (name, 0, 0, w, juce::jmin (getHeight(), 18), juce::Justification::centred, 1, 0.7f);

    // The boxes are as wide as their texts; the half pixel either side keeps a
    // rounding from ending a label that fits in an ellipsis.
    const auto labels = getEndLabels();
    g.setFont (labels.font);
    g.drawText (lowText, labels.low.expanded (0.5f, 0.0f), juce::Justification::centred, true);
    g.drawText (highText, labels.high.expanded (0.5f, 0.0f), juce::Justification::centred, true);
}
