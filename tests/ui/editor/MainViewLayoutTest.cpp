// Where the main screen's controls sit: design coordinates at the design size,
// and the same places scaled by the editor at every scale.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

namespace
{
using Rect = juce::Rectangle<int>;

// One checked control: name labels a failed expectation, find returns that control inside a given
// view, and design is the rectangle the control must have in design coordinates.
struct Anchor
{
    const char* name;
    juce::Component* (*find) (TickwrenMainView&);
    Rect design;
};

// Stringizes the member for the failure label and builds a captureless lambda, which converts to
// the plain function pointer in Anchor, so the table is built once, before any view exists.
#define ANCHOR(member, x, y, w, h) \
    Anchor { #member, [] (TickwrenMainView& v) -> juce::Component* { return &v.member; }, Rect (x, y, w, h) }

// Design rectangles at scale 1. The view is 1360 wide and the outer controls keep a 16 px margin:
// optionsButton ends at 1264 + 80 = 1344, and patternView spans 16 to 1344. rateTempoKnob and
// rateNoteKnob share one rectangle; the status test swaps which of them is visible.
const Anchor anchors[] = {
    ANCHOR (optionsButton, 1264, 19, 80, 26),
    ANCHOR (patternsButton, 1166, 19, 90, 26),
    ANCHOR (clipperButton, 1078, 19, 80, 26),
    ANCHOR (eqButton, 1014, 19, 56, 26),
    ANCHOR (samplesButton, 916, 19, 90, 26),
    ANCHOR (clearButton, 840, 20, 60, 24),
    ANCHOR (patternView, 16, 60, 1328, 297),
    ANCHOR (midiDragButton, 1214, 363, 130, 28),
    ANCHOR (previewLamp, 16, 366, 100, 22),
    ANCHOR (drawLamp, 234, 366, 80, 22),
    ANCHOR (clearDrawingButton, 314, 365, 110, 24),
    ANCHOR (chainLamp, 436, 366, 136, 22),
    ANCHOR (fxChainButton, 576, 365, 76, 24),
    ANCHOR (styleBox, 16, 422, 118, 24),
    ANCHOR (densityKnob, 140, 421, 66, 99),
    ANCHOR (grooveKnob, 206, 421, 66, 99),
    ANCHOR (captureKnob, 272, 421, 66, 99),
    ANCHOR (opensKnob, 364, 421, 66, 99),
    ANCHOR (snareKnob, 562, 421, 66, 99),
    ANCHOR (closedDecayKnob, 642, 421, 66, 99),
    ANCHOR (snareDecayKnob, 840, 421, 66, 99),
    ANCHOR (swingKnob, 920, 421, 66, 99),
    ANCHOR (driftKnob, 986, 421, 66, 99),
    ANCHOR (chokeKnob, 1066, 421, 66, 99),
    ANCHOR (gritKnob, 1132, 421, 66, 99),
    ANCHOR (biteKnob, 1212, 421, 66, 99),
    ANCHOR (pitchKnob, 1278, 421, 66, 99),
    ANCHOR (autoLamp, 16, 564, 56, 58),
    ANCHOR (mutateKnob, 72, 544, 74, 99),
    ANCHOR (anchorKnob, 146, 544, 74, 99),
    ANCHOR (mutateEveryBox, 226, 562, 72, 40),
    ANCHOR (fillEveryBox, 320, 562, 92, 40),
    ANCHOR (fillButton, 320, 610, 92, 26),
    ANCHOR (fillAmountKnob, 414, 544, 74, 99),
    ANCHOR (glitchKnob, 506, 544, 74, 99),
    ANCHOR (stutterLamp, 586, 552, 108, 22),
    ANCHOR (glitchPitchLamp, 694, 552, 88, 22),
    ANCHOR (reverseLamp, 586, 582, 108, 22),
    ANCHOR (crushLamp, 694, 582, 88, 22),
    ANCHOR (glitchStereoLamp, 586, 612, 108, 22),
    ANCHOR (tempoLamp, 788, 562, 72, 22),
    ANCHOR (noteLamp, 788, 594, 72, 22),
    ANCHOR (rateTempoKnob, 860, 544, 74, 99),
    ANCHOR (rateNoteKnob, 860, 544, 74, 99),
    ANCHOR (panKnob, 948, 544, 74, 99),
    ANCHOR (widthKnob, 1022, 544, 74, 99),
    ANCHOR (eqLamp, 1110, 564, 84, 22),
    ANCHOR (clipperLamp, 1110, 600, 84, 22),
    ANCHOR (upKnob, 1208, 544, 74, 99),
    ANCHOR (downKnob, 1282, 544, 62, 99),
    ANCHOR (limitLamp, 1102, 688, 80, 22),
    ANCHOR (makeupLamp, 1102, 722, 80, 22),
    ANCHOR (ceilingKnob, 1182, 667, 70, 99),
    ANCHOR (volumeKnob, 1274, 667, 70, 99),
    ANCHOR (lowCutKnob, 892, 667, 64, 99),
    ANCHOR (highCutKnob, 956, 667, 64, 99),
    ANCHOR (smoothKnob, 1020, 667, 64, 99),
    ANCHOR (verbOnLamp, 414, 677, 40, 22),
    ANCHOR (reverbTab, 464, 675, 70, 26),
    ANCHOR (delayOnLamp, 414, 715, 40, 22),
    ANCHOR (delayTab, 464, 713, 70, 26),
    ANCHOR (verbTypeBox, 542, 690, 86, 24),
    ANCHOR (pingPongLamp, 542, 677, 92, 22),
    ANCHOR (syncLamp, 542, 707, 92, 22),
    ANCHOR (moreButton, 542, 727, 92, 22),
    ANCHOR (verbSizeKnob, 634, 667, 60, 99),
    ANCHOR (verbMixKnob, 814, 667, 60, 99),
    ANCHOR (delayFeedbackKnob, 694, 667, 60, 99),
    ANCHOR (rushKnob, 16, 667, 70, 99),
    ANCHOR (noiseKnob, 226, 667, 70, 99),
    ANCHOR (pumpView, 314, 671, 78, 87),
};
#undef ANCHOR

// Width of the title in a 24 pt bold font, cut to an int; the top bar's middle controls are
// expected at offsets from it, so a change of title text or font moves them all.
int titleWidth()
{
    return (int)juce::Font (24.0f, juce::Font::bold).getStringWidthFloat ("Skitterly");
}

class MainViewLayoutTest : public ::testing::Test
{
protected:
    // Scale 1 is set on the processor before the editor is built from it, so bounds compare one to
    // one with the design rectangles.
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        processor->setEditorScale (1.0f);
        editor = std::make_unique<TickwrenAudioProcessorEditor> (*processor);
    }
    // Declared before the editor, so the editor, which is built from the processor, is destroyed
    // first.
    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<TickwrenAudioProcessorEditor> editor;
};
} // namespace

