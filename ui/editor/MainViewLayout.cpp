// Where every control of the main screen sits, in design coordinates. The
// view always has the design size, so the layout is fixed; it is written as
// slicing strips off what remains, each strip the smaller of the wanted size
// and what is left, with a control centred in a strip smaller than itself.

#include "ui/editor/TickwrenMainView.h"

#include "ui/editor/MainViewPages.h"

namespace
{
using Rect = juce::Rectangle<int>;

/** A w x h rectangle centred in a strip, never larger than the strip. */
Rect centred (Rect strip, int w, int h)
{
    // Both sizes are clamped to the strip first, so the offsets are never negative and the result
    // never spills out. For a 130 x 28 strip and a 100 x 22 control, the rectangle starts 15 px in
    // and 3 px down.
    w = juce::jmin (w, strip.getWidth());
    h = juce::jmin (h, strip.getHeight());
    return { strip.getX() + (strip.getWidth() - w) / 2, strip.getY() + (strip.getHeight() - h) / 2, w, h };
}

// Cuts at most the remaining width off the left and shrinks area in place. Once area is used up,
// further calls return empty rectangles instead of going negative, so every fixed width below can
// be asked for without a check.
Rect takeLeft (Rect& area, int width)
{
    return area.removeFromLeft (juce::jmin (width, area.getWidth()));
}

// Same as takeLeft but from the right edge. Controls placed with it run right to left, so the
// first call sits outermost.
Rect takeRight (Rect& area, int width)
{
    return area.removeFromRight (juce::jmin (width, area.getWidth()));
}

Rect takeTop (Rect& area, int height)
{
    return area.removeFromTop (juce::jmin (height, area.getHeight()));
}

// A lamp's width is its caption's measured width plus a fixed 46 px, so a longer button text
// widens the lamp and pushes along the controls placed after it.
int rowLampWidth (const juce::String& caption)
{
    return tw::ui::lampCaptionWidth (caption) + 46;
}

// Each of the three knob rows takes this height. The first captionHeight px become its caption
// strip and the rest holds the controls.
constexpr int knobRowHeight = 117;
constexpr int captionHeight = 18;
} // namespace

void TickwrenMainView::resized()
{
    // Cleared while the bounds below change and set again only after every row and page is placed,
    // so a check of it tells a finished layout from one under way.
    sendSectionReady = false;
    auto area = getLocalBounds().reduced (16, 10);

    layoutTopBar (area);

    takeTop (area, 6);
    // The grid gets whatever the rows below leave, but at least 200 px. 409 is exactly what
    // follows it: 6 + 28 + 12 + 117 + 6 + 117 + 6 + 117. With 700 px left the grid is 291 px; with
    // 500 px the 200 px floor wins and the knob rows lose the difference at the bottom.
    const int gridHeight = juce::jmin (area.getHeight(), juce::jmax (200, area.getHeight() - 409));
    patternView.setBounds (takeTop (area, gridHeight));

    takeTop (area, 6);
    auto transportRow = takeTop (area, 28);
    layoutTransportRow (transportRow);
    transportLineY = transportRow.getBottom() + 4;

    // Each row fills its own separator slots (0 to 4, 5 to 9, 10 to 13). Zeroing first means a
    // slot a row no longer reaches holds 0, not an old position.
    separatorX.fill (0);
    takeTop (area, 12);
    auto rowOne = takeTop (area, knobRowHeight);
    layoutRowOne (rowOne.removeFromTop (captionHeight), rowOne);
    takeTop (area, 6);
    auto rowTwo = takeTop (area, knobRowHeight);
    layoutRowTwo (rowTwo.removeFromTop (captionHeight), rowTwo);
    takeTop (area, 6);
    auto rowThree = takeTop (area, knobRowHeight);
    // Taken before the caption strip is cut off, so it marks the top of the last row's caption,
    // not of its knobs.
    bottomRowTop = rowThree.getY();
    layoutRowThree (rowThree.removeFromTop (captionHeight), rowThree);

    const auto whole = getLocalBounds();
    // The pages and the confirmation dialog cover the whole view, margins included, so when shown
    // they lie over the main screen. Only those that exist get bounds.
    for (juce::Component* page : std::initializer_list<juce::Component*> { patternsPage.get(), samplesPage.get(), fxPage.get(),
                                                                           fxChainPage.get(), spacePage.get(), confirmDialog.get() })
        if (page != nullptr)
            page->setBounds (whole);

    sendSectionReady = true;
}

