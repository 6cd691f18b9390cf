// The pool list's painting: section headers, sample rows and incoming rows.

#include "ui/pages/samples/SamplesList.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/look/EditorClock.h"

namespace
{
const juce::Colour ink{ 0xff1d1d1f };
const juce::Colour secondaryInk{ 0xff4f4f54 };
const juce::Colour gold{ 0xffd6a33e };
const juce::Colour lightGold{ 0xffe2b04a };
const juce::Colour lineGrey{ 0xff929296 };
const juce::Colour darkWell{ 0xff1c1c1e };
const juce::Colour selectedWell{ 0xff3a3a3e };
const juce::Colour incomingInk{ 0xff8a5a00 };
const juce::Colour warningInk{ 0xff7a2a0a };

// Indexed by a guessed section id, which is clamped to 0 to 2 where it is used.
const char* const sectionNames[] = { "closed hats", "open hats", "snares" };

/** Draws a text left-aligned in a box taken from the left of `area`. */
void drawInBox (juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& text, int boxWidth)
{
    // Takes the box off `area`, so successive calls place texts left to right. Once the area is
    // used up, the boxes are empty, and text that is too long ends in an ellipsis.
    auto box = area.removeFromLeft (juce::jmin (boxWidth, area.getWidth()));
    g.drawText (text, box, juce::Justification::centredLeft, true);
}

int textWidth (const juce::Font& font, const juce::String& text)
{
    // Rounded up so a box sized from it holds the whole string.
    return (int)std::ceil (font.getStringWidthFloat (text));
}
} // namespace

SamplesOverlay::List::List (SamplesOverlay& page) : owner (&page), gesture (*page.processor) {}

// A linear scan of the page's rows that matches y within [row.y, row.y + height); it returns null
// in gaps and past the last row.
const SamplesOverlay::Row* SamplesOverlay::List::rowAt (int y) const
{
    for (const auto& row : owner->rows)
        if (y >= row.y && y < row.y + row.height)
            return &row;
    return nullptr;
}

juce::Rectangle<int> SamplesOverlay::List::allOffButton (juce::Rectangle<int> r)
{
    // 58 px wide, 12 px in from the right edge, inset 5 px top and bottom, with a height never
    // below zero; "all on" sits 6 px to its left.
    return { r.getRight() - 12 - 58, r.getY() + 5, 58, juce::jmax (0, r.getHeight() - 10) };
}

juce::Rectangle<int> SamplesOverlay::List::allOnButton (juce::Rectangle<int> r)
{
    return allOffButton (r).translated (-58 - 6, 0);
}

juce::Rectangle<int> SamplesOverlay::List::weightBar (juce::Rectangle<int> cell)
{
    // The cell without its rightmost 38 px, the same strip the percentage text is drawn in.
    return cell.withWidth (juce::jmax (0, cell.getWidth() - 38));
}

bool SamplesOverlay::List::isCentsHalf (juce::Rectangle<int> tuneCell, int x)
{
    // Uses the same split as the tune painting (a left half of (w - 4) / 2, then a 4 px gap). For
    // w = 124, leftWidth is 60, and x counts as cents from the cell's left + 62.
    const int w = tuneCell.getWidth();
    const int leftWidth = juce::jmin (w, (w - 4) / 2);
    // the middle of the 4 px gap between the halves
    return (float)x >= (float)tuneCell.getX() + (float)leftWidth + 2.0f;
}

void SamplesOverlay::List::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffbdbdc0));
    // Until the page's rows match the pool, only the background is drawn.
    if (!owner->isInSyncWithPool())
        return;

    const auto clip = g.getClipBounds();
    // Parity flips only on sample rows, so the stripes alternate across samples whatever headers
    // or incoming rows come between. It also flips for rows outside the clip, so a partial repaint
    // keeps the same stripes.
    int parity = 0;
    for (const auto& row : owner->rows)
    {
        const juce::Rectangle<int> r (0, row.y, getWidth(), row.height);
        const bool sampleRow = !row.header && row.incoming < 0;
        if (r.intersects (clip))
        {
            // An incoming index wins; a header with a negative section is the "not read yet"
            // header.
            if (row.incoming >= 0)
                paintIncomingRow (g, r, row.incoming);
            else if (row.header && row.section < 0)
                paintUnreadHeader (g, r);
            else if (row.header)
                paintSectionHeader (g, r, row.section);
            else
                paintSampleRow (g, r, row.sample, parity);
        }
        if (sampleRow)
            parity ^= 1;
    }
}

