/*
 * Turns mouse presses on the waveform box into edits of the selected sample's start frame and
 * envelope curve. mouseDown picks one target, mouseDrag edits it on each move, and mouseUp clears
 * it. A SamplesPoolGesture begun at the press drops the drag once it no longer holds. A
 * double-click removes a point, straightens a bent segment, resets the start or adds a point,
 * tried in that order. Each edit is a lambda run through editSelected on a fresh copy of the
 * settings, so indexes taken at the press are checked again inside it.
 */
#include "ui/pages/samples/SamplesDetail.h"

#include "core/TickwrenAudioProcessor.h"
#include "samples/SamplePool.h"

#include <algorithm>
#include <cmath>

// Editing on the waveform: the start marker and the envelope's points and
// segments, with the mouse. Every edit goes through the panel's one write path,
// so a move that changes nothing leaves no undo step.

namespace
{
constexpr float minimumSpacing = 0.002f; // closest two envelope points may sit
constexpr int markerReach = 7;           // px either side of the start marker that grab it

// Clamping keeps loops inside the point arrays even when count is out of range.
int usedPoints (const EnvelopeCurve& curve) { return std::clamp ((int) curve.count, 0, EnvelopeCurve::maxPoints); }
} // namespace

bool SamplesOverlay::Detail::readyForMouse (juce::Point<float> p) const
{
    // Edits are refused while the page is out of step with the pool, with no selection, or outside
    // the waveform box.
    return owner->isInSyncWithPool() && selectedIndex() >= 0 && waveBox.toFloat().contains (p);
}

// ---- handlers ----------------------------------------------------------------------

void SamplesOverlay::Detail::mouseDown (const juce::MouseEvent& e)
{
    // Every press starts with no target and no gesture, so a press outside the box also clears an
    // earlier drag.
    draggingStart = false;
    dragPoint = dragSegment = -1;
    gesture.end();
    if (! readyForMouse (e.position))
        return;

    const int point = pointAt (e.position);
    const int segment = segmentAt (e.position);
    // A point wins over everything. The marker wins only when no segment is under the mouse, so a
    // line crossing the marker is bent rather than moving the start. A press on empty waveform
    // plays the sample.
    if (point >= 0)
        dragPoint = point;
    else if (std::abs (e.position.x - (float) startMarkerX()) <= (float) markerReach && segment < 0)
        draggingStart = true;
    else if (segment >= 0)
        dragSegment = segment;
    else
        owner->processor->previewSample (selectedIndex());
    // A gesture begins only when there is a drag target, so a preview press leaves none under way.
    if (dragPoint >= 0 || dragSegment >= 0 || draggingStart)
        gesture.begin();
    repaint();
}

void SamplesOverlay::Detail::mouseDrag (const juce::MouseEvent& e)
{
    if (! owner->isInSyncWithPool() || selectedIndex() < 0)
        return;
    // Once the gesture stops holding, the drag is dropped for the rest of the press; mouseUp ends
    // the gesture.
    if (gesture.isUnderWay() && ! gesture.holds())
    {
        draggingStart = false;
        dragPoint = dragSegment = -1;
        return;
    }

    if (draggingStart)
    {
        // The drawn strip is the box less 4 px on each side; e.g. a 408 px box at x 0 and the
        // mouse at x 204 give (204 - 4) / 400 = 0.5.
        const double proportion = (e.position.x - (float) waveBox.getX() - 4.0f) / (double) (waveBox.getWidth() - 8);
        moveStartMarker (juce::jlimit (0.0, 1.0, proportion), shownFrameCount());
    }
    else if (dragPoint >= 0)
        moveEnvelopePoint (dragPoint, toEnvelope (e.position));
    else if (dragSegment >= 0)
        bendSegment (dragSegment, toEnvelope (e.position));
    repaint();
}

void SamplesOverlay::Detail::mouseUp (const juce::MouseEvent&)
{
    // Only a start drag that still holds plays on release, so the new start is heard once, not on
    // every move.
    if (draggingStart && owner->isInSyncWithPool() && selectedIndex() >= 0 && gesture.holds())
        owner->processor->previewSample (selectedIndex()); // hear the new start
    draggingStart = false;
    dragPoint = dragSegment = -1;
    gesture.end();
    repaint();
}

