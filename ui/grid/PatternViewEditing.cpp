// The step grid's hand edits: the snare, ratchet and glitch rows, the loop
// handles and the beat row, drawing levels and opens, and the four menus.
// Drags write the pattern without history; the release pushes it once and
// calls onEdit once, so each click, stroke or drag is one history entry.

#include "ui/grid/PatternView.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/controls/UserEdits.h"
#include "ui/editor/ParameterResets.h"

#include <cmath>

namespace
{
// The same 6 px inset that layout() puts around the grid, so an x is turned into a step or
// boundary after subtracting it.
constexpr float gridMargin = 6.0f;
// Pixels a new-range drag on the beat row must travel before it changes the loop, as long as the
// pointer is still on the pressed step.
constexpr int newRangeDeadZone = 7;
// Vertical pixels per ratchet in a ratchet-row drag: 35 px up from a count of 2 gives 2 + 3 = 5.
constexpr int pixelsPerRatchet = 10;

// A stored 0 and a stored 1 both mean one hit, so counts compared or stepped here start at 1.
int countOf (std::uint8_t ratchets) noexcept
{
    return ratchets == 0 ? 1 : (int)ratchets;
}

// Reads the parameter's live value, not the refreshed copy in shown, so a drag sees the writes it
// made a moment earlier; the fallback applies when the tree has no such id.
int roundedParameter (TickwrenAudioProcessor& processor, const char* id, int fallback)
{
    if (auto* value = processor.getParameterTree().getRawParameterValue (id))
        return juce::roundToInt (value->load());
    return fallback;
}

juce::RangedAudioParameter* parameterOf (TickwrenAudioProcessor& processor, const juce::String& id)
{
    return processor.getParameterTree().getParameter (id);
}

// Host gestures must pair: every begin here is ended by endOpenGestures, on release or when the
// grid is destroyed.
void beginGesture (TickwrenAudioProcessor& processor, const juce::String& id)
{
    if (auto* parameter = parameterOf (processor, id))
        parameter->beginChangeGesture();
}

void endGesture (TickwrenAudioProcessor& processor, const juce::String& id)
{
    if (auto* parameter = parameterOf (processor, id))
        parameter->endChangeGesture();
}

const char* const loopStartId = "loopStart";
const char* const loopEndId = "loopEnd";
// Indexed by handleDrag: 0 is the start handle, 1 the end handle.
const char* const handleIds[] = { loopStartId, loopEndId };
} // namespace

/** The gesture steps, kept out of the class's interface. */
struct PatternViewGestures
{
    static int loopStart (PatternView& v) { return roundedParameter (*v.processor, loopStartId, 0); }
    static int loopEnd (PatternView& v) { return roundedParameter (*v.processor, loopEndId, PatternView::numSteps); }

    /** The step boundary nearest to x, 0..32. */
    static int boundaryAt (const PatternView& v, float x)
    {
        // Rounds to the nearest boundary rather than flooring: with 20 px steps, x = 6 + 47 gives
        // 2.35, so boundary 2, and x = 6 + 51 gives 2.55, so boundary 3.
        const auto geo = v.layout();
        if (geo.stepWidth <= 0.0f)
            return 0;
        return juce::jlimit (0, PatternView::numSteps, juce::roundToInt ((x - gridMargin) / geo.stepWidth));
    }

    static void updateCursor (PatternView& v, juce::Point<float> p)
    {
        const auto geo = v.layout();
        // Crosshair marks that a press in the step area will draw; the glitch, ratchet, handle and
        // beat rows override it, while the snare row keeps it.
        auto cursor = (v.drawMode || v.ctrlHeld) ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor;
        if (geo.glitchRow.contains (p))
            cursor = juce::MouseCursor::PointingHandCursor;
        else if (geo.ratchetRow.contains (p))
            cursor = juce::MouseCursor::UpDownResizeCursor;
        else if (geo.handleRow.contains (p) || geo.beatRow.contains (p))
            cursor = juce::MouseCursor::LeftRightResizeCursor;
        v.setMouseCursor (cursor);
    }