void SamplesOverlay::List::paintSectionHeader (juce::Graphics& g, juce::Rectangle<int> r, int sectionPosition)
{
    if (sectionPosition < 0 || sectionPosition >= (int)owner->sections.size())
        return;
    const auto& section = owner->sections[(size_t)sectionPosition];

    // Highlighted while a row drag or a file drag is over this section.
    const bool targeted = (rowDragActive && dragTargetSection == section.id) || owner->incomingSection == section.id;
    g.setColour (targeted ? gold.withAlpha ((juce::uint8)0x8c) : juce::Colour (0xffa9a9ad));
    g.fillRect (r);

    static const juce::uint32 stripes[] = { 0xff5a8fd0, 0xffd6a33e, 0xffe8e2d0 };
    // The stripe colour is chosen by section id, clamped to 0 to 2.
    g.setColour (juce::Colour (stripes[juce::jlimit (0, 2, section.id)]));
    g.fillRect (r.withWidth (5));
    g.setColour (lineGrey);
    g.fillRect (r.getX(), r.getBottom() - 1, getWidth(), 1);

    auto inner = r.reduced (12, 0);
    const auto arrowBox = inner.removeFromLeft (juce::jmin (14, inner.getWidth())).toFloat();
    {
        juce::Path arrow;
        const auto c = arrowBox.getCentre();
        // Collapsed sections get a right-pointing arrow, open ones a down-pointing arrow.
        if (section.collapsed)
            arrow.addTriangle (c.x - 4.0f, c.y - 4.0f, c.x + 4.0f, c.y, c.x - 4.0f, c.y + 4.0f);
        else
            arrow.addTriangle (c.x - 4.0f, c.y - 4.0f, c.x + 4.0f, c.y - 4.0f, c.x, c.y + 4.0f);
        g.setColour (ink);
        g.fillPath (arrow);
    }
    // The 14 px arrow plus this 6 px gap put the title 20 px in, where the unread header also puts
    // its title.
    inner.removeFromLeft (juce::jmin (6, inner.getWidth()));

    const juce::Font titleFont (13.0f, juce::Font::bold);
    g.setFont (titleFont);
    drawInBox (g, inner, section.title, textWidth (titleFont, section.title) + 14);

    // Counts the section's samples that are on, that can't reach the target, and that are shown.
    const int n = (int)section.indices.size();
    int active = 0, cannotReach = 0, shown = 0;
    for (int i : section.indices)
    {
        active += owner->isActive (i) ? 1 : 0;
        cannotReach += owner->analysisOf (i).cantReach ? 1 : 0;
        shown += owner->isShown (i) ? 1 : 0;
    }

    const juce::Font plain (12.0f);
    g.setFont (plain);
    const juce::String separator = juce::String ("  ") + juce::String::fromUTF8 ("\xc2\xb7") + "  ";
    juce::String summary;
    // Empty sections get a prompt. Otherwise the text reads "n samples", a separator and "k on",
    // with a trailing separator only when a can't-reach count will follow.
    if (n == 0)
        summary = "empty: drag samples here, or drop files on it";
    else
    {
        summary << n << (n == 1 ? " sample" : " samples") << separator << active << " on";
        if (cannotReach > 0)
            summary << separator;
    }
    g.setColour (secondaryInk);
    drawInBox (g, inner, summary, textWidth (plain, summary) + 4);

    int comingIn = 0;
    for (const auto& incoming : owner->incomingRows)
        comingIn += (incoming.section == section.id && !incoming.wontFit) ? 1 : 0;
    if (comingIn > 0)
    {
        const juce::String text = "  +" + juce::String (comingIn) + " coming in  ";
        g.setColour (incomingInk);
        drawInBox (g, inner, text, textWidth (plain, text) + 4);
    }
    if (cannotReach > 0)
    {
        g.setColour (warningInk);
        // The warning and the "shown" count use fixed boxes of 150 and 80 px and are drawn only
        // when they apply.
        drawInBox (g, inner, juce::String (cannotReach) + " can't reach target", 150);
    }
    if (shown != n)
    {
        g.setColour (secondaryInk);
        drawInBox (g, inner, juce::String (shown) + " shown", 80);
    }

    // The "all on" and "all off" buttons appear only on non-empty sections, and their boxes come
    // from allOnButton and allOffButton.
    if (n > 0)
    {
        for (const auto& [button, text] :
             { std::pair{ allOnButton (r), "all on" }, std::pair{ allOffButton (r), "all off" } })
        {
            g.setColour (juce::Colour (0xffc4c4c7));
            g.fillRoundedRectangle (button.toFloat(), 3.0f);
            g.setColour (lineGrey);
            g.drawRoundedRectangle (button.toFloat(), 3.0f, 1.0f);
            g.setColour (ink);
            g.drawText (text, button, juce::Justification::centred, false);
        }
    }
}