void SamplesOverlay::Detail::updateHover (juce::Point<float> p)
{
    int point = -1, segment = -1;
    if (readyForMouse (p))
    {
        point = pointAt (p);
        if (point < 0)
            segment = segmentAt (p);
    }

    const bool nearMarker = readyForMouse (p) && std::abs (p.x - (float) startMarkerX()) <= (float) markerReach;
    // Mirrors mouseDown: a point first, then a segment, and the marker only when neither is under
    // the mouse.
    setMouseCursor (point >= 0     ? juce::MouseCursor::DraggingHandCursor
                    : segment >= 0 ? juce::MouseCursor::UpDownResizeCursor
                    : nearMarker   ? juce::MouseCursor::LeftRightResizeCursor
                                   : juce::MouseCursor::NormalCursor);

    // Repaints only when the hovered target changes, not on every move.
    if (point != hoverPoint || segment != hoverSegment)
    {
        hoverPoint = point;
        hoverSegment = segment;
        // the hovered disc is drawn a little larger than the box's inner edge allows
        repaint (waveBox.expanded (2));
    }
}

void SamplesOverlay::Detail::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.position);
}

void SamplesOverlay::Detail::mouseExit (const juce::MouseEvent&)
{
    // Clears hover, so no disc or line stays enlarged after the mouse leaves.
    hoverPoint = hoverSegment = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint (waveBox.expanded (2));
}

void SamplesOverlay::Detail::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! readyForMouse (e.position))
        return;

    const auto& curve = owner->settingsOf (selectedIndex()).envelope;
    const int point = pointAt (e.position);
    // A segment counts only when no point is hit.
    const int segment = point < 0 ? segmentAt (e.position) : -1;
    const int markerX = startMarkerX();

    // Bends below 1e-4 count as straight, so a double-click on a straight line falls through to
    // the marker test and then adds a point. Points are added only right of the marker, and only
    // while a slot is free.
    if (point >= 0)
        removeEnvelopePoint (point); // end points stay
    else if (segment >= 0 && std::abs (curve.bend[segment]) > 1.0e-4f)
        straightenSegment (segment);
    else if (std::abs (e.position.x - (float) markerX) <= (float) markerReach)
        resetStart();
    else if (e.position.x > (float) markerX && usedPoints (curve) < EnvelopeCurve::maxPoints)
        addEnvelopePoint (toEnvelope (e.position));
    repaint();
}

// ---- edits -------------------------------------------------------------------------

void SamplesOverlay::Detail::moveStartMarker (double proportion, int frameCount)
{
    const auto* sample = selectedPoolSample();
    if (sample == nullptr)
        return;
    const int frames = sample->processed.getNumSamples();
    // The last two frames are never a start: a voice needs one frame to play.
    const int start = std::clamp ((int) (frameCount * proportion), 0, std::max (frames - 2, 0));
    // E.g. with 1000 frames, proportion 0.5 gives 500 and 1.0 gives 1000, which is clamped to 998;
    // a buffer of fewer than 2 frames always gets start 0.
    editSelected ([start] (SampleSettings& s) { s.start = start; });
}

void SamplesOverlay::Detail::moveEnvelopePoint (int point, juce::Point<float> position)
{
    editSelected (
        [point, position] (SampleSettings& s)
        {
            auto& curve = s.envelope;
            const int n = usedPoints (curve);
            // dragPoint came from the press, so it is checked against the count in this copy.
            if (point < 0 || point >= n)
                return;
            // Level changes for every point; only inner points also move sideways.
            curve.level[point] = position.y;
            if (point == 0 || point == n - 1)
                return; // the ends stay at 0 and 1
            // An inner point keeps at least minimumSpacing from each neighbour; e.g. neighbours at
            // 0.2 and 0.5 limit x to 0.202..0.498. When the neighbours are closer than twice the
            // spacing, x is left as it is.
            const float lowest = curve.x[point - 1] + minimumSpacing;
            const float highest = curve.x[point + 1] - minimumSpacing;
            if (lowest <= highest)
                curve.x[point] = std::clamp (position.x, lowest, highest);
        });
}