TEST_F (MainViewLayoutTest, ControlsSitAtTheirDesignPlaces)
{
    auto& view = editor->getMainView();
    for (const auto& anchor : anchors)
        EXPECT_EQ (anchor.find (view)->getBounds(), anchor.design) << anchor.name;
    // The gain-reduction bar is an area the view paints, not a component, so it is compared as a
    // plain rectangle: x 1258 to 1268, y 695 to 749.
    EXPECT_EQ (view.grBarArea, Rect (1258, 695, 10, 54));
}

TEST_F (MainViewLayoutTest, TextWidthsPlaceTheTopBarMiddle)
{
    auto& view = editor->getMainView();
    const int t = titleWidth();
    // Undo ends at t + 528 and redo starts 4 px later; the preset bar ends at t + 466, leaving 10
    // px before undo.
    EXPECT_EQ (view.undoButton.getBounds(), Rect (t + 476, 20, 52, 24));
    EXPECT_EQ (view.redoButton.getBounds(), Rect (t + 532, 20, 52, 24));
    // The width shrinks as the title grows, which keeps the right edge fixed: t + 598 + 234 - t =
    // 832, 8 px short of clearButton at 840.
    EXPECT_EQ (view.statusLabel.getBounds(), Rect (t + 598, 10, 234 - t, 44));
    EXPECT_EQ (view.presetBar->getBounds(), Rect (t + 126, 17, 340, 30));
    EXPECT_EQ (view.logoArea, Rect (t + 30, 15, 78, 34));

    // A lamp is its caption's width plus 46; the mono lamp keeps its right edge at 1198 and grows
    // to the left.
    const int lampWidth = tw::ui::lampCaptionWidth ("mono") + 46;
    EXPECT_EQ (view.monoLamp.getBounds(), Rect (1198 - lampWidth, 401, lampWidth, 22));
}