    /** Sets every step between two steps (both included) to one pick in a
        single edit, without history; the shown picks follow. */
    static void paintPicks (PatternView& v, int from, int to, int pick, bool snare)
    {
        // Only steps whose pick differs are written, so a stroke back over painted steps costs
        // nothing; from 5 to 2 covers steps 2..5.
        const Pattern pattern = v.processor->getPattern();
        int steps[PatternView::numSteps];
        int count = 0;
        for (int s = juce::jmin (from, to); s <= juce::jmax (from, to); ++s)
        {
            const int current = snare ? pattern.snarePick[s] : pattern.glitchPick[s];
            if (current != pick)
                steps[count++] = s;
        }
        if (count == 0)
            return;
        if (snare)
            v.processor->setSnarePicks (steps, count, pick, false);
        else
            v.processor->setGlitchPicks (steps, count, pick, false);
        // Because shown is updated here, the next refresh finds these steps unchanged and won't
        // repaint them, so the repaint below is what shows the edit.
        auto& shownPicks = snare ? v.shown.snarePicks : v.shown.glitchPicks;
        for (int i = 0; i < count; ++i)
            shownPicks[(size_t)steps[i]] = (std::uint8_t)pick;
        v.repaint();
    }

    static void drawPoint (PatternView& v, juce::Point<float> p)
    {
        const auto geo = v.layout();
        const int s = v.stepAt (p.x);
        // Height above the baseline as a fraction of the bar height: with barsTop 32, baseline 100
        // and y 66, the level is 34 / 68 = 0.5. Points below the baseline or under 0.04 give -1,
        // and anything above the top is capped at 1.
        float level = (geo.baseline - p.y) / juce::jmax (geo.baseline - geo.barsTop, 1.0f);
        level = (level < 0.0f || juce::jmin (level, 1.0f) < 0.04f) ? -1.0f : juce::jmin (level, 1.0f);

        // Fills every step between the previous point and this one, so a fast drag that skips
        // columns leaves no gaps: last 3, now 7 sets steps 3..7 to the same level.
        const int first = v.lastDrawnStep < 0 ? s : juce::jmin (s, v.lastDrawnStep);
        const int last = v.lastDrawnStep < 0 ? s : juce::jmax (s, v.lastDrawnStep);
        for (int step = first; step <= last; ++step)
        {
            // A step is drawn open only with a positive level, and only when ctrl+alt started the
            // stroke or the step was already open.
            const bool open = level > 0.0f && (v.drawOpens || v.processor->getDrawnOpen (step));
            v.processor->setDrawnStep (step, level, open);
            v.shown.drawnLevels[(size_t)step] = level;
        }
        v.lastDrawnStep = s;
        v.repaint();
    }

    /** Shows a menu at the pointer; its result arrives later and does nothing
        once the grid is gone or the menu was dismissed. */
    static void showMenu (PatternView& v, juce::PopupMenu menu, int step, void (PatternView::*handler) (int, int))
    {
        tw::ui::showMenuForUser (menu, juce::PopupMenu::Options().withTargetComponent (&v).withMousePosition(), v,
                                 *v.processor,
                                 [view = &v, step, handler] (int id)
                                 {
                                     if (id == 0)
                                         return;
                                     (view->*handler) (step, id);
                                     if (view->onEdit)
                                         view->onEdit();
                                 });
    }

    static void pressSnareRow (PatternView& v, const juce::MouseEvent& e, int s)
    {
        if (e.mods.isPopupMenu())
            return showMenu (v, v.makeSnareMenu (s), s, &PatternView::handleSnareMenuResult);
        // A click cycles the pick 0, 1, 2, 3, 0; alt sets 0. The write skips history, and the
        // release pushes it once for the whole stroke.
        const int pick = e.mods.isAltDown() ? 0 : (v.processor->getPattern().snarePick[s] + 1) % 4;
        v.snarePaint = pick;
        v.snarePaintStep = s;
        v.processor->setSnarePicks (&s, 1, pick, false);
        v.shown.snarePicks[(size_t)s] = (std::uint8_t)pick;
        v.repaint();
    }

    static void pressRatchetRow (PatternView& v, const juce::MouseEvent& e, int s)
    {
        if (e.mods.isPopupMenu())
            return showMenu (v, v.makeRatchetMenu (s), s, &PatternView::handleRatchetMenuResult);
        // Alt resets to one hit with history at once. ratchetStep is cleared so the release finds
        // no open gesture, which is why onEdit is called here.
        if (e.mods.isAltDown())
        {
            v.processor->setRatchets (s, 1, true);
            v.shown.ratchets[(size_t)s] = 1;
            v.ratchetStep = -1;
            v.repaint();
            if (v.onEdit)
                v.onEdit();
            return;
        }
        // Only records where the drag began; mouseDrag turns vertical travel into a count, and
        // mouseUp decides between a drag and a click.
        v.ratchetStep = s;
        v.ratchetStartCount = countOf (v.processor->getPattern().ratchets[s]);
        v.ratchetStartY = e.position.y;
        v.ratchetMoved = false;
    }