void SamplesOverlay::Detail::bendSegment (int segment, juce::Point<float> position)
{
    editSelected (
        [segment, position] (SampleSettings& s)
        {
            auto& curve = s.envelope;
            if (segment < 0 || segment >= usedPoints (curve) - 1)
                return;
            const float width = curve.x[segment + 1] - curve.x[segment];
            // fraction is where the mouse sits along the segment, with the middle used for a
            // zero-width one; solveBend then finds the bend that puts the curve through the
            // mouse's level there.
            const float fraction = width > 0.0f ? (position.x - curve.x[segment]) / width : 0.5f;
            curve.bend[segment] = solveBend (curve, segment, fraction, position.y);
        });
}

void SamplesOverlay::Detail::removeEnvelopePoint (int point)
{
    editSelected (
        [point] (SampleSettings& s)
        {
            auto& curve = s.envelope;
            const int n = usedPoints (curve);
            // The end points, index 0 and n - 1, are never removed.
            if (point <= 0 || point >= n - 1)
                return;
            // Each later point moves down one slot, overwriting the removed one.
            for (int i = point; i < n - 1; ++i)
            {
                curve.x[i] = curve.x[i + 1];
                curve.level[i] = curve.level[i + 1];
                curve.bend[i] = curve.bend[i + 1];
            }
            curve.bend[point - 1] = 0.0f; // the joined segment starts straight
            curve.count = n - 1;
        });
}

void SamplesOverlay::Detail::straightenSegment (int segment)
{
    editSelected (
        [segment] (SampleSettings& s)
        {
            if (segment >= 0 && segment < usedPoints (s.envelope) - 1)
                s.envelope.bend[segment] = 0.0f;
        });
}

void SamplesOverlay::Detail::resetStart()
{
    editSelected ([] (SampleSettings& s) { s.start = -1; });
}

void SamplesOverlay::Detail::addEnvelopePoint (juce::Point<float> position)
{
    editSelected (
        [position] (SampleSettings& s)
        {
            auto& curve = s.envelope;
            const int n = usedPoints (curve);
            // Needs both end points and a free slot for the new one.
            if (n < 2 || n >= EnvelopeCurve::maxPoints)
                return;

            const float u = position.x;
            // left stops at the last point before u, and never past n - 2, so right is always a
            // used point; e.g. x = {0, 0.4, 1} and u = 0.6 give left 1 and right 2.
            int left = 0;
            while (left < n - 2 && curve.x[left + 1] < u)
                ++left;
            const int right = left + 1;
            // A position too close to either neighbour adds nothing, so editSelected writes
            // nothing.
            if (! (u - curve.x[left] > minimumSpacing && curve.x[right] - u > minimumSpacing))
                return;

            // Copies from the end downwards so no point is overwritten before it moves; slot n is
            // free because n < maxPoints.
            for (int i = n; i > right; --i)
            {
                curve.x[i] = curve.x[i - 1];
                curve.level[i] = curve.level[i - 1];
                curve.bend[i] = curve.bend[i - 1];
            }
            curve.x[right] = u;
            curve.level[right] = position.y;
            // Both halves of the split segment start straight.
            curve.bend[left] = 0.0f;
            curve.bend[right] = 0.0f;
            curve.count = n + 1;
        });
}

float SamplesOverlay::Detail::solveBend (const EnvelopeCurve& curve, int segment, float fraction, float level)
{
    // A level no bend reaches ends the search at the nearest bend, close to -1 or 1.
    const float t = juce::jlimit (0.02f, 0.98f, fraction);
    float low = -1.0f, high = 1.0f;
    // 24 halvings of -1..1 leave an interval of 2 / 2^24, about 1.2e-7.
    for (int step = 0; step < 24; ++step)
    {
        const float b = 0.5f * (low + high);
        // The value is clamped to 0..1 so it is compared on the same scale as the mouse level.
        if (juce::jlimit (0.0f, 1.0f, curve.segmentValue (segment, t, b)) < level)
            low = b;
        else
            high = b;
    }
    return 0.5f * (low + high);
}
