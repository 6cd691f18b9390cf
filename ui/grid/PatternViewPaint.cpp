// The step grid's drawing: everything comes from the copies the refresh took,
// never from the processor, so a paint costs no lock.

#include "ui/grid/PatternView.h"

#include "ui/look/Palette.h"

namespace
{
namespace palette = tw::ui::palette;

// Grey for any kind kindColour has no palette entry for, and for pick 0 in pickColour.
const juce::Colour unknownKind { 0xff8a8a90 };

// Maps played glitch kinds 1 to 4 (stutter, pitch, reverse, crush) to their palette colours; every
// other value falls to grey.
juce::Colour kindColour (int kind)
{
    switch (kind)
    {
        case 1: return palette::glitchStutter;
        case 2: return palette::glitchPitch;
        case 3: return palette::glitchReverse;
        case 4: return palette::glitchCrush;
        default: return unknownKind;
    }
}

// Every value other than 1 to 3 yields "C". Both callers pass it only a nonzero played kind.
const char* kindLetter (int kind)
{
    switch (kind)
    {
        case 1: return "S";
        case 2: return "P";
        case 3: return "R";
        default: return "C";
    }
}

const char* pickLetter (int pick)
{
    // Letters for hand-picked kinds 0 to 5. Free (0) has no letter, never (5) is a lowercase x,
    // and out-of-range picks also give an empty string.
    static const char* const letters[] = { "", "S", "P", "R", "C", "x" };
    return pick >= 0 && pick <= 5 ? letters[pick] : "";
}

juce::Colour pickColour (int pick)
{
    // Hand-picked kinds 1 to 4 share the colours of played glitches, pick 5 gets muted ink, and
    // anything else is grey.
    if (pick >= 1 && pick <= 4)
        return kindColour (pick);
    return pick == 5 ? palette::screenInkMuted : unknownKind;
}

juce::Font plainFont (float height)
{
    return juce::Font (height);
}

juce::Font boldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}

/** A ghost is drawn a quarter darker in brightness. */
juce::Colour ghostOf (juce::Colour c)
{
    // The jmin keeps the result inside 0 to 1. For example, brightness 0.8 becomes 0.6.
    return c.withBrightness (juce::jmin (1.0f, c.getBrightness() * 0.75f));
}
} // namespace

int PatternView::paintedRatchets (int step) const noexcept
{
    const auto i = (size_t)step;
    // During a shown fill, a hit step paints the event's own ratchet count; otherwise the stored
    // count is used. Both are floored at 1, so a stored 0 paints as a single hit.
    if (shown.fillShown && shown.inFill[i] && shown.events[i].hit)
        return juce::jmax (1, (int)shown.events[i].ratchets);
    return juce::jmax (1, (int)shown.ratchets[i]);
}

void PatternView::paint (juce::Graphics& g)
{
    // The background goes down first, then the layers in order: steps, then the loop veil and
    // handles over them, then the three lanes, with any message last on top.
    const auto geo = layout();
    g.setColour (palette::screenDeep);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (palette::screen);
    g.fillRect (geo.inner);
    // With a step width of zero or less, only the background is drawn.
    if (geo.stepWidth <= 0.0f)
        return;

    paintSteps (g, geo);
    paintLoop (g, geo);
    paintGlitchRow (g, geo);
    paintRatchetRow (g, geo);
    paintSnareRow (g, geo);
    paintMessage (g, geo);

    // The amber frame and the "drawing" label show while draw mode is on or ctrl is held.
    if (drawMode || ctrlHeld)
    {
        g.setColour (palette::amber.withAlpha ((juce::uint8)204));
        g.drawRect (geo.inner, 1.5f);
        g.setFont (plainFont (12.0f));
        g.drawText ("drawing", geo.handleRow.withTrimmedLeft (6.0f), juce::Justification::centredLeft, false);
    }
}