// Header for the dragged files that are still being read; it has no arrow and uses a grey stripe
// in place of a section colour.
void SamplesOverlay::List::paintUnreadHeader (juce::Graphics& g, juce::Rectangle<int> r)
{
    g.setColour (juce::Colour (0xffa9a9ad));
    g.fillRect (r);
    g.setColour (lineGrey);
    g.fillRect (r.withWidth (5));
    g.fillRect (r.getX(), r.getBottom() - 1, getWidth(), 1);

    // Titles line up with the sections' titles, which follow their arrows.
    auto inner = r.reduced (12, 0);
    inner.removeFromLeft (juce::jmin (20, inner.getWidth()));
    const juce::Font titleFont (13.0f, juce::Font::bold);
    const juce::String title ("not read yet");
    g.setFont (titleFont);
    g.setColour (ink);
    drawInBox (g, inner, title, textWidth (titleFont, title) + 14);

    int unread = 0;
    // Counts unread files across the whole drag, not just one section.
    for (const auto& incoming : owner->incomingRows)
        unread += incoming.unread ? 1 : 0;
    g.setFont (juce::Font (12.0f));
    g.setColour (secondaryInk);
    drawInBox (g, inner,
               juce::String (unread) + (unread == 1 ? " file" : " files") + " being read: each shows in its section once read",
               inner.getWidth());
}

