/*
 * A small horizontal fader with its own mouse handling and drawing. mouseDown decides whether a
 * right press belongs to onRightClick, and that flag makes mouseDrag and mouseUp skip the slider
 * for the whole press. paint draws the name at the left and then a track whose fill, zero tick and
 * thumb come from valueToProportionOfLength and proportionOfZero.
 */
#include "ui/controls/MiniFader.h"

#include "ui/look/PanelColour.h"
#include "ui/look/Palette.h"

namespace palette = tw::ui::palette;

MiniFader::MiniFader (const juce::String& name) : juce::Slider (name), faderName (name)
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setVelocityBasedMode (false);
    setSliderSnapsToMousePosition (false);
}

void MiniFader::mouseDown (const juce::MouseEvent& e)
{
    // The press is taken only when a handler is set. Otherwise a right press drives the slider
    // just as a left press does.
    rightPressTaken = e.mods.isRightButtonDown() && onRightClick != nullptr;
    if (rightPressTaken)
    {
        onRightClick();
        return;
    }
    juce::Slider::mouseDown (e);
}

void MiniFader::mouseDrag (const juce::MouseEvent& e)
{
    // A disabled fader ignores drags, but the release still reaches the slider.
    if (rightPressTaken || ! isEnabled())
        return;
    juce::Slider::mouseDrag (e);
}

void MiniFader::mouseUp (const juce::MouseEvent& e)
{
    // The flag is read before it is cleared, so the slider hears the release only of a press it
    // saw, and the next press starts with a clear flag.
    const bool taken = rightPressTaken;
    rightPressTaken = false;
    if (! taken)
        juce::Slider::mouseUp (e);
}

double MiniFader::proportionOfZero()
{
    // On a linear range, zero maps directly. For example, -1 to 1 gives 0.5, and 0 to 2 gives 0. A
    // skewed or empty range falls back to the slider's own mapping.
    if (getSkewFactor() == 1.0 && getMaximum() > getMinimum())
        return (0.0 - getMinimum()) / (getMaximum() - getMinimum());
    return valueToProportionOfLength (0.0);
}

void MiniFader::paint (juce::Graphics& g)
{
    // One less than the size, so the half-pixel offset keeps the 1 px outline inside the bounds.
    const float W = (float) juce::jmax (0, getWidth() - 1), H = (float) juce::jmax (0, getHeight() - 1);
    const auto ink = tw::ui::inkFor (*this, palette::ink);

    g.setColour (palette::screen.withAlpha ((juce::uint8) 0x1f));
    g.fillRoundedRectangle (0.5f, 0.5f, W, H, 5.0f);
    g.setColour (ink.withAlpha ((juce::uint8) 0x59));
    g.drawRoundedRectangle (0.5f, 0.5f, W, H, 5.0f, 1.0f);

    // Seven px margins on each side are kept out of the room; the name takes up to 38 of it.
    const float room = juce::jmax (0.0f, W - 14.0f);
    const float n = juce::jmin (room, 38.0f);
    g.setColour (ink);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText (faderName, juce::Rectangle<float> (7.5f, 0.5f, n, H), juce::Justification::centredLeft, true);

    // The track gets the rest, less a gap of up to 4 px. For example, at width 120: W is 119, room
    // is 105, n is 38, the track is 63 long and starts at 45.5.
    const float L = room - n - juce::jmin (room - n, 4.0f);
    const float x0 = n + 7.5f;
    const float ty = (H - 8.0f) / 2.0f + 0.5f;
    g.setColour (palette::screen);
    g.fillRoundedRectangle (x0, ty, L, 8.0f, 4.0f);

    const float p = (float) valueToProportionOfLength (getValue());
    // At or near the minimum the fill is shown muted instead of amber.
    g.setColour (getValue() <= getMinimum() + 0.05 ? palette::screenInkMuted.withAlpha ((juce::uint8) 0x80) : palette::amber);
    // The fill is at least 8 px long, so its rounded end always shows.
    g.fillRoundedRectangle (x0, ty, juce::jmax (8.0f, L * p), 8.0f, 4.0f);

    g.setColour (ink.withAlpha ((juce::uint8) 0x80));
    g.fillRect (x0 + L * (float) proportionOfZero() - 0.5f, ty - 3.0f, 1.0f, 14.0f);

    // The 12 px thumb is clamped so it stays on the track at both ends.
    const float thumbX = juce::jmax (x0 + 6.0f, juce::jmin (x0 + L - 6.0f, x0 + L * p));
    g.setColour (palette::shine);
    g.fillEllipse (thumbX - 6.0f, ty + 4.0f - 6.0f, 12.0f, 12.0f);
}