void TickwrenMainView::layoutTopBar (Rect& area)
{
    // The 44 px bar is filled from its right end inward first, then from the left, and the status
    // label takes whatever lies between.
    auto bar = takeTop (area, 44);

    // Centres a control in a strip cut from the bar's right end, then leaves gapAfter px. The
    // options button therefore ends outermost and the samples button innermost, with 16 px to its
    // left.
    auto placeRight = [&bar] (juce::Component& c, int width, int height, int gapAfter) {
        c.setBounds (centred (takeRight (bar, width), width, height));
        takeRight (bar, gapAfter);
    };
    placeRight (optionsButton, 80, 26, 8);
    placeRight (patternsButton, 90, 26, 8);
    placeRight (clipperButton, 80, 26, 8);
    placeRight (eqButton, 56, 26, 8);
    placeRight (samplesButton, 90, 26, 16);

    // The title is not a component. Its width is measured with a 24 pt bold font, and that width
    // plus 14 px is skipped so the logo starts after it.
    const int titleWidth = (int)juce::Font (24.0f, juce::Font::bold).getStringWidthFloat ("Skitterly");
    takeLeft (bar, titleWidth + 14);
    logoArea = centred (takeLeft (bar, 78), 78, 34);
    takeLeft (bar, 18);
    // Without a preset bar its 340 px are not taken, and the undo and redo buttons move left by
    // that much.
    if (presetBar != nullptr)
        presetBar->setBounds (centred (takeLeft (bar, 340), 340, 30));
    takeLeft (bar, 10);
    undoButton.setBounds (centred (takeLeft (bar, 52), 52, 24));
    takeLeft (bar, 4);
    redoButton.setBounds (centred (takeLeft (bar, 52), 52, 24));
    takeLeft (bar, 14);

    clearButton.setBounds (centred (takeRight (bar, 60), 60, 24));
    // The status label fills the rest, keeping an 8 px gap to the clear button, or less when the
    // bar is narrower than 8 px.
    statusLabel.setBounds (bar.withTrimmedRight (juce::jmin (8, bar.getWidth())));
}

void TickwrenMainView::layoutTransportRow (Rect row)
{
    auto place = [] (juce::Component& c, Rect strip, int width, int height) { c.setBounds (centred (strip, width, height)); };

    place (midiDragButton, takeRight (row, 130), 130, 28);
    takeRight (row, 12);
    // Both lock lamps size themselves from the caption text they carry at layout time.
    const int glitchesWidth = rowLampWidth (lockGlitchesLamp.getButtonText());
    place (lockGlitchesLamp, takeRight (row, glitchesWidth), glitchesWidth, 22);
    takeRight (row, 2);
    const int samplesWidth = rowLampWidth (lockSamplesLamp.getButtonText());
    place (lockSamplesLamp, takeRight (row, samplesWidth), samplesWidth, 22);
    // A 34 px area left of the two lock lamps, held as a rectangle rather than a component.
    lockCaptionArea = takeRight (row, 34);
    takeRight (row, 8);

    place (previewLamp, takeLeft (row, 100), 100, 22);
    transportTextArea = takeLeft (row, 112);
    takeLeft (row, 6);
    place (drawLamp, takeLeft (row, 80), 80, 22);
    place (clearDrawingButton, takeLeft (row, 110), 110, 24);
    takeLeft (row, 12);
    place (chainLamp, takeLeft (row, 136), 136, 22);
    takeLeft (row, 4);
    place (fxChainButton, takeLeft (row, 76), 76, 24);
    takeLeft (row, 10);

    // Each fader gets a third of what is left after 38 px, clamped to 80..106. With 400 px left
    // each is 106; with 250 px each asks 80, and takeLeft then gives the third only 78, since 80 +
    // 6 + 80 + 6 leave 78.
    const int faderWidth = juce::jlimit (80, 106, (row.getWidth() - 38) / 3);
    for (auto* fader : { &closedFader, &openFader, &snareFader })
    {
        place (*fader, takeLeft (row, faderWidth), faderWidth, 26);
        takeLeft (row, 6);
    }
    takeLeft (row, 4);
    // Whatever remains after the faders, possibly empty, becomes the chain text's area.
    chainTextArea = row;
}

