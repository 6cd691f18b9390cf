// What the main view draws itself, under and over its controls. Paint reads
// only members: the timer brings the texts and the meter in.

#include "ui/editor/TickwrenMainView.h"

namespace
{
namespace palette = tw::ui::palette;

// One row's separators: count entries of separatorX starting at firstIndex, each drawn as a
// vertical line from pixel row top down to bottom.
struct SeparatorSpan
{
    int firstIndex, count, top, bottom;
};

// Row 1 and row 2 have five separators, the bottom row four; their spans stop
// short of the next row (and of the bottom edge).
constexpr SeparatorSpan separatorSpans[] = { { 0, 5, 403, 520 }, { 5, 5, 526, 639 }, { 10, 4, 649, 762 } };
} // namespace

// Draws back to front: the panel, the title, the captions and small texts, the etched lines, the
// separators, then the gain reduction bar. Every text and level it draws comes from a member, so a
// change shows only after something calls repaint on its area.
void TickwrenMainView::paint (juce::Graphics& g)
{
    g.fillAll (tw::ui::panelColourOf (this));

    g.setColour (tw::ui::inkFor (this, palette::ink));
    g.setFont (juce::Font (24.0f, juce::Font::bold));
    g.drawText ("Skitterly", juce::Rectangle<int> (16, 10, 260, 30), juce::Justification::centredLeft, false);
    g.setColour (tw::ui::inkFor (this, palette::inkMuted));
    g.setFont (juce::Font (12.0f));
    g.drawText ("funk 16th hats", juce::Rectangle<int> (16, 36, 200, 14), juce::Justification::centredLeft, false);

    // logoArea stays empty until layout sets it, and until then no logo is drawn.
    if (!logoArea.isEmpty())
        tw::ui::drawLogotype (g, logoArea.toFloat(), 15.0f, juce::Justification::centredLeft);

    g.setColour (tw::ui::inkFor (this, palette::ink));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    // Each caption holds a pointer to its area member, so it follows whatever the layout last
    // wrote there.
    const std::pair<const juce::Rectangle<int>*, const char*> captions[] = {
        { &grooveArea, "groove" }, { &evolveArea, "evolve" },     { &fillArea, "fill" },         { &glitchArea, "glitch" },
        { &decayArea, "decay" },   { &feelArea, "feel" },         { &extraHitsArea, "extra hits" }, { &soundArea, "sound" },
        { &rushArea, "rush" },     { &hitsArea, "hits" },         { &stereoArea, "stereo" },     { &dynamicsArea, "dynamics" },
        { &eqClipArea, "eq / clip" }, { &sendArea, "send fx" },   { &cutsArea, "cuts" },         { &outputArea, "output" }
    };
    for (auto& [area, text] : captions)
        g.drawText (text, *area, juce::Justification::centredLeft, false);

    g.setColour (tw::ui::inkFor (this, palette::inkMuted));
    g.setFont (juce::Font (12.0f));
    g.drawText ("cycle", mutateCycleArea, juce::Justification::bottomLeft, false);
    g.drawText ("cycle", fillCycleArea, juce::Justification::bottomLeft, false);
    // The hint shows only while fillShown is set; the timer updates it from isFillActive and then
    // repaints just fillHintArea.
    if (fillShown)
        g.drawText ("coming up", fillHintArea, juce::Justification::centred, false);
    // The chain text is the one text here that gets an ellipsis when it overflows its area.
    g.drawText (chainText, chainTextArea, juce::Justification::centredLeft, true);
    g.drawText (transportText, transportTextArea, juce::Justification::centredLeft, false);
    g.drawText ("lock", lockCaptionArea, juce::Justification::centredRight, false);

    const float right = (float)getWidth() - 12.0f;
    tw::ui::drawEtchedLine (g, 12.0f, right, (float)transportLineY);
    // The second etched line sits 4 px above the bottom row.
    tw::ui::drawEtchedLine (g, 12.0f, right, (float)(bottomRowTop - 4));

    // There are fourteen separators in all (indices 0 to 13). An x of 0 or less marks one the
    // layout has not placed, and it is skipped. Each placed one is a dark 1 px line with a light
    // one just to its right.
    for (const auto& span : separatorSpans)
        for (int i = span.firstIndex; i < span.firstIndex + span.count; ++i)
        {
            const int x = separatorX[(size_t)i];
            if (x <= 0)
                continue;
            g.setColour (palette::edge);
            g.fillRect (x, span.top, 1, span.bottom - span.top);
            g.setColour (palette::etchLight);
            g.fillRect (x + 1, span.top, 1, span.bottom - span.top);
        }

    g.setColour (palette::screen);
    g.fillRect (grBarArea);
    // grMeter is the reduction in dB, 0 or below, and -grMeter / 12 maps 0 to -12 dB onto 0 to 1.
    // At -3 dB the depth is 0.25, so the coral fill covers the top quarter of the bar; -20 dB
    // clamps to a full bar.
    const float depth = juce::jlimit (0.0f, 1.0f, -grMeter / 12.0f);
    g.setColour (palette::coral);
    g.fillRect (grBarArea.toFloat().withHeight ((float)grBarArea.getHeight() * depth));
    g.setColour (tw::ui::inkFor (this, palette::inkMuted));
    g.setFont (juce::Font (12.0f));
    // The GR label sits 15 px above the bar and 10 px wider on each side. updateGainReductionMeter
    // repaints an area grown enough to take it in.
    g.drawText ("GR", juce::Rectangle<int> (grBarArea.getX() - 10, grBarArea.getY() - 15, grBarArea.getWidth() + 20, 14),
                juce::Justification::centred, false);
}

