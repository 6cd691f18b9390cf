// Pieces the page, the list and the editor share so that they agree to the
// pixel and to the character: row cells, thumbnails, the warning sign, texts.

#include "ui/pages/samples/SamplesOverlay.h"

#include "core/TickwrenAudioProcessor.h"

#include <cmath>

// Splits a row into cells: an inset of 12 px on each side, then lamp, number and flash are taken
// from the left, and remove back to wave from the right, with 10 px gaps (4 between number and
// flash); the name gets what is left. For an 800 px row the inner width is 776, the left takes 84
// and the right 648, so the name cell is 44 px wide.
SamplesOverlay::RowCells SamplesOverlay::rowLayout (juce::Rectangle<int> row)
{
    RowCells cells;
    auto inner =
        juce::Rectangle<int> (row.getX() + 12, row.getY(), juce::jmax (0, row.getWidth() - 24), row.getHeight());
    // Each take is clamped to the width still left, so on a narrow row the later cells come out
    // zero wide rather than negative.
    const auto left = [&inner] (int width) { return inner.removeFromLeft (juce::jmin (width, inner.getWidth())); };
    const auto right = [&inner] (int width) { return inner.removeFromRight (juce::jmin (width, inner.getWidth())); };

    cells[lampCell] = left (22);
    left (10);
    cells[numberCell] = left (28);
    left (4);
    cells[flashCell] = left (10);
    left (10);

    cells[removeCell] = right (22);
    right (10);
    cells[noteCell] = right (52);
    right (10);
    cells[tuneCell] = right (124);
    right (10);
    cells[levelCell] = right (110);
    right (10);
    cells[weightCell] = right (130);
    right (10);
    cells[decayCell] = right (56);
    right (10);
    cells[waveCell] = right (84);
    right (10);
    cells[nameCell] = inner;
    return cells;
}

// Draws channel 0 from firstFrame to the end as 82 one-pixel columns at x = 1 to 82, each as tall
// as the loudest absolute sample in its slice.
juce::Image SamplesOverlay::makeWaveformThumbnail (const juce::AudioBuffer<float>& buffer, int firstFrame)
{
    juce::Image image (juce::Image::ARGB, thumbnailWidth, thumbnailHeight, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff1c1c1e));
    g.fillRoundedRectangle (image.getBounds().toFloat(), 2.0f);

    // A buffer with no channels or no samples leaves data null, so every column draws a flat 0.5
    // px line at y = 8.
    const int frames = buffer.getNumChannels() > 0 ? buffer.getNumSamples() : 0;
    const float* data = frames > 0 ? buffer.getReadPointer (0) : nullptr;
    // With 1000 frames and firstFrame 180, span is 820 and column 1 covers frames 180 to 189.
    const int first = juce::jlimit (0, juce::jmax (0, frames - 1), firstFrame);
    const int span = juce::jmax (0, frames - first);

    g.setColour (juce::Colour (0xffd6a33e));
    for (int i = 1; i <= 82; ++i)
    {
        // Integer division spreads the span evenly; when span is under 82, some columns get from
        // == to and draw flat.
        const int from = first + (i - 1) * span / 82;
        const int to = first + i * span / 82;
        float peak = 0.0f;
        for (int f = from; f < to && data != nullptr; ++f)
            peak = juce::jmax (peak, std::abs (data[f]));
        // The peak is capped at 1 and then spans up to 7 px above and below y = 8; a peak of 0.5
        // gives a rectangle from y 4.5 that is 7.5 px tall.
        const float m = 7.0f * juce::jmin (peak, 1.0f);
        g.fillRect (juce::Rectangle<float> ((float)i, 8.0f - m, 1.0f, 2.0f * m + 0.5f));
    }
    return image;
}

void SamplesOverlay::drawWarningTriangle (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour colour)
{
    if (!g.getClipBounds().isEmpty())
    {
        juce::Path triangle;
        triangle.addTriangle (r.getX() + r.getWidth() / 2.0f, r.getY(), r.getRight(), r.getBottom(), r.getX(),
                              r.getBottom());
        g.setColour (colour);
        g.fillPath (triangle);
    }
    g.setColour (juce::Colours::white);
    // The font height is 70% of the box, clamped to a range Font accepts; the "!" sits in the
    // lower 80% of the box so it lands in the triangle's wide part.
    g.setFont (juce::Font (juce::jlimit (0.1f, 10000.0f, 0.7f * r.getHeight()), juce::Font::bold));
    g.drawText ("!",
                juce::Rectangle<float> (r.getX(), r.getY() + 0.2f * r.getHeight(), r.getWidth(), 0.8f * r.getHeight()),
                juce::Justification::centred, false);
}

namespace
{
/** Rounds halves away from zero. */
double roundAway (double x)
{
    // For example, 2.5 becomes 3 and -2.5 becomes -3.
    return x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5);
}
} // namespace

juce::String SamplesOverlay::decibelText (float db)
{
    // Rounds to one decimal: 3.25 gives "+3.3 dB". A value such as -0.04 rounds to minus zero, and
    // the reset below turns it into 0.
    double a = roundAway ((double)db * 10.0) / 10.0;
    if (a == 0.0)
        a = 0.0; // no minus zero
    // Negative values take their minus from String; zero gets a space so its text is as wide as a
    // signed one.
    const juce::String sign = a > 0.0 ? "+" : (a < 0.0 ? "" : " ");
    return sign + juce::String (a, 1) + " dB";
}

juce::String SamplesOverlay::noteName (int note)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (note < 0 || note > 127)
        return {};
    // The octave is note / 12 - 2, so 60 is "C3", 0 is "C-2" and 127 is "G8"; any note outside 0
    // to 127 gives an empty string.
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}

juce::String SamplesOverlay::noteText (float note)
{
    if (note < 0.0f)
        return "no pitch";
    // A negative note means no pitch. For 60.43, n is 60 and cents is 43, giving "C3 +43"; for
    // 59.6, n is 60 and the text is "C3 -40"; offsets under 5 cents are left off.
    const int n = (int)roundAway ((double)note);
    const int cents = (int)roundAway (((double)note - n) * 100.0);
    juce::String text = noteName (n);
    if (std::abs (cents) >= 5)
        text << (cents > 0 ? " +" : " ") << cents;
    return text;
}

juce::Font SamplesOverlay::monoFont (float height)
{
    // The height is clamped to the same range as the warning sign's font.
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), juce::jlimit (0.1f, 10000.0f, height),
                       juce::Font::plain);
}

// Gives a slider the shared look: a flat bar whose text box cannot be typed in.
void SamplesOverlay::styleWell (juce::Slider& well)
{
    well.setSliderStyle (juce::Slider::LinearBar);
    well.setTextBoxIsEditable (false);
    well.setColour (juce::Slider::trackColourId, juce::Colour (0xffd6a33e).withAlpha ((juce::uint8)0x73));
    well.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff1c1c1e));
    well.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffe2b04a));
    well.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff1c1c1e));
    well.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}
