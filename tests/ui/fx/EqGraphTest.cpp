/*
 * Tests EqGraph over a real processor at 48 kHz: its frequency and level scales, that its summed
 * curve is EqDynamics's own response, that the curve is redesigned only on band changes, handle
 * hit testing, mouse editing (drag, shift drag, wheel, double-click, alt-click), band menus, the
 * six-bell limit, snapshot colours, and that every parameter write sits inside a host gesture.
 * Parameters are set in plain units, then graph->tick() is called so the graph reads them before
 * anything is checked. Gestures are read from GestureRecorder's event strings such as "begin id",
 * "set id" and "end id".
 */
#include "ui/bench/UiBench.h"
#include "ui/bench/ParameterValues.h"

#include "core/TickwrenAudioProcessor.h"
#include "fx/EqDynamics.h"
#include "ui/pages/fx/EqGraph.h"

#include <cmath>
#include <map>

namespace
{
using tw::test::setPlain;
using tw::test::plain;

// A switch parameter counts as on when its plain value is above 0.5.
bool on (TickwrenAudioProcessor& p, const juce::String& id) { return plain (p, id) > 0.5f; }

// A graph of 800 x 400 over a real processor: the plot is (36, 10, 728, 368).
struct GraphFixture : ::testing::Test
{
    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<EqGraph> graph;
    // Every band index the graph reports as selected, in order.
    juce::Array<int> reported;

    // The graph is released before the processor is replaced because it was built over the old
    // one; table tests call SetUp again to start each case fresh. The closing tick draws the first
    // curve, so the refresh count starts at 1.
    void SetUp() override
    {
        graph.reset();
        processor = tw::test::makeProcessor (48000.0);
        graph = std::make_unique<EqGraph> (*processor);
        graph->setBounds (0, 0, 800, 400);
        graph->onBandSelected = [this] (int band) { reported.add (band); };
        graph->tick();
    }

    // The band handle's position on screen, in the graph's coordinates.
    juce::Point<float> handle (int band) const { return graph->handlePosition (band); }
};

// The plot area the fixture's 800 x 400 bounds give, used by every worked number below.
constexpr float plotX = 36.0f, plotW = 728.0f, plotY = 10.0f, plotH = 368.0f;
} // namespace

TEST_F (GraphFixture, CoordinateMapsFollowTheLogAndDecibelScales)
{
    EXPECT_EQ (graph->plotArea, juce::Rectangle<float> (plotX, plotY, plotW, plotH));

    struct Case
    {
        float frequency, x;
    };
    // Frequency to x is logarithmic over three decades: x = plotX + plotW * log(f / 20) /
    // log(1000); 2000 Hz is 100 times 20 Hz, two of the three decades.
    const Case frequencies[] = {
        { 20.0f, plotX },
        { 20000.0f, plotX + plotW },
        { 2000.0f, plotX + plotW * 2.0f / 3.0f },          // two of the three decades
        { 20.0f * std::sqrt (1000.0f), plotX + plotW / 2 }, // the middle of the axis
    };
    for (const auto& c : frequencies)
    {
        EXPECT_NEAR (graph->xAtFrequency (c.frequency), c.x, 1.0e-3f) << c.frequency;
        // The inverse map must return the frequency within one part in ten thousand.
        EXPECT_NEAR (graph->frequencyAtX (c.x), c.frequency, c.frequency * 1.0e-4f) << c.x;
    }
    EXPECT_FLOAT_EQ (graph->frequencyAtX (0.0f), 20.0f);    // left of the plot: clamped
    EXPECT_FLOAT_EQ (graph->frequencyAtX (900.0f), 20000.0f); // right of it

    struct Level
    {
        float db, y;
    };
    // Level to y is linear: y = centre - dB / 24 * plotH / 2, so 12 dB sits a quarter of the
    // height above the centre.
    const float centre = plotY + plotH / 2;
    const Level levels[] = {
        { 0.0f, centre },
        { 24.0f, plotY },
        { -24.0f, plotY + plotH },
        { 12.0f, centre - plotH / 4 },
    };
    for (const auto& l : levels)
    {
        EXPECT_NEAR (graph->yAtDb (l.db), l.y, 1.0e-3f) << l.db;
        EXPECT_NEAR (graph->dbAtY (l.y), l.db, 1.0e-3f) << l.y;
    }
    // Beyond the axis the curve may overshoot by a tenth of the half height, no more.
    EXPECT_NEAR (graph->yAtDb (30.0f), centre - 1.1f * plotH / 2, 1.0e-3f);
    EXPECT_NEAR (graph->yAtDb (-60.0f), centre + 1.1f * plotH / 2, 1.0e-3f);
}