void PatternView::paintSteps (juce::Graphics& g, const Geometry& geo) const
{
    for (int j = 0; j < numSteps; ++j)
    {
        const auto i = (size_t)j;
        const auto column = geo.column (j);
        // The playing step is lit. Otherwise bit 2 of the index flips every four steps, so steps 4
        // to 7, 12 to 15 and so on get a stripe.
        if (j == shown.playStep)
            g.setColour (palette::stepCell.brighter (0.25f)), g.fillRect (column);
        else if ((j & 4) != 0)
            g.setColour (palette::screenStripe), g.fillRect (column);

        const bool fillStep = shown.fillShown && shown.inFill[i];
        // The fill tint is laid over the stripe or highlight, so fill steps read coral.
        if (fillStep)
            g.setColour (palette::coral.withAlpha (0.1f)), g.fillRect (column);

        // Every fourth step starts a beat and gets a bar.beat label. Step 20 gives 20/16+1 = 2 and
        // (20%16)/4+1 = 2, so it is labelled "2.2".
        if (j % 4 == 0)
        {
            if (j != 0)
            {
                // Step 0 sits on the left edge and gets no line. Step 16 gets a thicker gridBar
                // line, and the line is centred on the column's left edge by shifting it back half
                // its width.
                const float width = j == 16 ? 2.0f : 1.0f;
                g.setColour (j == 16 ? palette::gridBar : palette::grid);
                g.fillRect (juce::Rectangle<float> (column.getX() - width / 2.0f, column.getY(), width, column.getHeight()));
            }
            g.setColour (palette::screenInkMuted);
            g.setFont (plainFont (12.0f));
            g.drawText (juce::String (j / 16 + 1) + "." + juce::String ((j % 16) / 4 + 1),
                        juce::Rectangle<float> (column.getX() + 2.0f, geo.beatRow.getY(), 4.0f * geo.stepWidth, geo.beatRow.getHeight()),
                        juce::Justification::centredLeft, false);
        }

        const juce::Colour colour = fillStep ? palette::coral : palette::amber;
        if (shown.drawnLevels[i] < 0.0f)
        {
            // A negative drawn level is a rest, drawn as an X resting on the baseline. With step
            // width 10, p is min(2, 4) = 2, giving a cross 4 px wide and 4 px tall.
            const float cx = column.getCentreX();
            const float p = juce::jmin (0.2f * geo.stepWidth, 4.0f);
            g.setColour (palette::screenInk.withAlpha (0.7f));
            g.drawLine (cx - p, geo.baseline - 2.0f * p, cx + p, geo.baseline, 1.4f);
            g.drawLine (cx - p, geo.baseline, cx + p, geo.baseline - 2.0f * p, 1.4f);
        }
        if (shown.events[i].hit)
            paintHit (g, geo, j, colour);
    }
}