void SamplesOverlay::List::paintSampleRow (juce::Graphics& g, juce::Rectangle<int> r, int i, int parity)
{
    const auto& settings = owner->settingsOf (i);
    const auto& analysis = owner->analysisOf (i);
    // A row is selected if it is the main selection or is in the multi-selection.
    const bool selected = i == owner->selectedSample || owner->multiSelection.count (i) != 0;
    const bool active = owner->isActive (i);
    // A negative section is taken as 0 when comparing with the drag target.
    const int section = juce::jmax (0, (int)settings.section);

    // Selected rows are dark; the others alternate between two greys by parity.
    g.setColour (selected ? darkWell : juce::Colour (parity == 1 ? 0xffbcbcbf : 0xffc4c4c7));
    g.fillRect (r);
    // Washes every row of the targeted section in gold, as well as its header.
    if ((rowDragActive && dragTargetSection == section) || owner->incomingSection == section)
    {
        g.setColour (gold.withAlpha ((juce::uint8)0x40));
        g.fillRect (r);
    }

    const auto primary = selected ? juce::Colour (0xfff2f1ec) : ink;
    const auto secondary = selected ? juce::Colour (0xffb8b8bc) : secondaryInk;
    const auto cells = rowLayout (r);

    // in-use lamp
    {
        const auto box = cells[lampCell].toFloat().withSizeKeepingCentre (14.0f, 14.0f);
        g.setColour (selected ? selectedWell : juce::Colours::white.withAlpha ((juce::uint8)0xb2));
        g.fillRoundedRectangle (box, 2.5f);
        g.setColour (selected ? secondary : lineGrey);
        g.drawRoundedRectangle (box, 2.5f, 1.0f);
        // The check is drawn only when the sample is not muted.
        if (!settings.mute)
        {
            juce::Path check;
            check.startNewSubPath (box.getX() + 3.0f, box.getY() + 7.0f);
            check.lineTo (box.getX() + 6.0f, box.getY() + 10.5f);
            check.lineTo (box.getX() + 11.0f, box.getY() + 3.5f);
            g.setColour (selected ? lightGold : ink);
            g.strokePath (check, juce::PathStrokeType (1.8f));
        }
    }

    g.setColour (secondary);
    g.setFont (monoFont (11.0f));
    // Numbers start at 1.
    g.drawText (juce::String (i + 1), cells[numberCell], juce::Justification::centredRight, false);

    // flash dot
    {
        const auto centre = cells[flashCell].toFloat().getCentre();
        // The dot glows while the editor clock is before flashUntil[i]; a sample with no entry
        // never flashes.
        const bool flashing =
            i < (int)owner->flashUntil.size() && tw::ui::editorMilliseconds() < owner->flashUntil[(size_t)i];
        if (flashing)
        {
            g.setColour (juce::Colour (0xffffcf5a).withAlpha ((juce::uint8)0x59));
            g.fillEllipse (juce::Rectangle<float> (13.0f, 13.0f).withCentre (centre));
            g.setColour (juce::Colour (0xffffcf5a));
        }
        else
            g.setColour (selected ? selectedWell : lineGrey.withAlpha ((juce::uint8)0x99));
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre));
    }

    // name
    {
        juce::String name = owner->sampleName (i);
        if (i == owner->pedalSampleIndex())
            name << "  [pedal]";
        if (settings.role == tw::core::roleMainOpen)
            name << "  [main open]";
        g.setFont (juce::Font (13.0f, active ? juce::Font::plain : juce::Font::italic));
        g.setColour (active ? primary : secondary);
        g.drawText (name, cells[nameCell], juce::Justification::centredLeft, true);
    }

    // The thumbnail is drawn only if one exists for the index; it is vertically centred and at 45%
    // opacity when the sample is inactive.
    if (i >= 0 && i < (int)owner->thumbnails.size())
    {
        const auto& cell = cells[waveCell];
        g.setOpacity (active ? 1.0f : 0.45f);
        g.drawImageAt (owner->thumbnails[(size_t)i], cell.getX(), cell.getCentreY() - thumbnailHeight / 2);
        g.setOpacity (1.0f);
    }

    // decay pill
    {
        // The pill is 2 px in from each side of the cell and 15 px tall, with its width kept at
        // zero or more.
        const auto pill =
            cells[decayCell]
                .toFloat()
                .reduced (2.0f, 0.0f)
                .withSizeKeepingCentre (juce::jmax (0.0f, (float)cells[decayCell].getWidth() - 4.0f), 15.0f);
        // On is a filled pill; off is an outline with plain text.
        if (settings.decay)
        {
            g.setColour (gold.withAlpha (selected ? 0.55f : 0.8f));
            g.fillRoundedRectangle (pill, 7.5f);
            g.setFont (juce::Font (10.0f, juce::Font::bold));
            g.setColour (selected ? lightGold : juce::Colour (0xff2a2a2e));
        }
        else
        {
            g.setColour (selected ? secondary.withAlpha ((juce::uint8)0x99) : lineGrey);
            g.drawRoundedRectangle (pill, 7.5f, 1.0f);
            g.setFont (juce::Font (10.0f));
            g.setColour (secondary.withAlpha ((juce::uint8)0xcc));
        }
        g.drawText ("decay", pill, juce::Justification::centred, false);
    }

    // weight bar
    {
        // The bar is 6 px tall. It fills by the weight clamped to 0 to 1, while the text shows the
        // unclamped weight: 0.374 fills 37% and reads "37%".
        const auto bar = weightBar (cells[weightCell])
                             .toFloat()
                             .withSizeKeepingCentre ((float)weightBar (cells[weightCell]).getWidth(), 6.0f);
        g.setColour (darkWell);
        g.fillRoundedRectangle (bar, 3.0f);
        const float part = juce::jlimit (0.0f, 1.0f, settings.weight);
        g.setColour (active ? gold : gold.withAlpha ((juce::uint8)0x66));
        g.fillRoundedRectangle (bar.withWidth (bar.getWidth() * part), 3.0f);
        g.setFont (monoFont (11.0f));
        g.setColour (primary);
        const auto text = cells[weightCell].withTrimmedLeft (juce::jmax (0, cells[weightCell].getWidth() - 38));
        g.drawText (juce::String (juce::roundToInt (settings.weight * 100.0f)) + "%", text,
                    juce::Justification::centredRight, false);
    }

    // level
    {
        auto cell = cells[levelCell];
        g.setFont (monoFont (11.0f));
        g.setColour (primary);
        g.drawText (decibelText (owner->shownLevelTrim (i)), cell.withWidth (juce::jmin (58, cell.getWidth())),
                    juce::Justification::centredRight, false);
        // The AUTO badge shows only when the trim is not manual and the "autoLevel" parameter
        // exists and is above 0.5; it sits 64 px in, past the 58 px level text.
        const auto* autoLevel = owner->processor->getParameterTree().getRawParameterValue ("autoLevel");
        if (!settings.manualTrim && autoLevel != nullptr && autoLevel->load() > 0.5f)
        {
            const juce::Rectangle<float> badge ((float)cell.getX() + 64.0f, (float)cell.getCentreY() - 6.5f, 30.0f,
                                                13.0f);
            g.setColour (gold.withAlpha ((juce::uint8) (selected ? 0x4c : 0x59)));
            g.fillRoundedRectangle (badge, 2.0f);
            g.setColour (selected ? lightGold : ink);
            g.setFont (juce::Font (9.0f, juce::Font::bold));
            g.drawText ("AUTO", badge, juce::Justification::centred, false);
        }
        if (analysis.cantReach)
        {
            // The warning sign is centred in the last 14 px of the level cell.
            const auto last = cell.withTrimmedLeft (juce::jmax (0, cell.getWidth() - 14)).toFloat();
            drawWarningTriangle (g, juce::Rectangle<float> (13.0f, 11.0f).withCentre (last.getCentre()),
                                 juce::Colour (selected ? 0xffff8a5c : 0xffa83a12));
        }
    }

    // tune
    {
        // The cell is shrunk 4 px top and bottom and split as isCentsHalf splits it; semis fill
        // over ±24 and cents over ±100.
        const auto cell = cells[tuneCell].reduced (0, 4);
        const int w = cell.getWidth();
        const int leftWidth = juce::jmin (w, (w - 4) / 2);
        const auto semisArea = cell.withWidth (juce::jmax (0, leftWidth)).toFloat();
        const auto centsArea = cell.withTrimmedLeft (juce::jmin (w, leftWidth + 4)).toFloat();
        paintTuneBar (g, semisArea, settings.semis, 24, " st", selected);
        paintTuneBar (g, centsArea, settings.cents, 100, " ct", selected);
        // A dot just past the tune cell marks an automatic tune of more than 0.005 semitone either
        // way.
        if (std::abs (analysis.autoTuneSemis) > 0.005f)
        {
            g.setColour (selected ? lightGold : incomingInk);
            g.fillEllipse ((float)cells[tuneCell].getRight() + 1.0f, (float)cells[tuneCell].getY() + 4.5f, 3.0f, 3.0f);
        }
    }

    // note
    {
        // A set note wins when it is zero or more; otherwise the analysed note is used, and "-"
        // when there is neither.
        const float note = settings.note >= 0 ? (float)settings.note : analysis.note;
        juce::String text = "-";
        if (note >= 0.0f)
            text = noteName (juce::roundToInt (note));
        g.setFont (juce::Font (12.0f));
        g.setColour (secondary);
        g.drawText (text, cells[noteCell], juce::Justification::centred, false);
    }

    // remove cross
    {
        const auto c = cells[removeCell].toFloat().getCentre();
        g.setColour (secondary);
        g.drawLine (c.x - 4.0f, c.y - 4.0f, c.x + 4.0f, c.y + 4.0f, 1.4f);
        g.drawLine (c.x - 4.0f, c.y + 4.0f, c.x + 4.0f, c.y - 4.0f, 1.4f);
    }
}

