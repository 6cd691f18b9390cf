#include "ui/grid/PatternView.h"

#include "core/TickwrenAudioProcessor.h"
#include "pattern/SnareLevel.h"
#include "ui/look/EditorClock.h"

#include <cmath>

namespace
{
const std::atomic<float>* rawValue (TickwrenAudioProcessor& processor, const char* id)
{
    return processor.getParameterTree().getRawParameterValue (id);
}

int roundedValue (const std::atomic<float>* value, int fallback)
{
    return value != nullptr ? juce::roundToInt (value->load()) : fallback;
}

bool sameEvent (const StepEvent& a, const StepEvent& b)
{
    // The decay may jitter with the parameters' smoothing; half a millisecond
    // is below anything the tail's length can show.
    return a.hit == b.hit && a.levelClass == b.levelClass && a.open == b.open && a.glitch == b.glitch
           && a.level == b.level && a.ratchets == b.ratchets && std::abs (a.decayMs - b.decayMs) <= 0.5f;
}
} // namespace

PatternView::PatternView (TickwrenAudioProcessor& p) : processor (&p)
{
    snareValue = rawValue (p, "snare");
    loopStartValue = rawValue (p, "loopStart");
    loopEndValue = rawValue (p, "loopEnd");

    StepEvent events[numSteps];
    p.getStepEvents (events);
    std::copy (std::begin (events), std::end (events), shown.events.begin());
    for (auto& count : shown.fillSnareCounts)
        count = 1;
    setOpaque (false);
    startTimer (refreshMs);
}

PatternView::~PatternView()
{
    stopTimer();
    endOpenGestures();
}

juce::Rectangle<float> PatternView::Geometry::column (int step) const
{
    return { stepArea.getX() + (float)step * stepWidth, stepArea.getY(), stepWidth, stepArea.getHeight() };
}

PatternView::Geometry PatternView::layout() const
{
    Geometry geo;
    const float w = (float)getWidth();
    const float h = (float)getHeight();
    geo.inner = { 6.0f, 6.0f, juce::jmax (w - 12.0f, 0.0f), juce::jmax (h - 12.0f, 0.0f) };
    const float iw = geo.inner.getWidth();
    const float ih = geo.inner.getHeight();
    const float handle = juce::jmin (ih, 14.0f);
    geo.handleRow = { 6.0f, 6.0f, iw, handle };

    // Rows stack up from the bottom, each taking what it can of the height left
    // under the handle row.
    float left = ih - handle;
    float bottom = geo.inner.getBottom();
    auto takeRow = [&] (float wanted) {
        const float height = juce::jmin (left, wanted);
        left -= height;
        bottom -= height;
        return juce::Rectangle<float> (6.0f, bottom, iw, height);
    };
    geo.snareRow = takeRow (14.0f);
    geo.ratchetRow = takeRow (16.0f);
    geo.glitchRow = takeRow (16.0f);
    geo.beatRow = takeRow (18.0f);
    geo.stepArea = { 6.0f, 6.0f + handle, iw, left };

    geo.stepWidth = iw / (float)numSteps;
    geo.barsTop = geo.stepArea.getY() + 26.0f;
    geo.baseline = geo.stepArea.getBottom() - 2.0f;
    geo.barHeight = geo.baseline - geo.barsTop;
    return geo;
}

int PatternView::stepAt (float x) const
{
    const auto geo = layout();
    if (geo.stepWidth <= 0.0f)
        return 0;
    return juce::jlimit (0, numSteps - 1, (int)std::floor ((x - 6.0f) / geo.stepWidth));
}

juce::String PatternView::stepName (int step)
{
    return juce::String (step / 16 + 1) + "." + juce::String ((step % 16) / 4 + 1) + "." + juce::String (step % 4 + 1);
}

void PatternView::showMessage (const juce::String& text)
{
    message = text;
    messageTime = tw::ui::editorMilliseconds();
    if (onEdit)
        onEdit();
    repaint();
}

// ---- refresh -------------------------------------------------------------------------