void TickwrenMainView::layoutRowOne (Rect captions, Rect knobs)
{
    // The whole caption strip is the groove caption; the groups below cut their own captions at
    // the same y and height.
    grooveArea = captions;

    // A 118 px column on the left stacks the style box, roll button and mutate button, with 5 px
    // between them.
    auto styleColumn = takeLeft (knobs, 118);
    styleBox.setBounds (centred (takeTop (styleColumn, 26), 118, 24));
    takeTop (styleColumn, 5);
    // The buttons keep their icon-and-text width, capped at the column's 118 px, and sit against
    // the column's left edge rather than centred.
    rollButton.setBounds (takeTop (styleColumn, 28).withWidth (juce::jmin (118, tw::ui::iconButtonWidth ("roll"))));
    takeTop (styleColumn, 5);
    mutateButton.setBounds (takeTop (styleColumn, 28).withWidth (juce::jmin (118, tw::ui::iconButtonWidth ("mutate"))));
    takeLeft (knobs, 6);

    // Knob groups from the right, each with its caption above and a separator
    // in the middle of the 14 px gap to its left.
    int separator = 0;
    // Cuts 66 px per knob from the right end, gives the caption the same x and width, lays the
    // knobs left to right, then takes a 14 px gap and records its middle as the next separator. A
    // four-knob group is 264 px; a gap at x 900..914 puts the separator at 907.
    auto group = [&] (std::initializer_list<Knob*> members, Rect& caption) {
        const int width = 66 * (int)members.size();
        auto strip = takeRight (knobs, width);
        caption = Rect (strip.getX(), captions.getY(), strip.getWidth(), captions.getHeight());
        for (auto* knob : members)
            knob->setBounds (takeLeft (strip, 66));
        auto gap = takeRight (knobs, 14);
        separatorX[(size_t)separator++] = gap.getX() + 7;
    };
    // Called right to left, so sound is outermost and takes slot 0, and extra hits is innermost
    // with slot 4.
    group ({ &biteKnob, &pitchKnob }, soundArea);
    group ({ &chokeKnob, &gritKnob }, hitsArea);
    group ({ &swingKnob, &driftKnob }, feelArea);
    group ({ &closedDecayKnob, &openDecayKnob, &variKnob, &snareDecayKnob }, decayArea);
    group ({ &opensKnob, &offbeatKnob, &pedalKnob, &snareKnob }, extraHitsArea);

    // These three knobs are not grouped. They take 66 px each from the left, between the style
    // column and the innermost group, with no caption or separator.
    for (auto* knob : { &densityKnob, &grooveKnob, &captureKnob })
        knob->setBounds (takeLeft (knobs, 66));

    const int monoWidth = rowLampWidth (monoLamp.getButtonText());
    // Right-aligned in the hits caption. With an 18 px caption and a 22 px lamp, (18 - 22) / 2
    // puts its top 2 px above the caption, so it overhangs by 2 px at top and bottom.
    monoLamp.setBounds (hitsArea.getRight() - monoWidth, hitsArea.getY() + (hitsArea.getHeight() - 22) / 2, monoWidth, 22);
}

