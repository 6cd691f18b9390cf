// The pool list's mouse gestures, its row-drag label and its tooltips.

#include "ui/pages/samples/SamplesList.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/UiSettings.h"

namespace
{
bool verticalDrag()
{
    return tw::ui::verticalDragOn.load (std::memory_order_relaxed);
}

const char* const shortSectionNames[] = { "closed", "open", "snares" };
} // namespace

std::vector<int> SamplesOverlay::List::rowDragSamples() const
{
    const auto& selection = owner->multiSelection;
    if (selection.size() > 1 && selection.count (pressedSample) != 0)
        return { selection.begin(), selection.end() };
    return { pressedSample };
}

void SamplesOverlay::List::mouseDown (const juce::MouseEvent& e)
{
    // While the page shows an older pool, a row may name another sample, so the press does
    // nothing.
    if (!owner->isInSyncWithPool())
        return;
    // Every gesture is cleared before the row is looked at. A press on a header, an incoming row
    // or empty space therefore leaves no earlier drag running.
    weightDragSample = -1;
    tuneDragSample = -1;
    rowDragActive = false;
    pressedSample = -1;
    downPosition = e.getPosition();

    const auto* row = rowAt (e.y);
    // Rows for files still being dragged in have no sample to edit, so they take no clicks.
    if (row == nullptr || row->incoming >= 0)
        return;
    const juce::Rectangle<int> r (0, row->y, getWidth(), row->height);
    const auto mods = e.mods;

    if (row->header)
    {
        const int position = row->section;
        // The section list is read only for an in-range position. With no samples, the all-on and
        // all-off buttons are not acted on, and a click there folds or unfolds the section
        // instead.
        const bool hasSamples = position >= 0 && position < (int)owner->sections.size() &&
                                !owner->sections[(size_t)position].indices.empty();
        if (hasSamples && allOnButton (r).contains (e.getPosition()))
            owner->setSectionInUse (position, true);
        else if (hasSamples && allOffButton (r).contains (e.getPosition()))
            owner->setSectionInUse (position, false);
        else
            owner->toggleSectionCollapsed (position);
        repaint();
        return;
    }

    const int i = row->sample;
    const auto cells = rowLayout (r);
    const auto in = [&e, &cells] (Cell cell) { return cells[cell].contains (e.getPosition()); };
    const auto targetsFor = [this, i, mods]
    { return mods.isShiftDown() ? owner->editTargets (i) : std::vector<int>{ i }; };

    // The lamp edits only the clicked sample, with or without shift.
    if (in (lampCell))
    {
        const bool on = owner->settingsOf (i).mute;
        owner->editSamples ({ i },
                            [on] (SampleSettings& s)
                            {
                                s.mute = !on;
                                // Unmuting a sample whose weight is 0 or less also gives it weight
                                // 1, so it can be picked again. Muting leaves the weight alone.
                                if (on && s.weight <= 0.0f)
                                    s.weight = 1.0f;
                            });
    }
    else if (in (waveCell))
        owner->processor->previewSample (i);
    else if (in (decayCell))
    {
        // The new value is the opposite of the clicked sample's and is written to every target. A
        // mixed set of targets therefore all end up the same.
        const bool decay = !owner->settingsOf (i).decay;
        owner->editSamples (targetsFor(), [decay] (SampleSettings& s) { s.decay = decay; });
    }
    else if (in (tuneCell))
    {
        gesture.begin();
        tuneDragCents = isCentsHalf (cells[tuneCell], e.x);
        tuneDragSample = i;
        tuneTargets = targetsFor();
        const auto& s = owner->settingsOf (i);
        // The drag writes absolute values worked out from the clicked sample's start value. With
        // shift, every target takes that value, not an offset of its own.
        tuneDragStart = tuneDragCents ? s.cents : s.semis;
    }
    else if (weightBar (cells[weightCell]).contains (e.getPosition()))
    {
        gesture.begin();
        weightTargets = targetsFor();
        weightDragSample = i;
        // The bar is kept so that later drag events measure against it even when the pointer
        // leaves the row. Calling dragWeight at once makes the press itself set the weight under
        // the pointer.
        weightBarArea = weightBar (cells[weightCell]);
        dragWeight (e);
    }
    else if (in (removeCell))
    {
        const auto& selection = owner->multiSelection;
        // The whole selection is removed only when it holds the clicked sample and has at least
        // two members. Otherwise only the clicked sample goes.
        owner->postRemoval (selection.count (i) != 0 && selection.size() >= 2
                                ? std::vector<int> (selection.begin(), selection.end())
                                : std::vector<int>{ i });
    }
    else
    {
        if (mods.isShiftDown())
            owner->selectRangeTo (i);
        else if (mods.isCommandDown())
            owner->selectSample (i, true);
        else if (!(owner->multiSelection.size() >= 2 && owner->multiSelection.count (i) != 0))
            owner->selectSample (i, false);
        gesture.begin();
        pressedSample = i;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }
    repaint();
}