    static void pressGlitchRow (PatternView& v, const juce::MouseEvent& e, int s)
    {
        if (e.mods.isPopupMenu())
            return showMenu (v, v.makeGlitchMenu (s), s, &PatternView::handleGlitchMenuResult);
        // A pick locked by "lock all" continues from its kind, unlocked.
        const int pick = e.mods.isAltDown() ? 0 : ((v.processor->getPattern().glitchPick[s] & 0x7f) + 1) % 6;
        // From here, drags paint this same pick over the steps the pointer crosses.
        v.glitchPaint = pick;
        v.glitchPaintStep = s;
        v.setGlitch (s, pick, false);
    }

    static void pressHandleRow (PatternView& v, const juce::MouseEvent& e)
    {
        const auto geo = v.layout();
        const float startX = gridMargin + (float)loopStart (v) * geo.stepWidth;
        const float endX = gridMargin + (float)loopEnd (v) * geo.stepWidth;
        // Takes the nearer handle, with ties going to the start. Start 0, end 32 and 20 px steps
        // put the handles at 6 and 646, so x = 400 takes the end.
        v.handleDrag = std::abs (e.position.x - endX) < std::abs (e.position.x - startX) ? 1 : 0;
        beginGesture (*v.processor, handleIds[v.handleDrag]);
        dragHandle (v, e.position.x);
    }

    static void pressBeatRow (PatternView& v, const juce::MouseEvent& e, int s)
    {
        // Both ends are opened because the drag mode isn't known until later; new-range and move
        // drags write both.
        beginGesture (*v.processor, loopStartId);
        beginGesture (*v.processor, loopEndId);
        const int start = loopStart (v), end = loopEnd (v);
        // Modes: 0 draws a new range from the anchor, 1 moves the loop, 2 drags its start edge, 3
        // drags its end edge. With the full range set, every press draws a new range.
        v.loopDrag = 0;
        v.loopAnchor = s;
        if (start > 0 || end < PatternView::numSteps)
        {
            const auto geo = v.layout();
            // The edge grab zone is 0.45 of a step, capped at 8 px: 9 px becomes 8 with 20 px
            // steps, and it is 4.5 px with 10 px steps. The start edge wins when both are in
            // reach.
            const float grab = juce::jmin (0.45f * geo.stepWidth, 8.0f);
            const float x = e.position.x;
            const float startX = gridMargin + (float)start * geo.stepWidth;
            const float endX = gridMargin + (float)end * geo.stepWidth;
            if (std::abs (x - startX) <= grab)
                v.loopDrag = 2;
            else if (std::abs (x - endX) <= grab)
                v.loopDrag = 3;
            else if (x > startX && x < endX)
            {
                v.loopDrag = 1;
                // The pressed step's offset inside the loop, so moving keeps that step under the
                // pointer.
                v.loopGrab = s - start;
                v.loopLength = end - start;
            }
        }
    }

    static void pressStepArea (PatternView& v, const juce::MouseEvent& e, int s)
    {
        const bool ctrl = e.mods.isCtrlDown();
        // Without draw mode or ctrl, the step area ignores presses, right clicks included.
        if (!v.drawMode && !ctrl)
            return;
        // A right click only asks what to do with the step: it never draws.
        if (e.mods.isPopupMenu())
            return showMenu (v, v.makeStepMenu (s), s, &PatternView::handleStepMenuResult);
        // Ctrl, or no alt, starts a stroke (ctrl+alt draws opens). Alt alone clears the step with
        // its own history entry, since no stroke is left for the release to close.
        if (!e.mods.isAltDown() || ctrl)
        {
            v.drawing = true;
            v.drawOpens = ctrl && e.mods.isAltDown();
            // Starting from -1 makes the first point set only its own step.
            v.lastDrawnStep = -1;
            drawPoint (v, e.position);
            return;
        }
        v.processor->setDrawnStep (s, 0.0f, false);
        v.processor->pushCurrentPatternToHistory();
        v.shown.drawnLevels[(size_t)s] = 0.0f;
        v.repaint();
        if (v.onEdit)
            v.onEdit();
    }

    static void dragHandle (PatternView& v, float x)
    {
        const int b = boundaryAt (v, x);
        // Keeps at least one step in the loop. With start at 8, dragging the end to boundary 5
        // gives end 9.
        if (v.handleDrag == 1)
            v.setParameterValue (loopEndId, (float)juce::jlimit (loopStart (v) + 1, PatternView::numSteps, b));
        else
            v.setParameterValue (loopStartId, (float)juce::jlimit (0, loopEnd (v) - 1, b));
        v.repaint();
    }