void TickwrenMainView::layoutRowTwo (Rect captions, Rect knobs)
{
    const int top = knobs.getY();
    // Sections run left to right here, unlike row one. Each returns its strip and sets its caption
    // over the same x and width.
    auto section = [&] (int width, Rect& caption) {
        auto strip = takeLeft (knobs, width);
        caption = Rect (strip.getX(), captions.getY(), strip.getWidth(), captions.getHeight());
        return strip;
    };
    // Row two fills separator slots 5 to 9, each in the middle of a 14 px gap after its section.
    auto gapWithSeparator = [&] (int index) {
        auto gap = takeLeft (knobs, 14);
        separatorX[(size_t)index] = gap.getX() + 7;
    };

    auto evolve = section (288, evolveArea);
    autoLamp.setBounds (centred (takeLeft (evolve, 56), 56, 58));
    mutateKnob.setBounds (takeLeft (evolve, 74));
    anchorKnob.setBounds (takeLeft (evolve, 74));
    takeLeft (evolve, 6);
    auto cycle = takeLeft (evolve, 72);
    // The text area and the box are placed by offsets from the knob row's top rather than cut from
    // the strip.
    mutateCycleArea = Rect (cycle.getX(), top + 2, cycle.getWidth(), 16);
    mutateEveryBox.setBounds (cycle.getX(), top + 18, cycle.getWidth(), 40);
    gapWithSeparator (5);

    auto fill = section (174, fillArea);
    // The fill's left column is 96 px, trimmed 2 px on the left and fixed at 92 wide; the fill
    // knob then takes 74 px of the remaining 78.
    auto fillColumn = fill.removeFromLeft (juce::jmin (96, fill.getWidth())).withTrimmedLeft (2).withWidth (92);
    fillCycleArea = Rect (fillColumn.getX(), top + 2, 92, 16);
    fillEveryBox.setBounds (fillColumn.getX(), top + 18, 92, 40);
    fillButton.setBounds (fillColumn.getX(), top + 66, 92, 26);
    fillHintArea = Rect (fillColumn.getX(), top + 92, 92, 7);
    fillAmountKnob.setBounds (takeLeft (fill, 74));
    gapWithSeparator (6);

    auto glitch = section (428, glitchArea);
    glitchKnob.setBounds (takeLeft (glitch, 74));
    takeLeft (glitch, 6);
    auto lamps = takeLeft (glitch, 196);
    const int lx = lamps.getX();
    // A two-column grid of lamps, 108 px and 88 px wide to fill the 196 px strip, on rows 30 px
    // apart. The stereo lamp has the third row's left cell to itself.
    stutterLamp.setBounds (lx, top + 8, 108, 22);
    glitchPitchLamp.setBounds (lx + 108, top + 8, 88, 22);
    reverseLamp.setBounds (lx, top + 38, 108, 22);
    crushLamp.setBounds (lx + 108, top + 38, 88, 22);
    glitchStereoLamp.setBounds (lx, top + 68, 108, 22);
    takeLeft (glitch, 6);
    auto modes = takeLeft (glitch, 72);
    tempoLamp.setBounds (modes.getX(), top + 18, 72, 22);
    noteLamp.setBounds (modes.getX(), top + 50, 72, 22);
    const auto rate = takeLeft (glitch, 74);
    // Both rate knobs get the very same strip, one over the other.
    rateTempoKnob.setBounds (rate);
    rateNoteKnob.setBounds (rate);
    gapWithSeparator (7);

    auto stereo = section (148, stereoArea);
    panKnob.setBounds (takeLeft (stereo, 74));
    widthKnob.setBounds (takeLeft (stereo, 74));
    gapWithSeparator (8);

    auto eqClip = section (84, eqClipArea);
    eqLamp.setBounds (eqClip.getX(), top + 20, 84, 22);
    clipperLamp.setBounds (eqClip.getX(), top + 56, 84, 22);
    gapWithSeparator (9);

    // Dynamics takes all the width left, however much that is.
    auto dynamics = section (knobs.getWidth(), dynamicsArea);
    upKnob.setBounds (takeLeft (dynamics, 74));
    downKnob.setBounds (takeLeft (dynamics, 74));
}