// The drawn curve is the engine's own response: an EqDynamics designed here
// from the settings the test made must give the same line, point for point.
TEST_F (GraphFixture, CurveMatchesTheEnginesResponseAtATableOfSettings)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
    };
    // Each case names only the parameters it changes; everything else stays at its default.
    const Case cases[] = {
        { "flat", {} },
        { "mid boost", { { "midFreq", 1000.0f }, { "midGain", 6.0f }, { "midQ", 2.0f } } },
        { "shelves", { { "lowShelfGain", -9.0f }, { "highShelfGain", 12.0f }, { "highShelfFreq", 5000.0f } } },
        { "low cut 48", { { "lowCutOn", 1.0f }, { "lowCut", 200.0f }, { "lowCutSlope", 5.0f }, { "lowCutQ", 2.0f } } },
        { "high cut and a bell",
          { { "highCutOn", 1.0f }, { "highCut", 6000.0f }, { "bell4On", 1.0f }, { "bell4Freq", 300.0f }, { "bell4Gain", -12.0f } } },
        { "equaliser off", { { "eqOn", 0.0f }, { "midGain", 6.0f } } },
    };

    for (const auto& c : cases)
    {
        // A fresh processor and graph per case, so one case's settings never carry into the next.
        SetUp();
        for (const auto& [id, value] : c.values)
            setPlain (*processor, id, value);
        graph->tick();

        // The expected settings, from what the parameters now hold.
        EqSettings expected;
        // Fills one expected band from the parameters as they now are; cuts pass no gain id and
        // get 0 dB, bands without a slope id get 12 dB/oct.
        const auto band = [&] (int index, const char* onId, const char* f, const char* g, const char* q, const char* s)
        {
            auto& b = expected.bands[(size_t)index];
            b.on = on (*processor, onId);
            b.freq = plain (*processor, f);
            b.gain = g != nullptr ? plain (*processor, g) : 0.0f;
            b.q = plain (*processor, q);
            const int slopes[] = { 6, 12, 18, 24, 36, 48 };
            // The slope parameter is a choice index 0..5; index 5, as in the low cut case, means
            // 48 dB/oct.
            b.slope = s != nullptr ? slopes[juce::roundToInt (plain (*processor, s))] : 12;
        };
        band (0, "lowCutOn", "lowCut", nullptr, "lowCutQ", "lowCutSlope");
        band (1, "lowShelfOn", "lowShelfFreq", "lowShelfGain", "lowShelfQ", nullptr);
        band (2, "midOn", "midFreq", "midGain", "midQ", nullptr);
        band (3, "highShelfOn", "highShelfFreq", "highShelfGain", "highShelfQ", nullptr);
        band (4, "highCutOn", "highCut", nullptr, "highCutQ", "highCutSlope");
        // Bells 2 to 7 fill bands 5 to 10 (3 + n).
        for (int n = 2; n <= 7; ++n)
        {
            const auto base = "bell" + juce::String (n);
            // The temporary strings live until the end of the call, so the raw pointers stay valid
            // while band reads them.
            band (3 + n, (base + "On").toRawUTF8(), (base + "Freq").toRawUTF8(), (base + "Gain").toRawUTF8(),
                  (base + "Q").toRawUTF8(), nullptr);
        }
        expected.eqOn = true; // the curve is drawn even while the equaliser is off

        EqDynamics reference;
        reference.prepare (48000.0);
        float l = 0.0f, r = 0.0f;
        // One silent sample is run through the reference with the expected settings before its
        // response is read.
        reference.processPreview (&l, &r, 1, expected);

        int points = 0;
        float largest = 0.0f;
        // Each drawn point's x gives its frequency; its y must match the reference's level at that
        // frequency, clamped like the graph's scale.
        for (juce::Path::Iterator it (graph->getSumPath()); it.next();)
        {
            const float f = 20.0f * std::pow (1000.0f, (it.x1 - plotX) / plotW);
            const float db = (float)reference.responseDb (f);
            const float y = plotY + plotH / 2 - juce::jlimit (-1.1f, 1.1f, db / 24.0f) * plotH / 2;
            EXPECT_NEAR (it.y1, y, 0.05f) << c.name << " at " << f << " Hz";
            largest = juce::jmax (largest, std::abs (db));
            ++points;
        }
        // 728 / 2 + 1 = 365 points, one every two pixels including both ends.
        EXPECT_EQ (points, 728 / 2 + 1) << c.name; // one point every two pixels
        // The flat case must read exactly 0 dB everywhere; every other case must move the curve by
        // more than 1 dB somewhere, so settings that did not take effect are caught.
        if (c.values.empty())
            EXPECT_EQ (largest, 0.0f);
        else
            EXPECT_GT (largest, 1.0f) << c.name;
    }
}