void PatternView::timerCallback()
{
    Shown next;
    auto& status = processor->status;
    next.playStep = status.currentStep.load();
    // "In a fill zone" is what the player reports for the step it plays; a
    // fill that was just asked for shows as soon as the transport runs.
    next.fillShown = next.playStep >= 0 && (status.inFill.load() || processor->isFillActive());

    StepEvent events[numSteps];
    if (next.fillShown)
    {
        bool inFill[numSteps] {};
        processor->getStepEventsWithFill (events, inFill);
        std::copy (std::begin (inFill), std::end (inFill), next.inFill.begin());
    }
    else
    {
        processor->getStepEvents (events);
    }
    std::copy (std::begin (events), std::end (events), next.events.begin());

    next.loopStart = roundedValue (loopStartValue, 0);
    next.loopEnd = roundedValue (loopEndValue, numSteps);

    // Whatever spans the grid (the loop, the fill's colouring and its label,
    // the message box) repaints all of it; a step's own content repaints its
    // column and the tail that reaches into the next ones; the playhead moving
    // repaints just the two columns it left and entered.
    bool everything = next.loopStart != shown.loopStart || next.loopEnd != shown.loopEnd
                      || next.fillShown != shown.fillShown || next.inFill != shown.inFill;

    const Pattern pattern = processor->getPattern();
    const float snareKnob = snareValue != nullptr ? snareValue->load() : 0.0f;
    for (int i = 0; i < numSteps; ++i)
    {
        const auto step = (size_t)i;
        next.drawnLevels[step] = pattern.drawnLevel[i];
        next.glitchPicks[step] = pattern.glitchPick[i];
        next.ratchets[step] = pattern.ratchets[i];
        next.snarePicks[step] = pattern.snarePick[i];
        next.snarePlays[step] = tw::core::snareLevel (pattern, i, snareKnob, nullptr, -1, 0.0f, 0.0f, nullptr, 0) > 0.0f;
        int hits = 1;
        next.fillSnares[step] = next.fillShown && next.inFill[step] && !next.snarePlays[step]
                                && processor->getSnareLevelAtStep (i, true, &hits) > 0.0f;
        next.fillSnareCounts[step] = next.fillSnares[step] ? juce::jmax (1, hits) : 1;
        next.stepGlitches[step] = status.stepGlitches[step].load();
    }

    if (message.isNotEmpty() && tw::ui::editorMilliseconds() - messageTime > messageMs)
    {
        message.clear();
        everything = true;
    }

    juce::RectangleList<int> dirty;
    if (everything)
    {
        dirty.add (getLocalBounds());
    }
    else
    {
        const auto geo = layout();
        const bool playheadMoved = next.playStep != shown.playStep;
        for (int i = 0; i < numSteps; ++i)
        {
            const auto step = (size_t)i;
            const bool content = !sameEvent (next.events[step], shown.events[step])
                                 || next.drawnLevels[step] != shown.drawnLevels[step]
                                 || next.glitchPicks[step] != shown.glitchPicks[step]
                                 || next.ratchets[step] != shown.ratchets[step]
                                 || next.snarePicks[step] != shown.snarePicks[step]
                                 || next.snarePlays[step] != shown.snarePlays[step]
                                 || next.fillSnares[step] != shown.fillSnares[step]
                                 || next.fillSnareCounts[step] != shown.fillSnareCounts[step]
                                 || next.stepGlitches[step] != shown.stepGlitches[step];
            if (content)
                dirty.add (stepArea (geo, i, true));
            else if (playheadMoved && (i == next.playStep || i == shown.playStep))
                dirty.add (stepArea (geo, i, false));
        }
    }

    lastTickRepaint = dirty;
    if (dirty.isEmpty())
        return;

    shown = next;
    ++refreshRepaints;
    for (const auto& area : dirty)
        repaint (area);
}

juce::Rectangle<int> PatternView::stepArea (const Geometry& geo, int step, bool withTail) const
{
    // A hit's decay tail runs up to two and a half steps past its bar, which
    // itself ends short of the column's right edge; a pixel either side covers
    // the anti-aliased edges and the bar line on the column's left.
    const auto column = geo.column (step);
    const float right = column.getRight() + (withTail ? 2.5f * geo.stepWidth : 0.0f);
    return juce::Rectangle<float>::leftTopRightBottom (column.getX() - 2.0f, 0.0f, right + 2.0f, (float)getHeight())
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

// ---- edits ---------------------------------------------------------------------------

void PatternView::setGlitch (int step, int kind, bool pushHistory)
{
    if (step < 0 || step >= numSteps)
        return;
    const int pick = juce::jlimit (0, 5, kind);
    processor->setGlitchPicks (&step, 1, pick, pushHistory);
    shown.glitchPicks[(size_t)step] = (std::uint8_t)pick;
    repaint();
}

bool PatternView::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void PatternView::filesDropped (const juce::StringArray&, int, int) {}