    static void dragLoop (PatternView& v, const juce::MouseEvent& e)
    {
        const int s = v.stepAt (e.position.x);
        const int b = boundaryAt (v, e.position.x);
        const int start = loopStart (v), end = loopEnd (v);
        switch (v.loopDrag)
        {
            case 0:
                // Lets a plain click on the beat row leave the loop alone.
                if (s == v.loopAnchor && e.getDistanceFromDragStart() < newRangeDeadZone)
                    return;
                // Both ends are included: anchor 4 with the pointer on step 2 sets the loop to
                // 2..5.
                v.setLoop (juce::jmin (s, v.loopAnchor), juce::jmax (s, v.loopAnchor) + 1);
                break;
            case 1:
            {
                // Keeps the length and stays inside the grid: with length 8, grab 3 and the
                // pointer on step 30, 27 is clamped to 24, giving 24..32.
                const int moved = juce::jlimit (0, PatternView::numSteps - v.loopLength, s - v.loopGrab);
                v.setLoop (moved, moved + v.loopLength);
                break;
            }
            case 2:
                v.setLoop (juce::jmin (end - 1, b), end);
                break;
            default:
                v.setLoop (start, juce::jmax (b, start + 1));
                break;
        }
    }

    static void finish (PatternView& v)
    {
        if (v.onEdit)
            v.onEdit();
    }
};

// ---- hover -----------------------------------------------------------------------

void PatternView::mouseMove (const juce::MouseEvent& e)
{
    // Refreshed on every move, so the cursor follows ctrl even when the key changed while the
    // pointer was outside.
    ctrlHeld = e.mods.isCtrlDown();
    const auto geo = layout();
    const auto p = e.position;

    const int glitch = geo.glitchRow.contains (p) ? stepAt (p.x) : -1;
    if (glitch != hoveredGlitchStep)
    {
        hoveredGlitchStep = glitch;
        // Only the row, widened by 2 px for its edges, needs repainting for a hover change.
        repaint (geo.glitchRow.expanded (2.0f).getSmallestIntegerContainer());
    }
    const int ratchet = geo.ratchetRow.contains (p) ? stepAt (p.x) : -1;
    if (ratchet != hoveredRatchetStep)
    {
        hoveredRatchetStep = ratchet;
        repaint (geo.ratchetRow.expanded (2.0f).getSmallestIntegerContainer());
    }
    PatternViewGestures::updateCursor (*this, p);
}

void PatternView::mouseExit (const juce::MouseEvent&)
{
    // Only the glitch hover is cleared on exit, and there is no repaint when nothing was hovered.
    if (hoveredGlitchStep < 0)
        return;
    hoveredGlitchStep = -1;
    repaint();
}