void SamplesOverlay::List::dragWeight (const juce::MouseEvent& e)
{
    // The bar width is floored at 1, so a zero-wide bar cannot divide by zero.
    const float raw = (float)(e.x - weightBarArea.getX()) / (float)juce::jmax (weightBarArea.getWidth(), 1);
    // Rounded to hundredths. For a bar at x 100 that is 200 wide, x 173 gives 0.365, which becomes
    // 0.37. x 350 clamps to 1.0.
    const float weight = (float)juce::roundToInt (juce::jlimit (0.0f, 1.0f, raw) * 100.0f) / 100.0f;
    // With no targets, the weight goes to the pressed sample alone.
    owner->editSamples (weightTargets.empty() ? std::vector<int>{ weightDragSample } : weightTargets,
                        [weight] (SampleSettings& s) { s.weight = weight; });
    gesture.wrote();
    repaint();
}

void SamplesOverlay::List::dragTune (const juce::MouseEvent& e)
{
    // The distance is measured from the press position, not from the last event. Up or right gives
    // a positive d, depending on the drag setting.
    const int d = verticalDrag() ? downPosition.y - e.y : e.x - downPosition.x;
    // Without shift, 240 px covers 48 semitones, which is 0.2 per pixel: a start of 5 dragged 60
    // px gives 17. With shift it takes 1200 px, so the same 60 px gives 2.4 and rounds to 2, for a
    // result of 7. In cents, 240 px covers 200.
    const double pixels = e.mods.isShiftDown() ? 1200.0 : 240.0;
    const double span = tuneDragCents ? 200.0 : 48.0;
    const int limit = tuneDragCents ? 100 : 24;
    // The result is clamped to ±24 semitones or ±100 cents, so dragging further changes nothing.
    const int value =
        juce::jlimit (-limit, limit, (int)std::lround ((double)tuneDragStart + (double)d / pixels * span));
    const bool cents = tuneDragCents;
    owner->editSamples (tuneTargets, [value, cents] (SampleSettings& s) { (cents ? s.cents : s.semis) = value; });
    gesture.wrote();
    repaint();
}

bool SamplesOverlay::List::dragging() const noexcept
{
    // Any of these three values being 0 or more means a weight, tune or row drag started at the
    // press.
    return weightDragSample >= 0 || tuneDragSample >= 0 || pressedSample >= 0;
}

void SamplesOverlay::List::mouseDrag (const juce::MouseEvent& e)
{
    if (!owner->isInSyncWithPool())
        return;
    // Indices taken at the press may name other samples in a pool installed
    // since: the drag ends and writes nothing more.
    if (dragging() && !gesture.holds())
    {
        endGestures();
        return;
    }
    if (weightDragSample >= 0)
        dragWeight (e);
    else if (tuneDragSample >= 0)
        dragTune (e);
    else if (pressedSample >= 0)
    {
        // The row drag starts once the pointer is at least 6 px from the press after rounding. A
        // move of 4 by 4 is 5.66 px, which rounds to 6 and starts the drag.
        if (!rowDragActive && juce::roundToInt (e.position.getDistanceFrom (downPosition.toFloat())) >= 6)
            rowDragActive = true;
        if (rowDragActive)
        {
            // sectionAtY can give -1, and then the label shows no target section.
            dragTargetSection = owner->sectionAtY (e.y);
            dragPosition = e.getPosition();
            repaint();
        }
    }
}

void SamplesOverlay::List::mouseUp (const juce::MouseEvent& e)
{
    // Weight and tune drags are ended before any check, so they stop even when the page is out of
    // sync or the pool has changed.
    weightDragSample = -1;
    tuneDragSample = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    const bool samePool = gesture.holds();
    if (owner->isInSyncWithPool() && pressedSample >= 0 && samePool)
    {
        const bool modified = e.mods.isShiftDown() || e.mods.isCommandDown();
        // A plain click on a member of a multi-selection, with no drag, narrows the selection to
        // that one sample.
        if (!rowDragActive && !modified && owner->multiSelection.size() > 1 &&
            owner->multiSelection.count (pressedSample) != 0)
            owner->selectOnly (pressedSample);

        if (rowDragActive)
        {
            // The target is taken from the release point. The pool is rebuilt right after the
            // move, so rows and sections show where the samples went.
            const int target = owner->sectionAtY (e.y);
            if (target >= 0)
            {
                owner->moveSamplesToSection (rowDragSamples(), target);
                owner->rebuildFromPool();
            }
        }
    }
    // This runs on every release, so no gesture outlives the button.
    endGestures();
}