TEST_F (GraphFixture, CurveIsRedesignedOnlyWhenABandSettingChanges)
{
    // getCurveRefreshCount counts redesigns; SetUp's tick made the first.
    const int first = graph->getCurveRefreshCount();
    EXPECT_EQ (first, 1); // the first tick always draws
    graph->tick();
    setPlain (*processor, "clipDrive", 6.0f); // not a band setting
    graph->tick();
    EXPECT_EQ (graph->getCurveRefreshCount(), first);

    setPlain (*processor, "midGain", 3.0f);
    graph->tick();
    // A second tick with nothing new changed must not redesign again.
    graph->tick();
    EXPECT_EQ (graph->getCurveRefreshCount(), first + 1);

    // Switching the whole equaliser off counts as a band setting and redesigns.
    setPlain (*processor, "eqOn", 0.0f);
    graph->tick();
    EXPECT_EQ (graph->getCurveRefreshCount(), first + 2);
}

TEST_F (GraphFixture, HandlesSitOnTheirValuesAndCutsOnTheirOwnCurve)
{
    setPlain (*processor, "midFreq", 1000.0f);
    setPlain (*processor, "midGain", 6.0f);
    setPlain (*processor, "lowCut", 20.0f);
    graph->tick();
    const float midF = plain (*processor, "midFreq"), midG = plain (*processor, "midGain");
    // The mid handle sits at its frequency on the log axis and at its gain on the level axis.
    EXPECT_NEAR (handle (2).x, plotX + plotW * std::log (midF / 20.0f) / std::log (1000.0f), 1.0e-3f);
    EXPECT_NEAR (handle (2).y, plotY + plotH / 2 - midG / 24.0f * plotH / 2, 1.0e-3f);
    EXPECT_NEAR (handle (0).x, plotX, 1.0e-3f); // 20 Hz: the left edge
    // Hit radius: 5 px right and down is about 7.1 px away and hits; 10 px each way is about 14.1
    // px and misses.
    EXPECT_EQ (graph->bandAt (handle (2) + juce::Point<float> (5.0f, 5.0f)), 2);
    EXPECT_EQ (graph->bandAt (handle (2) + juce::Point<float> (10.0f, 10.0f)), -1); // 14 px away
}