// Fills from the centre toward the value's side and reaches the edge at ±range. For range 24,
// value -6 and width 60, part is -7.5, so a 7.5 px strip is drawn left of the centre.
void SamplesOverlay::List::paintTuneBar (juce::Graphics& g, juce::Rectangle<float> area, int value, int range,
                                         const juce::String& unit, bool selected)
{
    g.setColour (selected ? selectedWell : darkWell);
    g.fillRoundedRectangle (area, 2.5f);
    if (value != 0)
    {
        const float part = juce::jlimit (-1.0f, 1.0f, (float)value / (float)range) * area.getWidth() / 2.0f;
        const float centre = area.getCentreX();
        g.setColour (gold.withAlpha ((juce::uint8)0x73));
        g.fillRect (
            juce::Rectangle<float> (part > 0 ? centre : centre + part, area.getY(), std::abs (part), area.getHeight()));
    }
    g.setFont (monoFont (10.5f));
    g.setColour (lightGold);
    // Positive values get an explicit "+", zero shows as "0", and negatives carry String's minus.
    g.drawText ((value > 0 ? "+" : "") + juce::String (value) + unit, area, juce::Justification::centred, false);
}

void SamplesOverlay::List::paintIncomingRow (juce::Graphics& g, juce::Rectangle<int> r, int incomingIndex)
{
    if (incomingIndex < 0 || incomingIndex >= (int)owner->incomingRows.size())
        return;
    const auto& incoming = owner->incomingRows[(size_t)incomingIndex];
    const bool wontFit = incoming.wontFit;
    // The row's ink is chosen by state: won't fit first, then unread, then landing.
    const auto accent = wontFit ? warningInk : incoming.unread ? secondaryInk : incomingInk;

    g.setColour (wontFit            ? warningInk.withAlpha ((juce::uint8)0x1f)
                 : incoming.unread ? lineGrey.withAlpha ((juce::uint8)0x38)
                                   : gold.withAlpha ((juce::uint8)0x38));
    g.fillRect (r);

    juce::Path outline;
    outline.addRoundedRectangle (r.toFloat().reduced (2.0f), 3.0f);
    juce::Path dashed;
    const float dashes[] = { 5.0f, 3.0f };
    // The outline is inset 2 px and dashed 5 on, 3 off.
    juce::PathStrokeType (1.2f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (accent);
    g.fillPath (dashed);

    const auto cells = rowLayout (r);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("+", cells[numberCell], juce::Justification::centredRight, false);

    g.setFont (juce::Font (13.0f, juce::Font::italic));
    g.setColour (wontFit ? warningInk : ink);
    g.drawText (incoming.name, cells[nameCell], juce::Justification::centredLeft, true);

    // "comes in here" when the drop target matches the section the name suggests; otherwise the
    // text names the guessed section.
    juce::String text;
    if (wontFit)
        text = "won't fit: the pool holds " + juce::String (SamplePool::poolCapacity);
    else if (incoming.unread)
        text = "being read";
    else if (incoming.section == incoming.guessed)
        text = "comes in here";
    else
        text =
            "dropped here (its name says " + juce::String (sectionNames[juce::jlimit (0, 2, incoming.guessed)]) + ")";
    g.setFont (juce::Font (12.0f));
    g.setColour (wontFit ? warningInk : secondaryInk);
    // The status text spans from the wave cell's left to the tune cell's left, across the wave,
    // decay, weight and level cells.
    const int from = cells[waveCell].getX();
    g.drawText (text,
                juce::Rectangle<int> (from, r.getY(), juce::jmax (0, cells[tuneCell].getX() - from), r.getHeight()),
                juce::Justification::centredLeft, true);
}