TEST_F (MainViewLayoutTest, FadersShareWhatTheTransportRowLeaves)
{
    auto& view = editor->getMainView();
    const int glitches = tw::ui::lampCaptionWidth ("glitches") + 46;
    const int samples = tw::ui::lampCaptionWidth ("samples") + 46;
    // Right end of the chain text: from midiDragButton's left edge at 1214, step left past a gap
    // of 12, the glitches lamp, 2, the samples lamp, then 34 and 8.
    const int right = 1214 - 12 - glitches - 2 - samples - 34 - 8;
    // Integer division, then the clamp: with right = 1000 each fader gets (1000 - 700) / 3 = 100;
    // from 1018 up the 106 cap applies, and below 940 the 80 floor.
    const int fader = juce::jlimit (80, 106, (right - 662 - 38) / 3);
    EXPECT_EQ (view.closedFader.getBounds(), Rect (662, 364, fader, 26));
    EXPECT_EQ (view.openFader.getBounds(), Rect (662 + fader + 6, 364, fader, 26));
    EXPECT_EQ (view.snareFader.getBounds(), Rect (662 + 2 * (fader + 6), 364, fader, 26));
    // The faders stand 6 px apart, and the chain text begins 10 px after the third fader's right
    // edge and runs to right.
    EXPECT_EQ (view.chainTextArea, Rect (662 + 3 * (fader + 6) + 4, 363, right - (662 + 3 * (fader + 6) + 4), 28));
}

TEST_F (MainViewLayoutTest, TheDelayTabMovesTheMoreSwitchDown)
{
    auto& view = editor->getMainView();
    // Index 1 shows the delay section and moreButton drops 8 px, from 727 to 735; index 0 puts it
    // back, so the move does not add up.
    view.showSendSection (1);
    EXPECT_EQ (view.moreButton.getBounds(), Rect (542, 735, 92, 22));
    view.showSendSection (0);
    EXPECT_EQ (view.moreButton.getBounds(), Rect (542, 727, 92, 22));
}

TEST_F (MainViewLayoutTest, AnchorsScaleWithTheWindow)
{
    for (float scale : { 0.5f, 1.0f, 1.25f, 2.0f })
    {
        editor->setScale (scale);
        auto& view = editor->getMainView();
        for (const auto& anchor : anchors)
        {
            auto* component = anchor.find (view);
            // Maps the control's own bounds into the editor's coordinates through the transforms
            // between them. At 1.25, patternView (16, 60, 1328, 297) should show from (20, 75) to
            // (1680, 446.25).
            const auto shown = editor->getLocalArea (component, component->getLocalBounds());
            const auto& d = anchor.design;
            // The design rectangle times the scale; the transform rounds the
            // corners outward, so each edge is within a pixel.
            EXPECT_NEAR (shown.getX(), d.getX() * scale, 1.0) << anchor.name << " at " << scale;
            EXPECT_NEAR (shown.getY(), d.getY() * scale, 1.0) << anchor.name << " at " << scale;
            EXPECT_NEAR (shown.getRight(), d.getRight() * scale, 1.0) << anchor.name << " at " << scale;
            EXPECT_NEAR (shown.getBottom(), d.getBottom() * scale, 1.0) << anchor.name << " at " << scale;
            // And in design coordinates nothing moved.
            EXPECT_EQ (component->getBounds(), d) << anchor.name << " at " << scale;
        }
    }
}

TEST_F (MainViewLayoutTest, AnOpenQuestionCoversTheWholeViewAtEveryRelayout)
{
    auto& view = editor->getMainView();
    // Any texts do here; only the dialog's bounds are checked.
    view.confirmDialog = std::make_unique<ConfirmDialog> ("t", "m", "Clear", "Cancel", juce::String());
    view.addAndMakeVisible (*view.confirmDialog);
    view.resized();
    // The view's full design size, 1360 by 776, the same area the message dialogs cover.
    EXPECT_EQ (view.confirmDialog->getBounds(), Rect (0, 0, 1360, 776));
}