TEST_F (GraphFixture, DraggingAHandleMovesFrequencyAndGainInsidePairedGestures)
{
    // The recorder is attached before any press so it sees every write of the drag.
    tw::test::GestureRecorder recorder (*processor);
    tw::test::MouseDriver mouse (*graph);
    const auto start = handle (2);
    mouse.press (start);
    mouse.drag (start + juce::Point<float> (60.0f, -46.0f));
    mouse.drag (start + juce::Point<float> (100.0f, -92.0f));
    mouse.release (start + juce::Point<float> (100.0f, -92.0f));

    // The final frequency follows the final x; 92 px up is 92 / 184 * 24 = 12 dB of gain.
    const float expectedF = 20.0f * std::pow (1000.0f, (start.x + 100.0f - plotX) / plotW);
    EXPECT_NEAR (plain (*processor, "midFreq"), expectedF, expectedF * 0.01f);
    EXPECT_NEAR (plain (*processor, "midGain"), 92.0f / (plotH / 2) * 24.0f, 0.051f);
    EXPECT_TRUE (recorder.gesturesPaired());
    EXPECT_EQ (recorder.eventsFor ("midFreq")[0], "begin midFreq");
    EXPECT_EQ (recorder.eventsFor ("midGain").strings.getLast(), "end midGain");
    // Releasing clears the dragged band.
    EXPECT_EQ (graph->draggedBand, -1);
}

TEST_F (GraphFixture, AGraphGoingMidDragEndsTheDragsGestures)
{
    tw::test::GestureRecorder recorder (*processor);
    {
        // The driver goes out of scope without a release, so the drag is still open.
        tw::test::MouseDriver mouse (*graph);
        const auto start = handle (4); // the high cut: frequency and quality
        mouse.press (start);
        mouse.drag (start + juce::Point<float> (-40.0f, -30.0f));
    }
    // Still dragging, with begins not yet matched by ends.
    ASSERT_GE (graph->draggedBand, 0);
    EXPECT_FALSE (recorder.gesturesPaired());

    graph.reset(); // the page closes under the held mouse
    EXPECT_TRUE (recorder.gesturesPaired()) << recorder.events.joinIntoString (", ").toStdString();
    EXPECT_EQ (recorder.eventsFor ("highCut").strings.getLast(), "end highCut");
    EXPECT_EQ (recorder.eventsFor ("highCutQ").strings.getLast(), "end highCutQ");
}

