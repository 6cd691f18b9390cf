/*
 * Tests the effect overlay in its two modes, the equaliser page with its graph and the clipper
 * page. The open() helper builds a fresh page on the shared processor, ticks the graph first when
 * the page has one, then the page. Attachments between controls and parameters update
 * asynchronously, so tests pump messages before checking. The tests cover layout from the design
 * space, band and bell selection shared with the graph, two-way binding, reset scope, the clipper
 * curve and its caption, keys that close the page, and deferred deletion.
 */
#include "ui/bench/UiBench.h"
#include "ui/bench/ParameterValues.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/pages/fx/EqGraph.h"
#include "ui/pages/fx/FxOverlay.h"

#include <cmath>

namespace
{
using tw::test::setPlain;
using tw::test::plain;
using tw::test::atDefault;
using tw::test::moveAway;

/** Moves a parameter away from its default (the other end of its range). */
const juce::Colour keyFace (0xffd3d5d7), keyShade (0xffb2b4b7), panel (0xffc3c5c7);

// Each test opens a page through open(); reopening replaces the page but keeps the processor
// unless a test swaps it.
struct PageFixture : ::testing::Test
{
    std::unique_ptr<TickwrenAudioProcessor> processor = tw::test::makeProcessor();
    std::unique_ptr<FxOverlay> page;
    int closes = 0;

    void open (int mode)
    {
        // The clipper page has no graph, so getGraph() can be null and is checked before use.
        page = std::make_unique<FxOverlay> (*processor, mode);
        page->setBounds (0, 0, 1360, 776);
        page->onClose = [this] { ++closes; };
        if (auto* graph = page->getGraph())
            graph->tick();
        page->tick();
    }
};
} // namespace

TEST_F (PageFixture, EqLayoutFollowsTheDesignSpace)
{
    open (FxOverlay::eqMode);
    // Panel 1320 x 748 from (20, 14); inner column 1284 wide from x 38; bottom row at y 704.
    EXPECT_EQ (page->getPanelBounds(), juce::Rectangle<int> (20, 14, 1320, 748));
    // The strip starts at 41 + 1284 - 270 = 1055 and is 264 wide.
    EXPECT_EQ (page->getBellStripBounds(), juce::Rectangle<int> (41 + 1284 - 270, 704, 264, 48));
    // Integer division: 1014 / 5 gives 202, so each band button is 196 wide at x 41, 243, 445, 647
    // and 849.
    const int part = (1284 - 270) / 5;
    for (int band = 0; band < 5; ++band)
        EXPECT_EQ (page->getBandButtonBounds (band), juce::Rectangle<int> (41 + band * part, 704, part - 6, 48));
    // The graph starts at y 60 and is 704 - 66 = 638 high, ending 6 px above the bottom row.
    EXPECT_EQ (page->getGraph()->getBounds(), juce::Rectangle<int> (38, 24 + 30 + 6, 1284, 704 - 6 - 60));
    EXPECT_EQ (page->closeButton.getBounds(), juce::Rectangle<int> (38 + 1284 - 70, 26, 70, 26));
    EXPECT_EQ (page->lowCutSlopeBox.getWidth(), 92);
}

TEST_F (PageFixture, BandButtonsAndGraphSelectionStayInStep)
{
    open (FxOverlay::eqMode);
    auto* graph = page->getGraph();
    tw::test::MouseDriver mouse (*page);
    // The button centre is at y 728, and the extra 12 px puts the press at y 740, still inside the
    // 48 px high button.
    mouse.click (page->getBandButtonBounds (4).getCentre().toFloat() + juce::Point<float> (0.0f, 12.0f));
    EXPECT_EQ (graph->selectedBand, 4);

    // Selection made in the graph must show on the buttons without any tick, which the snapshot
    // checks.
    graph->selectBand (1); // from the graph: the page follows
    auto image = tw::test::snapshot (*page);
    const auto probe = [&] (int band)
    { return tw::test::pixelAt (image, (float)page->getBandButtonBounds (band).getX() + 3.0f, 740.0f); };
    EXPECT_TRUE (tw::test::colourNear (probe (1), keyFace, 4));
    // The unselected band draws panel blended halfway toward keyShade.
    EXPECT_TRUE (tw::test::colourNear (probe (4), panel.interpolatedWith (keyShade, 128.0f / 255.0f), 4));
}