void PatternView::paintHit (juce::Graphics& g, const Geometry& geo, int step, juce::Colour colour) const
{
    const auto i = (size_t)step;
    const auto& event = shown.events[i];
    const auto column = geo.column (step);
    // Level class 0 is the ghost class; it darkens the bar, except for a single open hat, whose
    // outline keeps the full colour.
    const bool ghost = event.levelClass == 0;

    // A known event level is used as is, floored at 0.04 so a very quiet hit stays visible. A
    // negative level falls back to its class: 2 gives 1.0, 1 gives 0.62, and anything else gives
    // 0.3.
    float level = event.level >= 0.0f ? juce::jmax (event.level, 0.04f)
                                      : (event.levelClass == 2 ? 1.0f : (event.levelClass == 1 ? 0.62f : 0.3f));
    const float bw = juce::jmax (0.42f * geo.stepWidth, 3.0f);
    const float bx = column.getCentreX() - bw / 2.0f;
    const float barTop = geo.baseline - level * geo.barHeight;
    const juce::Rectangle<float> bar (bx, barTop, bw, level * geo.barHeight);

    // The decay tail is 2.5 step widths at 250 ms and scales with decay time, clamped to at least
    // 2 px. With step width 20 and 100 ms, it is 2.5*20*100/250 = 20 px.
    const float tail = juce::jlimit (2.0f, 2.5f * geo.stepWidth, 2.5f * geo.stepWidth * event.decayMs / 250.0f);
    g.setColour (colour.withAlpha (0.45f));
    g.fillRect (juce::Rectangle<float> (bx + bw, geo.baseline - 2.0f, tail, 2.0f));

    // The count is capped at 8, the largest count the hits menu offers.
    const int n = juce::jmin (paintedRatchets (step), 8);
    juce::Colour barColour = colour;
    if (n < 2)
    {
        // A single open hat is an outlined bar in the full colour; a closed hit is filled, and
        // darkened if it is a ghost.
        if (event.open)
        {
            g.setColour (barColour);
            g.drawRect (bar, 2.0f);
        }
        else
        {
            barColour = ghost ? ghostOf (colour) : colour;
            g.setColour (barColour);
            g.fillRect (bar);
        }
    }
    else
    {
        barColour = ghost ? ghostOf (colour) : colour;
        g.setColour (barColour);
        // For n sub-hits, the bar width plus a quarter step is split evenly (at least 1 px each)
        // and centred in the column, and each later hit is 85% as tall. With step width 20 and n
        // 4: bw is 8.4 and sw is (5+8.4)/4 = 3.35.
        const float sw = juce::jmax ((0.25f * geo.stepWidth + bw) / (float)n, 1.0f);
        const float sx = column.getX() + (geo.stepWidth - (float)n * sw) / 2.0f;
        float height = level * geo.barHeight;
        for (int k = 0; k < n; ++k)
        {
            const juce::Rectangle<float> sub (sx + (float)k * sw + 0.5f, geo.baseline - height, juce::jmax (sw - 1.5f, 1.0f), height);
            if (event.open)
                g.drawRect (sub, 1.2f);
            else
                g.fillRect (sub);
            height *= 0.85f;
        }
    }

    if (event.open)
    {
        // The open-hat ring sits 3 px above the bar top. Its diameter is bw+4, capped at 10, and
        // it uses barColour, so it is ghosted along with ratchets.
        const float d = juce::jmin (10.0f, bw + 4.0f);
        g.setColour (barColour);
        g.drawEllipse (juce::Rectangle<float> (column.getCentreX() - d / 2.0f, barTop - d - 3.0f, d, d), 1.6f);
    }

    // A positive drawn level puts an ink cap just above the bar, marking a hit drawn by hand.
    if (shown.drawnLevels[i] > 0.0f)
    {
        g.setColour (palette::screenInk);
        g.fillRect (juce::Rectangle<float> (bx - 1.0f, barTop - 3.0f, bw + 2.0f, 2.0f));
    }

    // The glitch that played on this step draws a zigzag across the top of the step area, with its
    // letter below it. The points alternate 8, 4, 8, 4, 8 px down, across the column inset by 2 px
    // on each side.
    const int played = shown.stepGlitches[i];
    if (played != 0)
    {
        const auto kind = kindColour (played);
        const float top = geo.stepArea.getY();
        juce::Path zigzag;
        zigzag.startNewSubPath (column.getX() + 2.0f, top + 8.0f);
        for (int k = 1; k <= 4; ++k)
            zigzag.lineTo (column.getX() + 2.0f + (float)k * (geo.stepWidth - 4.0f) / 4.0f, top + ((k % 2) != 0 ? 4.0f : 8.0f));
        g.setColour (kind);
        g.strokePath (zigzag, juce::PathStrokeType (1.5f));
        g.setFont (boldFont (10.0f));
        g.drawText (kindLetter (played), juce::Rectangle<float> (column.getX(), top + 9.0f, geo.stepWidth, 10.0f),
                    juce::Justification::centred, false);
    }
}