// With shift held, 92 px up moves only 23 px worth: 23 / 184 * 24 = 3 dB.
TEST_F (GraphFixture, ShiftDragMovesAQuarterAsFar)
{
    tw::test::MouseDriver mouse (*graph);
    const auto start = handle (2);
    mouse.press (start, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    mouse.drag (start + juce::Point<float> (0.0f, -92.0f));
    mouse.release (start + juce::Point<float> (0.0f, -92.0f));
    EXPECT_NEAR (plain (*processor, "midGain"), 23.0f / (plotH / 2) * 24.0f, 0.051f);
}

TEST_F (GraphFixture, DraggingTheLowCutUpRaisesItsQualityTenfoldPer20Db)
{
    setPlain (*processor, "lowCut", 200.0f);
    graph->tick();
    const float q0 = plain (*processor, "lowCutQ");
    tw::test::MouseDriver mouse (*graph);
    const auto start = handle (0);
    // 10 / 24 * 184, about 76.7 px; the drag uses 77 px, so the move is about 10.04 dB.
    const float tenDb = 10.0f / 24.0f * plotH / 2; // pixels for 10 dB
    mouse.press (start);
    EXPECT_TRUE (on (*processor, "lowCutOn")); // grabbing switches the cut on
    mouse.drag (start + juce::Point<float> (0.0f, -std::round (tenDb)));
    mouse.release (start + juce::Point<float> (0.0f, -std::round (tenDb)));
    const float movedDb = std::round (tenDb) / (plotH / 2) * 24.0f;
    // Quality scales by 10^(dB / 20): about 10.04 dB up multiplies it by about 3.18.
    EXPECT_NEAR (plain (*processor, "lowCutQ"), q0 * std::pow (10.0f, movedDb / 20.0f), 0.02f);
    EXPECT_NEAR (plain (*processor, "lowCut"), 200.0f, 2.0f); // no sideways move
}

TEST_F (GraphFixture, WheelScalesTheQualityOfTheBandUnderTheMouse)
{
    tw::test::GestureRecorder recorder (*processor);
    tw::test::MouseDriver mouse (*graph);
    const float q0 = plain (*processor, "highShelfQ");
    // Half a wheel step multiplies the quality by exp(0.4), about 1.49, and selects that band.
    mouse.wheel (handle (3), 0.5f);
    EXPECT_NEAR (plain (*processor, "highShelfQ"), q0 * std::exp (0.4f), 0.01f);
    EXPECT_EQ (graph->selectedBand, 3);
    // One write inside its own begin and end, three events.
    EXPECT_EQ (recorder.eventsFor ("highShelfQ").size(), 3);
    EXPECT_TRUE (recorder.gesturesPaired());
}

TEST_F (GraphFixture, DoubleClicksToggleMainBandsAndAddOrRemoveBells)
{
    tw::test::MouseDriver mouse (*graph);
    mouse.doubleClick (handle (1));
    EXPECT_FALSE (on (*processor, "lowShelfOn"));

    // Empty plot: a bell where the click was, its gain limited to 18 dB.
    const juce::Point<float> spot (plotX + plotW / 2, plotY + 20.0f);
    // The middle of the axis is 20 * sqrt(1000), about 632.5 Hz; 20 px below the top is (184 - 20)
    // / 184 * 24, about 21.4 dB, clamped to 18 dB.
    mouse.doubleClick (spot);
    EXPECT_TRUE (on (*processor, "bell2On"));
    EXPECT_NEAR (plain (*processor, "bell2Freq"), 632.5f, 7.0f);
    EXPECT_NEAR (plain (*processor, "bell2Gain"), 18.0f, 1.0e-4f);
    // Bell 2 is band 5.
    EXPECT_EQ (graph->selectedBand, 5);
    EXPECT_EQ (reported.getLast(), 5);

    // Removing the selected bell falls back to the mid band.
    mouse.doubleClick (handle (5));
    EXPECT_FALSE (on (*processor, "bell2On"));
    EXPECT_NEAR (plain (*processor, "bell2Gain"), 0.0f, 1.0e-4f);
    EXPECT_EQ (graph->selectedBand, 2);
    EXPECT_EQ (reported.getLast(), 2);
}

TEST_F (GraphFixture, BellsStopAtSix)
{
    // Each addBell with a negative frequency returns the next bell band, 5 to 10.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (graph->addBell (-1.0f, 0.0f), 5 + i);
    EXPECT_EQ (graph->countBellsOn(), 6);
    // A seventh bell is refused with -1.
    EXPECT_EQ (graph->addBell (-1.0f, 0.0f), -1);
    // Default place: each bell's own default frequency.
    EXPECT_NEAR (plain (*processor, "bell5Freq"), 5000.0f, 1.0f);

    // With all six bells on, the empty plot menu's add item is shown disabled.
    const auto menu = graph->buildEmptyPlotMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "Add a bell here");
    EXPECT_FALSE (it.getItem().isEnabled);

    tw::test::MouseDriver mouse (*graph);
    // A double-click on the empty plot adds nothing either.
    mouse.doubleClick ({ plotX + 30.0f, plotY + plotH - 30.0f });
    EXPECT_EQ (graph->countBellsOn(), 6);
}