void SamplesOverlay::List::endGestures()
{
    weightDragSample = -1;
    tuneDragSample = -1;
    weightTargets.clear();
    tuneTargets.clear();
    rowDragActive = false;
    pressedSample = -1;
    dragTargetSection = -1;
    // Tells the pool gesture the drag is over, whether or not it wrote anything.
    gesture.end();
    repaint();
}

void SamplesOverlay::List::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!owner->isInSyncWithPool())
        return;
    const auto* row = rowAt (e.y);
    if (row == nullptr || row->header || row->incoming >= 0)
        return;
    const auto cells = rowLayout ({ 0, row->y, getWidth(), row->height });
    if (!cells[tuneCell].contains (e.getPosition()))
        return;
    const int i = row->sample;
    // As in a drag, the half under the pointer chooses whether cents or semitones are reset to 0.
    const bool cents = isCentsHalf (cells[tuneCell], e.x);
    owner->editSamples (e.mods.isShiftDown() ? owner->editTargets (i) : std::vector<int>{ i },
                        [cents] (SampleSettings& s) { (cents ? s.cents : s.semis) = 0; });
    repaint();
}

void SamplesOverlay::List::paintOverChildren (juce::Graphics& g)
{
    if (!rowDragActive)
        return;
    // The label box is 220 by 22, drawn 10 px right of the pointer and centred on its y.
    const juce::Rectangle<float> box ((float)dragPosition.x + 10.0f, (float)dragPosition.y - 11.0f, 220.0f, 22.0f);
    g.setColour (juce::Colour (0xff1c1c1e).withAlpha ((juce::uint8)0xd9));
    g.fillRoundedRectangle (box, 4.0f);

    const auto moved = rowDragSamples();
    // Several moved samples show as a count, and one shows by its name.
    juce::String text =
        moved.size() > 1 ? juce::String ((int)moved.size()) + " samples" : owner->sampleName (pressedSample);
    if (dragTargetSection >= 0)
        text << " > " << shortSectionNames[juce::jlimit (0, 2, dragTargetSection)];
    g.setColour (juce::Colour (0xffe2b04a));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText (text, box.withTrimmedLeft (8.0f).withWidth (204.0f), juce::Justification::centredLeft, true);
}

juce::String SamplesOverlay::List::getTooltip()
{
    // The pointer position is taken relative to the list, which is the coordinate space tooltipAt
    // expects.
    return tooltipAt (getMouseXYRelative());
}

juce::String SamplesOverlay::List::tooltipAt (juce::Point<int> p)
{
    if (!owner->isInSyncWithPool())
        return {};
    const auto* row = rowAt (p.y);
    if (row == nullptr || row->header || row->incoming >= 0)
        return {};
    const int i = row->sample;
    const auto cells = rowLayout ({ 0, row->y, getWidth(), row->height });
    const auto& analysis = owner->analysisOf (i);
    const juce::String withShift = " (with shift: its whole section, or the selected when several are)";

    // The level cell has a tooltip only when the target can't be reached. Otherwise the point
    // matches none of the checks below, and no tooltip shows.
    if (cells[levelCell].contains (p) && analysis.cantReach)
        return "can't reach target: the peak ceiling stops the trim at " + decibelText (analysis.gainDb) +
               " (allow taming to go further)";
    if (cells[waveCell].contains (p))
        return "click to hear it as set";
    if (cells[decayCell].contains (p))
        return "decay: lit, the decay knobs shorten it; off, it plays to its end" + withShift;
    if (cells[tuneCell].contains (p))
    {
        juce::String text = "tune: semitones and cents, dragged" +
                            juce::String (verticalDrag() ? " up and down" : " sideways") +
                            " (shift: its whole section, or the selected when several are); double-click: 0";
        // Auto-tune is mentioned only when it shifts the pitch by more than 0.005 semitones. Semis
        // 2, cents 50 and auto-tune 0.3 read "plays at 2.80 st".
        if (std::abs (analysis.autoTuneSemis) > 0.005f)
        {
            const auto& s = owner->settingsOf (i);
            text << "\nauto-tune adds " << juce::String (analysis.autoTuneSemis, 2) << " st: it plays at "
                 << juce::String ((double)s.semis + (double)s.cents / 100.0 + (double)analysis.autoTuneSemis, 2)
                 << " st";
        }
        return text;
    }
    if (cells[lampCell].contains (p))
        return "in use (picked for the pattern) or left out";
    if (cells[weightCell].contains (p))
        return "how often it is picked: drag" + withShift;
    if (cells[removeCell].contains (p))
        return owner->multiSelection.count (i) != 0 && owner->multiSelection.size() >= 2
                   ? "remove the selected samples from the pool and the project"
                   : "remove it from the pool and the project";
    if (cells[nameCell].contains (p) || cells[numberCell].contains (p))
        return "click to edit it below; shift-click to select the range from there, cmd-click to add or take one";
    return {};
}