void PatternView::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Ctrl counts only while the pointer is over the grid or one of its children.
    const bool held = modifiers.isCtrlDown() && isMouseOver (true);
    if (held == ctrlHeld)
        return;
    ctrlHeld = held;
    setMouseCursor ((drawMode || ctrlHeld) ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

// ---- press, drag, release --------------------------------------------------------

void PatternView::mouseDown (const juce::MouseEvent& e)
{
    using G = PatternViewGestures;
    const auto geo = layout();
    const auto p = e.position;
    const int s = stepAt (p.x);

    // Any point outside the four rows and the handle row, the margins included, goes to the step
    // area.
    if (geo.snareRow.contains (p))
        G::pressSnareRow (*this, e, s);
    else if (geo.ratchetRow.contains (p))
        G::pressRatchetRow (*this, e, s);
    else if (geo.glitchRow.contains (p))
        G::pressGlitchRow (*this, e, s);
    else if (geo.handleRow.contains (p))
        G::pressHandleRow (*this, e);
    else if (geo.beatRow.contains (p))
        G::pressBeatRow (*this, e, s);
    else
        G::pressStepArea (*this, e, s);
}

void PatternView::mouseDrag (const juce::MouseEvent& e)
{
    using G = PatternViewGestures;
    const int s = stepAt (e.position.x);

    // A press opens at most one of these states, so the first set one names the gesture in
    // progress.
    if (snarePaint >= 0)
    {
        if (s != snarePaintStep)
        {
            G::paintPicks (*this, s, snarePaintStep, snarePaint, true);
            snarePaintStep = s;
        }
    }
    else if (ratchetStep >= 0)
    {
        // Truncated toward zero: every full 10 px up adds a hit.
        const int d = (int)((ratchetStartY - e.position.y) / (float)pixelsPerRatchet);
        if (d != 0)
            ratchetMoved = true;
        // Clamped to 1..8 hits. The pattern is written only when the count really changes, which
        // spares writes while the pointer moves within one 10 px band.
        const int n = juce::jlimit (1, 8, ratchetStartCount + d);
        if (n != countOf (processor->getPattern().ratchets[ratchetStep]))
        {
            processor->setRatchets (ratchetStep, n, false);
            shown.ratchets[(size_t)ratchetStep] = (std::uint8_t)n;
            repaint();
        }
    }
    else if (glitchPaint >= 0)
    {
        if (s != glitchPaintStep)
        {
            G::paintPicks (*this, s, glitchPaintStep, glitchPaint, false);
            glitchPaintStep = s;
        }
    }
    else if (loopDrag >= 0)
    {
        G::dragLoop (*this, e);
    }
    else if (handleDrag >= 0)
    {
        G::dragHandle (*this, e.position.x);
    }
    else if (drawing)
    {
        G::drawPoint (*this, e.position);
    }
}

void PatternView::mouseUp (const juce::MouseEvent&)
{
    using G = PatternViewGestures;
    if (snarePaint >= 0)
    {
        snarePaint = -1;
        snarePaintStep = -1;
        processor->pushCurrentPatternToHistory();
        G::finish (*this);
    }
    else if (ratchetStep >= 0)
    {
        // Any band change counts as a drag, even one that ends back at the start count, and pushes
        // history for the writes the drag made.
        if (ratchetMoved)
        {
            processor->pushCurrentPatternToHistory();
        }
        else
        {
            // A click steps the count: 1, 2, ... 8, then 1 again.
            const int n = ratchetStartCount >= 8 ? 1 : ratchetStartCount + 1;
            // The click step is written with history in the same call, since nothing was written
            // during the press.
            processor->setRatchets (ratchetStep, n, true);
            shown.ratchets[(size_t)ratchetStep] = (std::uint8_t)n;
        }
        ratchetStep = -1;
        ratchetMoved = false;
        G::finish (*this);
        repaint();
    }
    else if (glitchPaint >= 0)
    {
        glitchPaint = -1;
        glitchPaintStep = -1;
        processor->pushCurrentPatternToHistory();
        G::finish (*this);
    }
    else if (loopDrag >= 0 || handleDrag >= 0)
    {
        // Loop edits go through parameters, so no pattern history is pushed; closing the host
        // gestures ends the edit.
        endOpenGestures();
        G::finish (*this);
    }
    else if (drawing)
    {
        drawing = false;
        drawOpens = false;
        lastDrawnStep = -1;
        processor->pushCurrentPatternToHistory();
        G::finish (*this);
    }
}

void PatternView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto geo = layout();
    if (!geo.handleRow.contains (e.position) && !geo.beatRow.contains (e.position))
        return;
    // A double click on the handle or beat row puts both loop ends back to their defaults.
    for (const auto* id : handleIds)
        tw::ui::resetParameter (*processor, id);
    PatternViewGestures::finish (*this);
    repaint();
}

// ---- the loop parameters ---------------------------------------------------------

void PatternView::endOpenGestures()
{
    // A grid closed while the button is still down must not leave the host
    // with a gesture that never ends.
    if (loopDrag >= 0)
    {
        // A beat-row press opens gestures on both ends, so both are closed.
        endGesture (*processor, loopStartId);
        endGesture (*processor, loopEndId);
    }
    else if (handleDrag >= 0)
    {
        endGesture (*processor, handleIds[handleDrag]);
    }
    // Reset to -1 so a later call, such as the destructor's after a release, closes nothing twice.
    loopDrag = -1;
    handleDrag = -1;
}

void PatternView::setLoop (int a, int b)
{
    // Start stays in 0..numSteps-1 and end in start+1..numSteps: setLoop(40, 50) with 32 steps
    // gives 31..32.
    const int start = juce::jlimit (0, numSteps - 1, a);
    const int end = juce::jlimit (start + 1, numSteps, b);
    // Written in the order that never lets the start pass the end.
    if (start < PatternViewGestures::loopEnd (*this))
    {
        setParameterValue (loopStartId, (float)start);
        setParameterValue (loopEndId, (float)end);
    }
    else
    {
        setParameterValue (loopEndId, (float)end);
        setParameterValue (loopStartId, (float)start);
    }
    repaint();
}

void PatternView::setParameterValue (const juce::String& id, float plainValue)
{
    if (auto* parameter = parameterOf (*processor, id))
    {
        const auto& range = parameter->getNormalisableRange();
        // The plain value is snapped to the parameter's legal values and then normalised, since
        // the host call takes 0..1.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    }
}
