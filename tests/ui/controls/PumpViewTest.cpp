/*
 * Tests PumpView, which draws a pump curve, a playhead and a gain meter from the processor's
 * parameters and its status block. Each test writes status fields or parameters directly and then
 * calls refresh(). refresh() reads them, returns whether a repaint was needed, and records the
 * areas it repainted, which getLastRepaint() exposes. The Pump fixture supplies the look-and-feel
 * install and a processor, and set() writes plain parameter values through the 0..1 mapping.
 */
#include "ui/bench/PaintBox.h"
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/controls/PumpView.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/look/Palette.h"

namespace palette = tw::ui::palette;

namespace
{
struct Pump : ::testing::Test
{
    std::shared_ptr<PanelLookAndFeelInstall> look = PanelLookAndFeelInstall::getInstance();
    std::unique_ptr<TickwrenAudioProcessor> processor = tw::test::makeProcessor();

    void set (const char* id, float plain)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }
};
} // namespace

TEST_F (Pump, DepthIsPumpPlusSixTenthsOfRushClamped)
{
    // Depth is pump + 0.6 x rush, capped at 1. For example, 0.1 + 0.6 x 0.05 = 0.13, while 0.5 +
    // 0.6 = 1.1 is clamped to 1. The caption shows the depth as a rounded percentage, or "pump
    // off" at 0.
    const struct
    {
        float pump, rush, depth;
        const char* caption;
    } cases[] = {
        { 0.0f, 0.0f, 0.0f, "pump off" },
        { 0.5f, 1.0f, 1.0f, "pump 100 %  -  dips on the beats" },
        { 0.2f, 0.5f, 0.5f, "pump 50 %  -  dips on the beats" },
        { 0.1f, 0.05f, 0.13f, "pump 13 %  -  dips on the beats" },
        { 0.0f, 0.25f, 0.15f, "pump 15 %  -  dips on the beats" },
    };
    for (auto& c : cases)
    {
        PumpView view (*processor);
        set ("pump", c.pump);
        set ("rush", c.rush);
        // The view only picks up the new parameter values when refresh runs.
        view.refresh();
        EXPECT_NEAR (view.getDepth(), c.depth, 1e-5f) << c.pump << " " << c.rush;
        EXPECT_EQ (PumpView::captionFor (view.getDepth()), c.caption);
    }
}

TEST_F (Pump, RepaintsOnlyBeyondItsThresholds)
{
    PumpView view (*processor);
    auto& status = processor->status;
    status.currentStep = -1;
    status.pumpGain = 1.0f;
    // The first refresh sets the baseline, so the second has nothing to report.
    view.refresh();
    EXPECT_FALSE (view.refresh()) << "nothing moved";
    EXPECT_EQ (view.getPosition(), -1.0f) << "a standing transport has no position";

    const struct
    {
        const char* what;
        std::function<void()> change;
        bool repaints;
    } steps[] = {
        { "gain by 0.001", [&] { status.pumpGain = 0.999f; }, false },
        { "gain by 0.003 in all", [&] { status.pumpGain = 0.997f; }, true },
        { "transport starts at 20.5", [&] { status.currentStep = 4; status.pumpPosition = 20.5f; }, true },
        { "position by 0.04", [&] { status.pumpPosition = 20.54f; }, false },
        { "position by 0.06", [&] { status.pumpPosition = 20.56f; }, true },
        { "mask", [&] { status.pumpMask = 0x01010101u; }, true },
        { "depth", [&] { set ("pump", 0.3f); }, true },
    };
    // The steps run in order on one view and are measured against what was last painted. Gain
    // 0.999 stays under the threshold, but 0.997 is 0.003 from the drawn 1.0 and repaints.
    // Position 20.54 is 0.04 from 20.5 and does not repaint, while 20.56 is 0.06 away and does.
    // Mask and depth changes repaint here at once.
    for (auto& s : steps)
    {
        s.change();
        EXPECT_EQ (view.refresh(), s.repaints) << s.what;
    }
    // getPosition returns the position last read from the status.
    EXPECT_NEAR (view.getPosition(), 20.56f, 1e-6f);
}