void PatternView::paintLoop (juce::Graphics& g, const Geometry& geo) const
{
    const bool looped = loopSet();
    // Each x here is 6 px plus step times width, the same inset laneCell and paintRowBeatLines
    // use. ex is the boundary just before step loopEnd, so loopEnd counts as one past the last
    // looped step.
    const float sx = 6.0f + (float)shown.loopStart * geo.stepWidth;
    const float ex = 6.0f + (float)shown.loopEnd * geo.stepWidth;
    const auto& area = geo.stepArea;
    // The veil darkens only what lies outside the loop, and only when a loop is set.
    if (looped)
    {
        g.setColour (palette::screenVeil);
        if (sx > area.getX())
            g.fillRect (juce::Rectangle<float> (area.getX(), area.getY(), sx - area.getX(), area.getHeight()));
        if (ex < area.getRight())
            g.fillRect (juce::Rectangle<float> (ex, area.getY(), area.getRight() - ex, area.getHeight()));
    }

    const auto& handle = geo.handleRow;
    g.setColour (palette::stepCell);
    g.fillRect (handle);
    const float mid = handle.getCentreY();
    g.setColour (looped ? palette::screenInkBright.withAlpha (0.35f) : palette::screenInkMuted.withAlpha (0.25f));
    // A 3 px rail joins the two handles; it is brighter when a loop is set.
    g.fillRect (juce::Rectangle<float> (sx, mid - 1.5f, ex - sx, 3.0f));

    const auto handleColour = looped ? palette::screenInkBright : palette::screenInkMuted;
    g.setColour (handleColour);
    const float lineTop = handle.getY() + 1.0f;
    const float lineBottom = area.getBottom() - 1.0f;
    // Both handle lines run from the handle row down to the bottom of the step area. The start
    // line lies right of sx and the end line left of ex, so both stay inside the loop.
    g.fillRect (juce::Rectangle<float> (sx, lineTop, 2.0f, lineBottom - lineTop));
    g.fillRect (juce::Rectangle<float> (ex - 2.0f, lineTop, 2.0f, lineBottom - lineTop));
    const float tipY = handle.getY() + 1.0f + (handle.getHeight() - 2.0f) / 2.0f;
    juce::Path triangles;
    // The two triangles point inward: the start one points right from sx, and the end one points
    // left from ex, each 9 px deep.
    triangles.addTriangle (sx, handle.getY() + 1.0f, sx + 9.0f, tipY, sx, handle.getBottom() - 1.0f);
    triangles.addTriangle (ex, handle.getY() + 1.0f, ex - 9.0f, tipY, ex, handle.getBottom() - 1.0f);
    g.fillPath (triangles);

    if (looped)
    {
        g.setColour (palette::screenInkMuted);
        g.setFont (plainFont (12.0f));
        // An end at or past numSteps is named "end" instead of a step name.
        const auto endName = shown.loopEnd >= numSteps ? juce::String ("end") : stepName (shown.loopEnd);
        g.drawText ("loop " + stepName (shown.loopStart) + " to " + endName, handle.withTrimmedRight (6.0f),
                    juce::Justification::centredRight, false);
    }

    if (shown.fillShown)
    {
        // The fill label is drawn once, at the first step inside the fill, and the break stops the
        // search there.
        for (int f = 0; f < numSteps; ++f)
        {
            if (!shown.inFill[(size_t)f])
                continue;
            g.setColour (palette::coral);
            g.setFont (boldFont (11.0f));
            g.drawText ("fill", juce::Rectangle<float> (6.0f + (float)f * geo.stepWidth + 4.0f, area.getY() + 2.0f, 40.0f, 14.0f),
                        juce::Justification::centredLeft, false);
            break;
        }
    }

    const auto& beats = geo.beatRow;
    g.setColour (looped ? palette::screenInkBright.withAlpha (0.75f) : palette::screenInkMuted.withAlpha (0.2f));
    // A rounded bar under the beat labels spans the loop, with bright end ticks when a loop is
    // set.
    g.fillRoundedRectangle (juce::Rectangle<float> (sx + 1.0f, beats.getBottom() - 5.0f, ex - sx - 2.0f, 4.0f), 2.0f);
    if (looped)
    {
        g.setColour (palette::screenInkBright);
        g.fillRect (juce::Rectangle<float> (sx + 1.0f, beats.getY() + 2.0f, 2.0f, beats.getHeight() - 3.0f));
        g.fillRect (juce::Rectangle<float> (ex - 3.0f, beats.getY() + 2.0f, 2.0f, beats.getHeight() - 3.0f));
    }
}

void PatternView::paintRowBeatLines (juce::Graphics& g, const Geometry& geo, juce::Rectangle<float> row, float offset) const
{
    // Draws 1 px lines at every fourth step from step 4, with step 16 in the bar colour. The
    // offset nudges them; the snare row passes -0.5.
    for (int l = 4; l < numSteps; l += 4)
    {
        g.setColour (l == 16 ? palette::gridBar : palette::grid);
        g.fillRect (juce::Rectangle<float> (6.0f + (float)l * geo.stepWidth + offset, row.getY(), 1.0f, row.getHeight()));
    }
}

namespace
{
juce::Rectangle<float> laneCell (juce::Rectangle<float> row, float stepWidth, int step)
{
    // The step's cell is inset 1.5 px on every side, with width and height floored at 0. With step
    // width 20, step 2 gives x = 6+40+1.5 = 47.5 and width 17.
    return { 6.0f + (float)step * stepWidth + 1.5f, row.getY() + 1.5f, juce::jmax (stepWidth - 3.0f, 0.0f),
             juce::jmax (row.getHeight() - 3.0f, 0.0f) };
}
} // namespace