TEST_F (GraphFixture, BandMenusOfferWhatTheBandHas)
{
    // Slope choice 3 is 24 dB/oct, the item expected ticked below.
    setPlain (*processor, "lowCutSlope", 3.0f);
    struct Item
    {
        juce::String text;
        int id;
        bool ticked;
    };
    // Flattens a menu, submenus included, into text, id and tick state per item.
    const auto walk = [] (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            items.push_back ({ it.getItem().text, it.getItem().itemID, it.getItem().isTicked });
        return items;
    };

    const auto cut = walk (graph->buildBandMenu (0));
    ASSERT_EQ (cut.size(), 10u); // header, On, Slope, its six choices, Reset
    EXPECT_EQ (cut[0].text, "1 low cut");
    EXPECT_EQ (cut[1].text, "On");
    EXPECT_FALSE (cut[1].ticked);
    EXPECT_EQ (cut[2].text, "Slope");
    EXPECT_EQ (cut[3].text, "6 dB/oct");
    EXPECT_EQ (cut[6].text, "24 dB/oct");
    EXPECT_TRUE (cut[6].ticked);
    // Slope items have ids 10 plus the choice index: 24 dB/oct, index 3, is 13.
    EXPECT_EQ (cut[6].id, 13);
    EXPECT_EQ (cut[9].text, "Reset this band");

    const auto mid = walk (graph->buildBandMenu (2));
    // The mid band offers only its header, its switch and reset.
    ASSERT_EQ (mid.size(), 3u);
    EXPECT_EQ (mid[0].text, "3 mid");
    EXPECT_TRUE (mid[1].ticked);

    // Bell 2 is switched on so band 5 has a menu to build.
    graph->addBell (1000.0f, 3.0f);
    const auto bell = walk (graph->buildBandMenu (5));
    ASSERT_EQ (bell.size(), 3u);
    EXPECT_EQ (bell[0].text, "6 bell");
    EXPECT_EQ (bell[1].text, "Remove this bell");
    EXPECT_EQ (bell[1].id, 3);

    tw::test::GestureRecorder recorder (*processor);
    // Id 15 selects choice 5, 48 dB/oct.
    graph->applyBandMenuResult (0, 15);
    EXPECT_EQ (plain (*processor, "lowCutSlope"), 5.0f);
    // Id 3 on a bell's menu removes that bell.
    graph->applyBandMenuResult (5, 3);
    EXPECT_FALSE (on (*processor, "bell2On"));
    // Id 1 on a main band's menu toggles its switch.
    graph->applyBandMenuResult (2, 1);
    EXPECT_FALSE (on (*processor, "midOn"));
    graph->applyBandMenuResult (2, 0); // dismissed
    EXPECT_FALSE (on (*processor, "midOn"));
    EXPECT_TRUE (recorder.gesturesPaired());
}

