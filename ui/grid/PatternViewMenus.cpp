// The step grid's right-click menus: one step's drawing, snare, hits and
// glitch. Built afresh for each opening from the current pattern; only plain
// items, so every choice comes back as an id.

#include "ui/grid/PatternView.h"

#include "core/TickwrenAudioProcessor.h"

namespace
{
// A glitchPick byte with this bit set counts here as locked, and a locked step gets no tick on any
// of the six kinds below.
constexpr std::uint8_t lockMark = 0x80;

// Indexed by snare pick 0 to 3. The menu id is the index plus one, so handleSnareMenuResult
// recovers the pick as id - 1.
const char* const snareTexts[] = { "As the snare knob says", "A snare", "A ghost snare", "No snare" };

// Indexed by glitch kind 0 to 5, in the same order as the letters pickLetter paints in the glitch
// row. The menu id is the kind plus one.
const char* const glitchTexts[] = {
    "Free (the glitch amount decides)", "Stutter (S)", "Pitch (P)", "Reverse (R)", "Crush (C)",
    "None, never a glitch (X)"
};
} // namespace

juce::PopupMenu PatternView::makeStepMenu (int step) const
{
    // Clamping lets a click just past either end still build a menu for the nearest step. For
    // example, if numSteps were 32, step 40 would become 31.
    step = juce::jlimit (0, numSteps - 1, step);
    const float level = processor->getDrawnLevel (step);
    juce::PopupMenu menu;
    menu.addSectionHeader ("step " + stepName (step));
    // Open hat is enabled only for a positive drawn level, meaning a hit drawn by hand, and is
    // ticked from the drawn open flag.
    menu.addItem (1, "Open hat", level > 0.0f, processor->getDrawnOpen (step));
    menu.addItem (2, "Rest");
    // Enabled for any drawn value, whether a rest (negative) or a drawn level (positive), because
    // zero already means the step follows the pattern.
    menu.addItem (3, "Back to the pattern's own", level != 0.0f);
    menu.addSeparator();
    menu.addItem (4, "Clear the whole drawing");
    return menu;
}

void PatternView::handleStepMenuResult (int step, int id)
{
    // Unlike the menu builders, the handler drops an out-of-range step rather than clamping it.
    if (step < 0 || step >= numSteps)
        return;
    switch (id)
    {
        case 1:
            // Only the open flag flips; the current drawn level is passed back unchanged. Each
            // single-step edit is pushed to history right after it is set.
            processor->setDrawnStep (step, processor->getDrawnLevel (step), !processor->getDrawnOpen (step));
            processor->pushCurrentPatternToHistory();
            break;
        case 2:
            // -1 marks a rest, which is painted as a cross. Case 3 writes 0, which hands the step
            // back to the pattern.
            processor->setDrawnStep (step, -1.0f, false);
            processor->pushCurrentPatternToHistory();
            break;
        case 3:
            processor->setDrawnStep (step, 0.0f, false);
            processor->pushCurrentPatternToHistory();
            break;
        case 4:
            processor->clearDrawing();
            break;
        default:
            // Any other id, including 0 from a dismissed menu, returns without a repaint.
            return;
    }
    repaint();
}

juce::PopupMenu PatternView::makeSnareMenu (int step) const
{
    step = juce::jlimit (0, numSteps - 1, step);
    const int pick = processor->getPattern().snarePick[step];
    juce::PopupMenu menu;
    menu.addSectionHeader ("snare, step " + juce::String (step + 1));
    for (int i = 0; i < 4; ++i)
        menu.addItem (i + 1, snareTexts[i], true, pick == i);
    menu.addSeparator();
    menu.addItem (10, "Clear every snare set by hand");
    return menu;
}

void PatternView::handleSnareMenuResult (int step, int id)
{
    if (step < 0 || step >= numSteps)
        return;
    if (id >= 1 && id <= 4)
    {
        const int pick = id - 1;
        // setSnarePicks takes an array of steps and a count, so the single step is passed by
        // address. The shown copy is updated at once so the repaint below shows the new pick.
        processor->setSnarePicks (&step, 1, pick, true);
        shown.snarePicks[(size_t)step] = (std::uint8_t)pick;
    }
    else if (id == 10)
    {
        // Only the processor is changed here, and the snare row paints from the shown copy.
        processor->clearSnarePicks();
    }
    repaint();
}

juce::PopupMenu PatternView::makeRatchetMenu (int step) const
{
    step = juce::jlimit (0, numSteps - 1, step);
    const int stored = processor->getPattern().ratchets[step];
    // A stored 0 is treated as one hit, so "1 (no ratchet)" is ticked for it.
    const int count = stored == 0 ? 1 : stored;
    juce::PopupMenu menu;
    menu.addSectionHeader ("hits in step " + stepName (step));
    for (int n = 1; n <= 8; ++n)
        menu.addItem (n, n == 1 ? juce::String ("1 (no ratchet)") : juce::String (n), true, n == count);
    menu.addSeparator();
    menu.addItem (20, "Randomize the ratchets");
    menu.addItem (21, "Clear the ratchets");
    return menu;
}

void PatternView::handleRatchetMenuResult (int step, int id)
{
    if (step < 0 || step >= numSteps)
        return;
    if (id >= 1 && id <= 8)
    {
        // The id is the hit count 1 to 8, so picking "1" stores 1, not 0.
        processor->setRatchets (step, id, true);
        shown.ratchets[(size_t)step] = (std::uint8_t)id;
    }
    else if (id == 20)
    {
        processor->randomizeRatchets();
    }
    else if (id == 21)
    {
        processor->clearRatchets();
    }
    repaint();
}

juce::PopupMenu PatternView::makeGlitchMenu (int step) const
{
    step = juce::jlimit (0, numSteps - 1, step);
    const int pick = processor->getPattern().glitchPick[step];
    const bool locked = (pick & lockMark) != 0;
    juce::PopupMenu menu;
    menu.addSectionHeader ("glitch on step " + stepName (step));
    for (int kind = 0; kind < 6; ++kind)
        menu.addItem (kind + 1, glitchTexts[kind], true, !locked && pick == kind);
    menu.addSeparator();
    menu.addItem (10, "Lock all: keep the sequence as it played (the hand-picked stay)");
    menu.addItem (11, "Unlock all: free what lock all locked (the hand-picked stay)");
    menu.addItem (12, "Clear the hand-picked glitches (every step set by hand freed)");
    return menu;
}

void PatternView::handleGlitchMenuResult (int step, int id)
{
    // Ids 1 to 6 become kinds 0 to 5 through setGlitch. Ids 10 to 12 act on every step at once.
    if (id >= 1 && id <= 6)
        setGlitch (step, id - 1, true);
    else if (id == 10)
        processor->lockAllGlitches();
    else if (id == 11)
        processor->unlockAllGlitches();
    else if (id == 12)
        processor->clearPickedGlitches();
    repaint();
}