void PatternView::paintGlitchRow (juce::Graphics& g, const Geometry& geo) const
{
    const auto& row = geo.glitchRow;
    g.setColour (palette::stepCell);
    g.fillRect (row);
    paintRowBeatLines (g, geo, row, 0.0f);
    g.setFont (boldFont (11.0f));
    for (int l = 0; l < numSteps; ++l)
    {
        const auto i = (size_t)l;
        const auto cell = laneCell (row, geo.stepWidth, l);
        const int raw = shown.glitchPicks[i];
        // The raw pick byte splits into a kind and a lock bit using the Pattern masks.
        const int pick = raw & Pattern::glitchKindMask;
        const bool locked = (raw & Pattern::glitchLockMark) != 0;
        const auto colour = pickColour (pick);
        // A locked step gets a tinted, outlined cell with its letter. A locked free step (kind 0)
        // is therefore grey with no letter.
        if (locked)
        {
            g.setColour (colour.withAlpha (0.2f));
            g.fillRoundedRectangle (cell, 2.0f);
            g.setColour (colour);
            g.drawRoundedRectangle (cell, 2.0f, 1.2f);
            g.drawText (pickLetter (pick), cell, juce::Justification::centred, false);
        }
        else if (pick == 0)
        {
            // An unlocked free step shows only what played, as a faint letter.
            const int played = shown.stepGlitches[i];
            if (played != 0)
            {
                g.setColour (kindColour (played).withAlpha (0.6f));
                g.drawText (kindLetter (played), cell, juce::Justification::centred, false);
            }
        }
        else
        {
            // A hand-picked step gets a solid cell with its letter in the screen colour. Pick 5
            // (never) gets a faint muted cell with an ink x instead.
            g.setColour (pick == 5 ? palette::screenInkMuted.withAlpha (0.35f) : colour);
            g.fillRoundedRectangle (cell, 2.0f);
            g.setColour (pick == 5 ? palette::screenInk : palette::screen);
            g.drawText (pickLetter (pick), cell, juce::Justification::centred, false);
        }
        if (l == hoveredGlitchStep)
        {
            g.setColour (palette::screenInk.withAlpha (0.5f));
            g.drawRoundedRectangle (cell, 2.0f, 1.0f);
        }
    }
}

void PatternView::paintRatchetRow (juce::Graphics& g, const Geometry& geo) const
{
    const auto& row = geo.ratchetRow;
    g.setColour (palette::stepCell.darker (0.15f));
    g.fillRect (row);
    paintRowBeatLines (g, geo, row, 0.0f);
    g.setFont (boldFont (10.5f));
    for (int l = 0; l < numSteps; ++l)
    {
        const auto i = (size_t)l;
        const auto cell = laneCell (row, geo.stepWidth, l);
        const int n = paintedRatchets (l);
        // Only counts of 2 or more are drawn: n ticks along the bottom and the number at the
        // right.
        if (n >= 2)
        {
            // The ticks turn coral when a fill's count is painted and differs from the stored
            // count, or when nothing is stored. They are bright on a hit step and faint otherwise.
            const bool fillCount = shown.fillShown && shown.inFill[i]
                                   && (shown.ratchets[i] == 0 || (int)shown.ratchets[i] != n);
            const auto colour = (fillCount ? palette::coral : palette::amber).withAlpha (shown.events[i].hit ? 0.9f : 0.3f);
            g.setColour (colour);
            // The ticks share the cell width minus 14 px, leaving room for the digit. A 17 px cell
            // with n 3 gives q = 1 px each.
            const float q = juce::jmax ((cell.getWidth() - 14.0f) / (float)n, 1.0f);
            for (int k = 0; k < n; ++k)
                g.fillRect (juce::Rectangle<float> (cell.getX() + 2.0f + (float)k * q, cell.getBottom() - 4.0f,
                                                    juce::jmax (q - 1.5f, 1.0f), 2.5f));
            g.drawText (juce::String (n), cell.withHeight (juce::jmax (cell.getHeight() - 3.0f, 0.0f)),
                        juce::Justification::centredRight, false);
        }
        // The cell is outlined while hovered, or when it is ratchetStep.
        if (l == hoveredRatchetStep || l == ratchetStep)
        {
            g.setColour (palette::screenInk.withAlpha (0.5f));
            g.drawRoundedRectangle (cell, 2.0f, 1.0f);
        }
    }
}