TEST_F (GraphFixture, AltClickResetsTheBandButLeavesItsSwitch)
{
    // Gain and quality are moved off their defaults so the reset has something to undo.
    setPlain (*processor, "midGain", 9.0f);
    setPlain (*processor, "midQ", 4.0f);
    graph->tick();
    tw::test::MouseDriver mouse (*graph);
    mouse.click (handle (2), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    // Alt-click returns gain to 0 dB and quality to 1 but leaves the band's switch on.
    EXPECT_NEAR (plain (*processor, "midGain"), 0.0f, 1.0e-4f);
    EXPECT_NEAR (plain (*processor, "midQ"), 1.0f, 1.0e-3f);
    EXPECT_TRUE (on (*processor, "midOn"));
}

TEST_F (GraphFixture, SnapshotShowsTheCurveAndTheBypassNote)
{
    setPlain (*processor, "midFreq", 1000.0f);
    setPlain (*processor, "midGain", 12.0f);
    graph->tick();
    auto image = tw::test::snapshot (*graph);
    // Amber stroke of the summed curve at 1 kHz, 12 dB up; the mid handle sits there too,
    // so look half-way between the handle and the plot's left end instead.
    const float x = graph->xAtFrequency (400.0f);
    int amberRows = 0;
    // Counts the rows in that column whose pixel is near amber, within 40 per channel.
    for (int y = (int)plotY; y < (int)(plotY + plotH); ++y)
        if (tw::test::coloursNear (tw::test::pixelAt (image, x, (float)y), juce::Colour (0xfff2b33d), 40))
            ++amberRows;
    EXPECT_GT (amberRows, 0);
    // The background is the dark screen.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, 20.0f, 200.0f), juce::Colour (0xff1c1d20), 6));

    // With the equaliser off the curve is drawn grey, so no amber row remains.
    setPlain (*processor, "eqOn", 0.0f);
    graph->tick();
    image = tw::test::snapshot (*graph);
    amberRows = 0;
    for (int y = (int)plotY; y < (int)(plotY + plotH); ++y)
        if (tw::test::coloursNear (tw::test::pixelAt (image, x, (float)y), juce::Colour (0xfff2b33d), 40))
            ++amberRows;
    EXPECT_EQ (amberRows, 0); // grey while bypassed
}

namespace
{
/** True when every value the recorder saw written came inside an open
    begin/end pair of its own parameter. */
::testing::AssertionResult everyWriteInsideAGesture (const tw::test::GestureRecorder& recorder)
{
    // Which parameters have an open gesture; an id never begun reads as closed, so its write
    // fails.
    std::map<juce::String, bool> open;
    for (const auto& e : recorder.events)
    {
        // The parameter id is the text after the first space.
        const auto id = e.fromFirstOccurrenceOf (" ", false, false);
        if (e.startsWith ("begin "))
            open[id] = true;
        else if (e.startsWith ("end "))
            open[id] = false;
        else if (!open[id])
            return ::testing::AssertionFailure() << "\"" << e << "\" outside a gesture in: "
                                                 << recorder.events.joinIntoString (", ");
    }
    return ::testing::AssertionSuccess();
}
} // namespace

// A double-click is a press, a release, a second press that counts two clicks
// and its release: the band switches once, whether the first press found it
// off (the cuts at their defaults) or on, and every write is a host gesture.
TEST_F (GraphFixture, ADoubleClickSwitchesABandOnceInsideGestures)
{
    struct Case
    {
        int band;
        const char* onId;
        bool onBefore;
    };
    // Both cuts start off at their defaults; the low shelf and mid start on.
    const Case cases[] = {
        { 0, "lowCutOn", false },
        { 4, "highCutOn", false },
        { 1, "lowShelfOn", true },
        { 2, "midOn", true },
    };
    for (const auto& c : cases)
    {
        // A fresh processor per case, so each starts from its defaults.
        SetUp();
        SCOPED_TRACE (c.onId);
        ASSERT_EQ (on (*processor, c.onId), c.onBefore);

        tw::test::GestureRecorder recorder (*processor);
        tw::test::MouseDriver mouse (*graph);
        mouse.doubleClick (handle (c.band));

        EXPECT_EQ (on (*processor, c.onId), !c.onBefore);
        // The band's switch sees exactly one begin, one write and one end, so the two presses
        // switch it once, not twice.
        EXPECT_EQ (recorder.eventsFor (c.onId).joinIntoString (", "),
                   juce::String ("begin ") + c.onId + ", set " + c.onId + ", end " + c.onId);
        EXPECT_TRUE (everyWriteInsideAGesture (recorder));
        EXPECT_TRUE (recorder.gesturesPaired());
        EXPECT_EQ (graph->draggedBand, -1);

        // A second double-click switches it back, once again.
        mouse.doubleClick (handle (c.band));
        EXPECT_EQ (on (*processor, c.onId), c.onBefore);
        // Two double-clicks, six events: two complete gestures.
        EXPECT_EQ (recorder.eventsFor (c.onId).size(), 6);
        EXPECT_TRUE (everyWriteInsideAGesture (recorder));
    }
}

// Grabbing an off cut to drag it switches it on, in a gesture of its own.
TEST_F (GraphFixture, GrabbingAnOffCutSwitchesItOnInsideAGesture)
{
    tw::test::GestureRecorder recorder (*processor);
    tw::test::MouseDriver mouse (*graph);
    // The high cut handle, with its switch at its default.
    const auto start = handle (4);
    mouse.press (start);
    mouse.drag (start + juce::Point<float> (-40.0f, 0.0f));
    mouse.release (start + juce::Point<float> (-40.0f, 0.0f));
    EXPECT_TRUE (on (*processor, "highCutOn"));
    EXPECT_LT (plain (*processor, "highCut"), 12000.0f);
    // The switch-on and the frequency writes each fall inside their own begin and end.
    EXPECT_TRUE (everyWriteInsideAGesture (recorder));
    EXPECT_TRUE (recorder.gesturesPaired());
}