TEST_F (Pump, ShowsTheBarThePlayerIsInAndTheGainMeter)
{
    // 200 x 80: inner 190 x 70, graph from x 9, 176 wide, 21..69; meter at x 190, 4 wide, 11..69.
    // The dot of step j has its box at (9 + j x 11 + 1, 63), 5 across.
    auto& status = processor->status;
    status.pumpMask = 0x00000001u; // a dip on step 0 only
    const struct
    {
        int step;
        float position, gain;
        bool dotOnFirstStep, meterFull;
    } cases[] = {
        { -1, 0.0f, 1.0f, true, true }, // stopped: steps 0..15
        { 3, 3.0f, 0.0f, true, false }, // first bar
        { 20, 20.0f, 1.0f, false, true }, // second bar: steps 16..31, no dip there
        { 50, 50.0f, 1.0f, false, true }, // bar 4 of a longer run: odd again
    };
    for (auto& c : cases)
    {
        status.currentStep = c.step;
        status.pumpPosition = c.position;
        status.pumpGain = c.gain;
        // The view is built after the status is set, so its first refresh paints from that state.
        PumpView view (*processor);
        view.setSize (200, 80);
        view.refresh();
        const auto image = tw::test::snapshot (view);
        // (12.5, 65.5) is the centre of step 0's dot box, 10..15 across and 63..68 down, per the
        // layout above.
        const auto dot = tw::test::pixelAt (image, 12.5f, 65.5f);
        EXPECT_EQ (tw::test::coloursNear (dot, palette::pumpBeat, 6), c.dotOnFirstStep) << c.position;
        // x 191.5 lies inside the 4-pixel meter at 190 and y 30 in its upper part. Gain 1 fills
        // that spot, while gain 0 leaves the faint grid colour.
        const auto meter = tw::test::pixelAt (image, 191.5f, 30.0f);
        EXPECT_TRUE (tw::test::colourNear (meter, c.meterFull ? palette::pumpCurve.brighter (0.3f) : palette::gridFaint, 3)) << c.position;
    }
}

// While it plays only the playhead and the meter move, and only their columns
// are repainted; every pixel that changes must lie in what was repainted.
TEST_F (Pump, RefreshRepaintsEveryChangedPixelAndLittleElse)
{
    PumpView view (*processor);
    view.setBounds (0, 0, 180, 90);
    auto& status = processor->status;
    set ("pump", 0.6f);
    status.currentStep = 2;
    status.pumpPosition = 2.0f;
    status.pumpGain = 0.8f;
    view.refresh();

    const struct
    {
        const char* what;
        std::function<void()> change;
        int largest; // the most pixels repainted; 16200 for all of it
    } steps[] = {
        { "playhead moves on", [&] { status.pumpPosition = 3.5f; }, 400 },
        { "meter falls", [&] { status.pumpGain = 0.4f; }, 400 },
        { "both", [&] { status.pumpPosition = 6.0f; status.pumpGain = 0.9f; }, 800 },
        { "next bar", [&] { status.pumpPosition = 17.0f; }, 16200 },
        { "transport stops", [&] { status.currentStep = -1; }, 16200 },
        { "depth", [&] { set ("pump", 0.2f); }, 16200 },
    };
    // Position 17 lies in the next 16-step bar, so the graph itself changes, as it does when the
    // transport stops or the depth moves.
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        const auto before = tw::test::snapshot (view);
        s.change();
        ASSERT_TRUE (view.refresh());
        const auto after = tw::test::snapshot (view);
        // compareImages counts changed pixels and those outside the recorded repaint areas; a
        // pixel that changed outside them means an area was missed.
        const auto changes = tw::test::compareImages (before, after, view.getLastRepaint());
        EXPECT_GT (changes.changed, 0);
        EXPECT_EQ (changes.outside, 0);
        int repainted = 0;
        // The bound applies to the summed rectangle areas, so overlapping rectangles count twice
        // against it.
        for (const auto& area : view.getLastRepaint())
            repainted += area.getWidth() * area.getHeight();
        EXPECT_LE (repainted, s.largest);
    }
}