void PatternView::paintSnareRow (juce::Graphics& g, const Geometry& geo) const
{
    const auto& row = geo.snareRow;
    g.setColour (palette::stepCell.darker (0.3f));
    g.fillRect (row);
    paintRowBeatLines (g, geo, row, -0.5f);
    const float sw = geo.stepWidth;
    const float barHeight = juce::jmax (row.getHeight() - 5.0f, 0.0f);
    for (int l = 0; l < numSteps; ++l)
    {
        const auto i = (size_t)l;
        const float x = 6.0f + (float)l * sw;
        const juce::Rectangle<float> part (x, row.getY(), sw, row.getHeight());
        const int pick = shown.snarePicks[i];
        // A snare set to none is drawn only as a cross, whatever else holds for the step.
        if (pick == Pattern::snareNone)
        {
            const auto c = part.getCentre();
            g.setColour (palette::cream.withAlpha (0.7f));
            g.drawLine (c.x - 3.0f, c.y - 3.0f, c.x + 3.0f, c.y + 3.0f, 1.3f);
            g.drawLine (c.x - 3.0f, c.y + 3.0f, c.x + 3.0f, c.y - 3.0f, 1.3f);
            continue;
        }
        const juce::Rectangle<float> fullBar (x + 0.22f * sw, row.getY() + 2.5f, juce::jmax (0.56f * sw, 0.0f), barHeight);
        // Fill snares take over the step. A count of 0 or 1 draws one coral bar; larger counts
        // draw n bars over the step, each 85% of the last in height. With step width 20 and n 4,
        // the pitch is 4 px.
        if (shown.fillSnares[i])
        {
            g.setColour (palette::coral);
            const int n = shown.fillSnareCounts[i];
            if (n <= 1)
            {
                g.fillRoundedRectangle (fullBar, 1.5f);
                continue;
            }
            const float pitch = 0.8f * sw / (float)n;
            float height = barHeight;
            const float bottom = row.getY() + 2.5f + barHeight;
            for (int k = 0; k < n; ++k)
            {
                g.fillRoundedRectangle (juce::Rectangle<float> (x + 0.1f * sw + (float)k * pitch, bottom - height,
                                                                juce::jmax (pitch - 1.0f, 1.0f), height), 1.0f);
                height *= 0.85f;
            }
            continue;
        }
        // Outside a fill, nothing more is drawn unless the snare plays on this step.
        if (!shown.snarePlays[i])
            continue;
        juce::Rectangle<float> shape = fullBar;
        // A ghost is a small centred block, 30% of a step wide and 45% of the row tall. A hit is a
        // full cream bar, and any other pick a fainter one. Hit and ghost also get an amber
        // outline.
        if (pick == Pattern::snareGhost)
        {
            shape = juce::Rectangle<float> (0.3f * sw, 0.45f * row.getHeight()).withCentre (part.getCentre());
            g.setColour (palette::cream);
        }
        else
        {
            g.setColour (pick == Pattern::snareHit ? palette::cream : palette::cream.withAlpha (0.65f));
        }
        g.fillRoundedRectangle (shape, 1.5f);
        if (pick == Pattern::snareHit || pick == Pattern::snareGhost)
        {
            g.setColour (palette::amber);
            g.drawRoundedRectangle (shape.expanded (1.0f), 2.0f, 1.2f);
        }
    }
}

void PatternView::paintMessage (juce::Graphics& g, const Geometry& geo) const
{
    if (message.isEmpty())
        return;
    // The box is at most 420 px wide and at least 20 px narrower than the step area. It is 44 px
    // tall and centred on the step area, and over-long text is cut off with an ellipsis.
    const float width = juce::jmin (geo.stepArea.getWidth() - 20.0f, 420.0f);
    const auto box = juce::Rectangle<float> (width, 44.0f).withCentre (geo.stepArea.getCentre());
    g.setColour (palette::screen.withAlpha ((juce::uint8)230));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (palette::coral);
    g.drawRoundedRectangle (box, 6.0f, 1.5f);
    g.setFont (boldFont (14.0f));
    g.drawText (message, box.reduced (10.0f, 0.0f), juce::Justification::centred, true);
}