TEST_F (PageFixture, BellStripAddsSelectsAndRemovesBells)
{
    open (FxOverlay::eqMode);
    auto* graph = page->getGraph();
    EXPECT_EQ (page->getBellLine(), "double-click the graph for a bell");

    // The first bell added is bell2, selected as band 5 and shown as "6 bell".
    page->addBellButton.triggerClick();
    tw::test::pump (30);
    page->tick();
    EXPECT_GT (plain (*processor, "bell2On"), 0.5f);
    EXPECT_EQ (graph->selectedBand, 5);
    const auto text = [this] (const char* id) { return processor->getParameterTree().getParameter (id)->getCurrentValueAsText(); };
    EXPECT_EQ (page->getBellLine(), "6 bell  " + text ("bell2Freq") + "  " + text ("bell2Gain") + "  " + text ("bell2Q"));

    // Fills the remaining bells, after which the add button turns off.
    for (int i = 0; i < 5; ++i)
        graph->addBell (-1.0f, 0.0f);
    // Selecting the ordinary band 2 shows that the bell line no longer names one bell but gives a
    // count.
    graph->selectBand (2);
    page->tick();
    EXPECT_FALSE (page->addBellButton.isEnabled());
    EXPECT_EQ (page->getBellLine(), "6 more bells");

    // A right-click on a lit bell removes it; a click on a bell that is off does nothing.
    tw::test::MouseDriver mouse (*page);
    // Bell button i stands for bell i + 2, so button 2 is bell4 and button 0 is bell2, which is
    // band 5.
    mouse.click (page->getBellButtonBounds (2).getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_LT (plain (*processor, "bell4On"), 0.5f);
    mouse.click (page->getBellButtonBounds (2).getCentre().toFloat());
    // The left click lands on a bell that is now off, so the selection stays on band 2.
    EXPECT_EQ (graph->selectedBand, 2);
    page->tick();
    EXPECT_EQ (page->getBellLine(), "5 more bells");
    EXPECT_TRUE (page->addBellButton.isEnabled());

    mouse.click (page->getBellButtonBounds (0).getCentre().toFloat());
    EXPECT_EQ (graph->selectedBand, 5);
}

TEST_F (PageFixture, BandTextsShowTheParametersValueTexts)
{
    open (FxOverlay::eqMode);
    setPlain (*processor, "midGain", 4.5f);
    page->tick();
    const auto text = [this] (const char* id) { return processor->getParameterTree().getParameter (id)->getCurrentValueAsText(); };
    EXPECT_EQ (page->getBandText (2), text ("midFreq") + "  " + text ("midGain") + "  " + text ("midQ"));
    // The low cut shows frequency and Q only, with no gain.
    EXPECT_EQ (page->getBandText (0), text ("lowCut") + "  " + text ("lowCutQ"));
}

TEST_F (PageFixture, ControlsAreBoundBothWays)
{
    open (FxOverlay::eqMode);
    setPlain (*processor, "lowCutOn", 1.0f);
    setPlain (*processor, "highCutSlope", 4.0f);
    // Attachments update on the message thread, so values are checked only after pumping.
    tw::test::pump (30); // attachments follow asynchronously
    EXPECT_TRUE (page->bandLamps[0]->getToggleState());
    // A combo box bound to a choice parameter uses ids one above the choice index, so index 4
    // shows id 5.
    EXPECT_EQ (page->highCutSlopeBox.getSelectedId(), 5);
    page->analyserLamp.triggerClick();
    tw::test::pump (30);
    // The analyser starts on, so one click turns it off.
    EXPECT_LT (plain (*processor, "analyser"), 0.5f);

    open (FxOverlay::clipperMode);
    setPlain (*processor, "clipDrive", 6.0f);
    tw::test::pump (30);
    EXPECT_NEAR (page->driveKnob.getSlider().getValue(), 6.0, 1.0e-4);
    page->hqLamp.triggerClick();
    tw::test::pump (30);
    EXPECT_GT (plain (*processor, "clipHq"), 0.5f);
}

TEST_F (PageFixture, ResetsTouchExactlyTheirOwnParameters)
{
    const juce::StringArray bystanders { "analyser", "verbOn", "delayOn", "gritOn", "limiterOn", "compUp", "width" };
    for (int mode : { FxOverlay::eqMode, FxOverlay::clipperMode })
    {
        // A fresh processor per mode keeps values moved in the first pass from leaking into the
        // second.
        page.reset();
        processor = tw::test::makeProcessor();
        open (mode);
        const auto own = FxOverlay::resetIdsFor (mode);
        const auto other = FxOverlay::resetIdsFor (1 - mode);
        // Moves every group away from its default first, so reset's effect on each group can be
        // told apart.
        for (const auto& id : own)
            moveAway (*processor, id);
        for (const auto& id : other)
            moveAway (*processor, id);
        for (const auto& id : bystanders)
            moveAway (*processor, id);

        tw::test::GestureRecorder recorder (*processor);
        page->resetButton.triggerClick();
        tw::test::pump (30);
        for (const auto& id : own)
            EXPECT_TRUE (atDefault (*processor, id)) << id;
        for (const auto& id : other)
            EXPECT_FALSE (atDefault (*processor, id)) << id;
        for (const auto& id : bystanders)
            EXPECT_FALSE (atDefault (*processor, id)) << id;
        // Reset changes parameters inside paired gestures.
        EXPECT_TRUE (recorder.gesturesPaired());
    }
    EXPECT_EQ (FxOverlay::resetIdsFor (FxOverlay::eqMode).size(), 21 + 24);
}

TEST_F (PageFixture, ClipperCurveAndDimmingFollowTheSwitch)
{
    open (FxOverlay::clipperMode);
    const auto box = page->getCurveBoxBounds().toFloat();
    // The box sits at (310 + 22, 238 + 56) = (332, 294), inside the 740 x 300 clipper panel
    // centred on the page.
    EXPECT_EQ (page->getCurveBoxBounds(), juce::Rectangle<int> ((1360 - 740) / 2 + 22, (776 - 300) / 2 + 56, 230, 230));

    // Off: the straight diagonal in the muted ink, and the controls at half alpha.
    setPlain (*processor, "clipDrive", 18.0f);
    // Drive and curve are set while the clipper is still off, to show they change nothing until
    // the switch is on.
    setPlain (*processor, "clipCurve", 1.0f);
    page->tick();
    EXPECT_NEAR (page->driveKnob.getAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR (page->autoLamp.getAlpha(), 0.5f, 0.01f);
    // The quality lamp stays at full alpha while the other controls dim.
    EXPECT_FLOAT_EQ (page->hqLamp.getAlpha(), 1.0f);
    auto image = tw::test::snapshot (*page);
    const juce::Colour muted (0xff7d818b), hot = juce::Colour (0xffcc3330).brighter (0.3f);
    // At input 0.5 the line passes through output 0.5.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, box.getX() + 172.5f, box.getY() + 57.5f), muted, 40));

    // On, driven hard with a hard knee: input 0.5 is pinned at the top.
    setPlain (*processor, "clipOn", 1.0f);
    page->tick();
    EXPECT_FLOAT_EQ (page->driveKnob.getAlpha(), 1.0f);
    image = tw::test::snapshot (*page);
    // The pixel 172.5 px across the 230 px box, three quarters of the width, is the one the test
    // takes as input 0.5. Once on, the curve at that input reaches the top edge and no longer
    // passes a quarter of the way down.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, box.getX() + 172.5f, box.getY()), hot, 40));
    EXPECT_FALSE (tw::test::colourNear (tw::test::pixelAt (image, box.getX() + 172.5f, box.getY() + 57.5f), hot, 40));
}

TEST_F (PageFixture, TheClipperCurvesCaptionSaysItComesBeforeTheOutputGain)
{
    open (FxOverlay::clipperMode);
    // The curve leaves out "output" and auto gain; its caption says so, whole, over the box.
    const auto caption = FxOverlay::curveCaption();
    EXPECT_TRUE (caption.contains ("before")) << caption;
    EXPECT_TRUE (caption.contains ("output")) << caption;
    EXPECT_TRUE (caption.contains ("auto gain")) << caption;

    const auto area = page->getCurveCaptionBounds();
    const auto box = page->getCurveBoxBounds();
    // The caption sits directly on the box, with no gap.
    EXPECT_EQ (area.getBottom(), box.getY());
    EXPECT_TRUE (page->getPanelBounds().contains (area));
    // The caption must fit its area at 12 pt so it is drawn whole.
    EXPECT_LE (juce::Font (12.0f).getStringWidthFloat (caption), (float) area.getWidth()) << "no ellipsis";
    // Hidden children may overlap, since only visible controls would cover the caption.
    for (auto* control : page->getChildren())
    {
        if (!control->isVisible())
            continue;
        EXPECT_FALSE (control->getBounds().intersects (area)) << control->getName();
    }

    // Drawn in the muted ink on the panel.
    const auto image = tw::test::snapshot (*page);
    int inked = 0;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
            inked += image.getPixelAt (x, y).getPerceivedBrightness() < panel.getPerceivedBrightness() - 0.15f ? 1 : 0;
    EXPECT_GT (inked, 100);
}

TEST_F (PageFixture, KeysAndPressesThatClose)
{
    struct Case
    {
        int mode;
        juce::KeyPress key;
        bool closes;
    };
    // Each mode closes on its own letter in either case, but not with ctrl or on the other mode's
    // letter; shift-escape closes both modes.
    const Case cases[] = {
        { FxOverlay::eqMode, juce::KeyPress ('e'), true },
        { FxOverlay::eqMode, juce::KeyPress ('E'), true },
        { FxOverlay::eqMode, juce::KeyPress ('e', juce::ModifierKeys::ctrlModifier, 'e'), false },
        { FxOverlay::eqMode, juce::KeyPress ('c'), false },
        { FxOverlay::clipperMode, juce::KeyPress ('c'), true },
        { FxOverlay::clipperMode, juce::KeyPress ('e'), false },
        { FxOverlay::eqMode, juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), true },
        { FxOverlay::clipperMode, juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), true },
    };
    for (const auto& c : cases)
    {
        open (c.mode);
        closes = 0;
        // keyPressed returns true exactly when the page closes.
        EXPECT_EQ (page->keyPressed (c.key), c.closes) << c.key.getTextDescription();
        EXPECT_EQ (closes, c.closes ? 1 : 0) << c.key.getTextDescription();
    }

    // A click on the clipper page does nothing, even outside its panel.
    open (FxOverlay::clipperMode);
    closes = 0;
    // (5, 5) is well outside the panel, which starts at (20, 14).
    tw::test::MouseDriver (*page).click ({ 5.0f, 5.0f });
    EXPECT_EQ (closes, 0);
}

TEST_F (PageFixture, CloseButtonAsksAndTheOpenerDeletesLater)
{
    open (FxOverlay::eqMode);
    // The equaliser page turns the analyser on while it is open.
    EXPECT_TRUE (processor->analyserEnabled.load());
    auto* raw = page.release();
    juce::Component::SafePointer<FxOverlay> alive (raw);
    // As in the chain test, the delete is deferred to a later message instead of running inside
    // the button callback.
    raw->onClose = [raw] { juce::MessageManager::callAsync ([raw] { delete raw; }); };
    raw->closeButton.triggerClick();
    EXPECT_NE (alive.getComponent(), nullptr);
    tw::test::pump (20);
    EXPECT_EQ (alive.getComponent(), nullptr);
    // Deleting the page also turns the analyser off.
    EXPECT_FALSE (processor->analyserEnabled.load()); // the graph went with the page
}