void TickwrenMainView::layoutRowThree (Rect captions, Rect knobs)
{
    const int top = knobs.getY();
    // The first three sections are taken from the right. The rush group then takes the left, and
    // the pump view gets what remains in the middle.
    auto sectionFromRight = [&] (int width, Rect& caption) {
        auto strip = takeRight (knobs, width);
        caption = Rect (strip.getX(), captions.getY(), strip.getWidth(), captions.getHeight());
        return strip;
    };

    auto output = sectionFromRight (242, outputArea);
    // Slots 13, 12 and 11 sit 9 px left of their section, in the middle of the 18 px gap taken
    // after each.
    separatorX[13] = output.getX() - 9;
    auto lampColumn = takeLeft (output, 80);
    limitLamp.setBounds (lampColumn.getX(), top + 21, 80, 22);
    makeupLamp.setBounds (lampColumn.getX(), top + 55, 80, 22);
    ceilingKnob.setBounds (takeLeft (output, 70));
    auto barStrip = takeLeft (output, 22);
    // A fixed 10 x 54 rectangle 6 px into its 22 px strip, between the ceiling and volume knobs.
    grBarArea = Rect (barStrip.getX() + 6, top + 28, 10, 54);
    volumeKnob.setBounds (takeLeft (output, 70));
    takeRight (knobs, 18);

    auto cuts = sectionFromRight (192, cutsArea);
    separatorX[12] = cuts.getX() - 9;
    for (auto* knob : { &lowCutKnob, &highCutKnob, &smoothKnob })
        knob->setBounds (takeLeft (cuts, 64));
    takeRight (knobs, 18);

    // 460 px is exactly the tabs (120), an 8 px gap, the options column (92) and four 60 px knob
    // columns.
    auto send = sectionFromRight (460, sendArea);
    separatorX[11] = send.getX() - 9;
    auto tabs = takeLeft (send, 120);
    verbOnLamp.setBounds (tabs.getX(), top + 10, 40, 22);
    reverbTab.setBounds (tabs.getX() + 50, top + 8, 70, 26);
    delayOnLamp.setBounds (tabs.getX(), top + 48, 40, 22);
    delayTab.setBounds (tabs.getX() + 50, top + 46, 70, 26);
    takeLeft (send, 8);
    auto options = takeLeft (send, 92);
    // The type box and the two lamps get fixed, overlapping heights in the same column rather than
    // being stacked.
    verbTypeBox.setBounds (options.getX(), top + 23, 86, 24);
    pingPongLamp.setBounds (options.getX(), top + 10, 92, 22);
    syncLamp.setBounds (options.getX(), top + 40, 92, 22);
    // The more button sits 8 px lower whenever sendTab is not 0.
    moreButton.setBounds (options.getX(), top + (sendTab == 0 ? 60 : 68), 92, 22);
    // Each column is one 60 px strip given to every knob listed in it, so a column's reverb and
    // delay knobs share bounds. The first column holds three knobs.
    const std::initializer_list<Knob*> columns[] = { { &verbSizeKnob, &delayNoteKnob, &delayMsKnob },
                                                     { &verbDecayKnob, &delayFeedbackKnob },
                                                     { &verbToneKnob, &delayToneKnob },
                                                     { &verbMixKnob, &delayMixKnob } };
    for (auto& column : columns)
    {
        const auto strip = takeLeft (send, 60);
        for (auto* knob : column)
            knob->setBounds (strip);
    }
    takeRight (knobs, 18);

    // A fixed 280 px caption, the width of the four 70 px knobs placed after it.
    rushArea = Rect (knobs.getX(), captions.getY(), 280, captions.getHeight());
    for (auto* knob : { &rushKnob, &pumpKnob, &smearKnob, &noiseKnob })
        knob->setBounds (takeLeft (knobs, 70));
    separatorX[10] = knobs.getX() + 9;
    takeLeft (knobs, 18);
    // The pump view takes the middle minus 4 px, never a negative width, at a fixed 87 px height.
    pumpView.setBounds (knobs.getX(), top + 4, juce::jmax (0, knobs.getWidth() - 4), 87);
}