// Runs only during a file drag: it dims everything, children included, and draws the three drop
// zones over it.
void TickwrenMainView::paintOverChildren (juce::Graphics& g)
{
    if (!dragOver)
        return;
    g.fillAll (palette::screenDeep.withAlpha ((juce::uint8)184));
    auto area = getLocalBounds().reduced (8);
    // The area inset by 8 px, less two 4 px gaps, is split into thirds, and the last zone takes
    // the rounding remainder. For an 800 px view the area is 784 px: zones of 258 and 258, gaps of
    // 4 and 4, and a last zone of 260.
    const int zoneWidth = (area.getWidth() - 8) / 3;
    const auto zone0 = area.removeFromLeft (zoneWidth);
    area.removeFromLeft (4);
    const auto zone1 = area.removeFromLeft (zoneWidth);
    area.removeFromLeft (4);
    // Zone indices 0, 1 and 2 match what dropZoneAt returns, so the zone under the pointer is the
    // one drawn hovered.
    paintDropZone (g, zone0, dropZone == 0, "samples",
                   "added to the pool, each in its section (closed, open, snare); hold shift to replace what those sections had");
    paintDropZone (g, zone1, dropZone == 1, "slice a drum loop",
                   "its hits become samples in the pool (asks first, when there are samples of yours)");
    paintDropZone (g, area, dropZone == 2, "capture its groove",
                   "its hats' accents, ghosts, opens and density lead the style (never its timing); the capture knob says how far");
}

// A hovered zone gets an amber tint, full-strength ink and a 3 px border; the others get a 1 px
// border in ink at alpha 102. The title is centred in the zone less its bottom 30 px. The text
// sits in the lower half, 30 px in from each side, in at most three lines.
void TickwrenMainView::paintDropZone (juce::Graphics& g, juce::Rectangle<int> area, bool hovered, const juce::String& title,
                                      const juce::String& text) const
{
    if (hovered)
    {
        g.setColour (palette::amber.withAlpha ((juce::uint8)41));
        g.fillRect (area);
    }
    const auto ink = palette::amber.withAlpha ((juce::uint8)(hovered ? 255 : 102));
    g.setColour (ink);
    g.drawRect (area.toFloat(), hovered ? 3.0f : 1.0f);
    g.setFont (juce::Font (22.0f, juce::Font::bold));
    g.drawText (title, area.withHeight (area.getHeight() - 30), juce::Justification::centred, false);
    g.setFont (juce::Font (14.0f));
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // For a zone 300 px high, the text box starts 156 px down and is 144 px tall.
    g.drawFittedText (text, juce::Rectangle<int> (x + 30, y + h / 2 + 6, w - 60, h - h / 2 - 6), juce::Justification::centredTop, 3);
}

// Maps an x in view coordinates to a third of the full width, 0 to 2. With a width of 900, x = 599
// gives 1797 / 900 = 1 and x = 600 gives 2; an x outside the view clamps to 0 or 2. A width under
// 2 counts as 1, so a zero width never divides by zero.
int TickwrenMainView::dropZoneAt (int x) const
{
    const int width = getWidth() < 2 ? 1 : getWidth();
    return juce::jlimit (0, 2, x * 3 / width);
}
