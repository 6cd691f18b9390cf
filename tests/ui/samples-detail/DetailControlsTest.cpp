/*
 * Tests the sample detail panel's fifteen controls through the DetailTest fixture: each test
 * installs a pool, opens the samples page with a sample selected, then drives a control directly
 * or with a MouseDriver. Results are read back from the processor's stored settings and analysis,
 * or from the controls' own state. Write cases copy one sample's settings, apply the expected edit
 * to the copy, act, then compare whole settings, so any extra field written by a control fails the
 * test. The undo case relies on waitForProcessorTicks letting the history settle before and after
 * the edits.
 */
#include "DetailFixture.h"

// The editor's fifteen controls: where they sit, what their wells read, what
// each one writes, and that an edit which changes nothing leaves no undo step.

namespace tw::test
{
TEST_F (DetailTest, ControlsSitInSixRowsRightOfTheWaveBox)
{
    openWithThreeHits();
    // Every bounds below is an absolute pixel value for this 1332 by 244 panel, so a layout change
    // must update the table, not just these two checks.
    ASSERT_EQ (detail->getWidth(), 1332);
    ASSERT_EQ (detail->getHeight(), 244);
    EXPECT_EQ (detail->getWaveBox(), juce::Rectangle<int> (boxX, boxY, boxW, boxH));

    // Controls start at 576 + 24 + 64 = 664; rows are 26 high from y 10, 8 apart;
    // controls sit 1 below a row's top, 2 shorter; lamps are 22 high, centred.
    struct Case
    {
        const char* name;
        juce::Component& control;
        juce::Rectangle<int> bounds;
    };
    // Row tops step by 26 + 8 = 34, so row six starts at 10 + 5 * 34 = 180. Its buttons sit at 181
    // and its lamps at 180 + (26 - 22) / 2 = 182.
    const Case cases[] = {
        { "level", detail->levelWell, { 664, 11, 110, 24 } },
        { "auto", detail->autoLamp, { 782, 12, 70, 22 } },
        { "weight", detail->weightWell, { 664, 45, 188, 24 } },
        { "semitones", detail->semitonesWell, { 664, 79, 70, 24 } },
        { "cents", detail->centsWell, { 742, 79, 70, 24 } },
        { "note", detail->noteButton, { 820, 79, 100, 24 } },
        { "clip", detail->clipWell, { 664, 113, 150, 24 } },
        { "low cut", detail->lowCutWell, { 822, 113, 150, 24 } },
        { "high cut", detail->highCutWell, { 980, 113, 150, 24 } },
        { "flat", detail->flatButton, { 664, 147, 60, 24 } },
        { "use", detail->useLamp, { 664, 182, 70, 22 } },
        { "tame", detail->tameLamp, { 742, 182, 76, 22 } },
        { "decay", detail->decayLamp, { 826, 182, 100, 22 } },
        { "play", detail->playButton, { 934, 181, 60, 24 } },
        { "section", detail->sectionButton, { 1002, 181, 150, 24 } },
    };
    for (const auto& c : cases)
    {
        // Streaming the case name tags each failure with the control that moved.
        EXPECT_EQ (c.control.getBounds(), c.bounds) << c.name;
        EXPECT_TRUE (c.control.isVisible()) << c.name;
    }
    // Readout and hint areas both end at x 1320, leaving 12 pixels of the 1332-wide panel on the
    // right.
    EXPECT_EQ (detail->getReadoutArea(), juce::Rectangle<int> (860, 10, 1320 - 860, 26));
    EXPECT_EQ (detail->getHintArea(), juce::Rectangle<int> (734, 146, 1320 - 734, 26));
}

TEST_F (DetailTest, WithoutASampleTheControlsHide)
{
    // An empty pool and page index -1 leave the page with no selected sample.
    installPool ({});
    openPage (-1);
    EXPECT_EQ (page->selectedSample, -1);
    for (auto* child : detail->getChildren())
        EXPECT_FALSE (child->isVisible());

    // and nothing is written or played
    const int plays = previewCount();
    detail->playSelected();
    detail->flattenEnvelope();
    detail->applySectionMenuResult (12, -1);
    EXPECT_EQ (previewCount(), plays);
    // No settings entry may be created for a sample that does not exist.
    EXPECT_TRUE (processor->getSampleSettings().empty());
}

TEST_F (DetailTest, WellsReadTheirValues)
{
    openWithThreeHits();
    struct Case
    {
        juce::Slider& well;
        double value;
        const char* text;
    };
    // The pitch wells sign positive values with + but show zero bare. Clip reads off at 0, low cut
    // at 20 and high cut at 20000. Weight is a fraction shown as a percent, 0.37 becoming 37 %.
    // The level rounds to one decimal, so -12.36 reads -12.4.
    const Case cases[] = {
        { detail->semitonesWell, -24, "-24 st" },       { detail->semitonesWell, 0, "0 st" },
        { detail->semitonesWell, 5, "+5 st" },          { detail->centsWell, -100, "-100 ct" },
        { detail->centsWell, 0, "0 ct" },               { detail->centsWell, 37, "+37 ct" },
        { detail->clipWell, 0, "clip off" },            { detail->clipWell, -0.5, "clip -0.5 dB" },
        { detail->clipWell, -24, "clip -24.0 dB" },     { detail->lowCutWell, 20, "low cut off" },
        { detail->lowCutWell, 150, "low cut 150 Hz" },  { detail->highCutWell, 20000, "high cut off" },
        { detail->highCutWell, 8000, "high cut 8.0 kHz" }, { detail->weightWell, 0.37, "37 %" },
        { detail->weightWell, 1, "100 %" },             { detail->levelWell, 3.04, "+3.0 dB" },
        { detail->levelWell, -12.36, "-12.4 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.well.getTextFromValue (c.value), juce::String (c.text)) << c.value;

    // The cut wells are skewed so that 200 Hz and 6 kHz sit at their middles.
    EXPECT_NEAR (detail->lowCutWell.valueToProportionOfLength (200.0), 0.5, 1e-6);
    EXPECT_NEAR (detail->highCutWell.valueToProportionOfLength (6000.0), 0.5, 1e-6);
    EXPECT_EQ (detail->levelWell.getMinimum(), -24.0);
    EXPECT_EQ (detail->levelWell.getMaximum(), 12.0);
    EXPECT_EQ (detail->clipWell.getInterval(), 0.5);
}

TEST_F (DetailTest, RefreshShowsTheStoredSettings)
{
    openWithThreeHits();
    // setSettings stores the fields first; selecting sample 1 afterwards makes the panel read them
    // in one refresh.
    setSettings (1,
                 [] (SampleSettings& s)
                 {
                     s.weight = 0.25f;
                     s.semis = -7;
                     s.cents = 12;
                     s.mute = true;
                     s.tame = true;
                     s.decay = false;
                     s.manualTrim = true;
                     s.trimDb = -4.5f;
                     s.clipDb = -6.0f;
                     s.lowCut = 300.0f;
                     s.highCut = 9000.0f;
                     s.note = 60;
                     s.section = 1;
                     s.role = tw::core::roleMainOpen;
                 });
    page->selectOnly (1);

    EXPECT_DOUBLE_EQ (detail->weightWell.getValue(), 0.25);
    EXPECT_DOUBLE_EQ (detail->semitonesWell.getValue(), -7.0);
    EXPECT_DOUBLE_EQ (detail->centsWell.getValue(), 12.0);
    // With manualTrim set, the level well shows the stored trimDb rather than the analysis
    // suggestion.
    EXPECT_NEAR (detail->levelWell.getValue(), -4.5, 1e-6);
    EXPECT_DOUBLE_EQ (detail->clipWell.getValue(), -6.0);
    EXPECT_NEAR (detail->lowCutWell.getValue(), 300.0, 1e-6);
    EXPECT_NEAR (detail->highCutWell.getValue(), 9000.0, 1e-6);
    // The auto lamp is unlit because the trim is manual. The use lamp is unlit because mute is
    // true: it reads the inverse of mute.
    EXPECT_FALSE (detail->autoLamp.getToggleState());
    EXPECT_FALSE (detail->useLamp.getToggleState());
    EXPECT_TRUE (detail->tameLamp.getToggleState());
    EXPECT_FALSE (detail->decayLamp.getToggleState());
    // The star marks a note set by hand; note 60 is named C3 here.
    EXPECT_EQ (detail->noteButton.getButtonText(), "C3 *");
    EXPECT_EQ (detail->sectionButton.getButtonText(), "open hat, main open");

    struct SectionCase
    {
        int section, role;
        const char* text;
    };
    // Role 0 adds no suffix, and section -1 reads the same as section 0.
    const SectionCase sections[] = { { -1, 0, "closed hat" }, { 0, 3, "closed hat, pedal" }, { 2, 0, "snare" } };
    for (const auto& c : sections)
    {
        // No reselect happens here, so the button text must follow setSettings on the selected
        // sample by itself.
        setSettings (1, [&c] (SampleSettings& s) { s.section = c.section; s.role = c.role; });
        EXPECT_EQ (detail->sectionButton.getButtonText(), juce::String (c.text));
    }

    // Without a hand-set note the button names the detected one, without the star.
    setSettings (1, [] (SampleSettings& s) { s.note = -1; });
    // With note -1 the button falls back to the analysis note, formatted by the same noteText
    // helper.
    EXPECT_EQ (detail->noteButton.getButtonText(),
               SamplesOverlay::noteText (processor->getSampleAnalysis (1).note));
}

TEST_F (DetailTest, EachControlWritesItsOneField)
{
    openWithThreeHits();
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::function<void (SampleSettings&)> expect;
    };
    // A synchronous notification runs the well's listener before set returns, so the check right
    // after sees the write.
    auto set = [] (juce::Slider& well, double value) { well.setValue (value, juce::sendNotificationSync); };
    // The click goes through the real mouse path at the control's centre, as a user's toggle
    // would.
    auto click = [] (juce::Component& c) { MouseDriver (c).click (c.getLocalBounds().getCentre().toFloat()); };
    Case cases[] = {
        { "level", [&] { set (detail->levelWell, -6.5); }, [] (SampleSettings& s) { s.trimDb = -6.5f; s.manualTrim = true; } },
        { "weight", [&] { set (detail->weightWell, 0.0); }, [] (SampleSettings& s) { s.weight = 0.0f; } },
        { "semitones", [&] { set (detail->semitonesWell, -24.0); }, [] (SampleSettings& s) { s.semis = -24; } },
        { "cents", [&] { set (detail->centsWell, 37.0); }, [] (SampleSettings& s) { s.cents = 37; } },
        { "clip", [&] { set (detail->clipWell, -3.5); }, [] (SampleSettings& s) { s.clipDb = -3.5f; } },
        { "low cut", [&] { set (detail->lowCutWell, 150.0); }, [] (SampleSettings& s) { s.lowCut = 150.0f; } },
        { "high cut", [&] { set (detail->highCutWell, 8000.0); }, [] (SampleSettings& s) { s.highCut = 8000.0f; } },
        { "use", [&] { click (detail->useLamp); }, [] (SampleSettings& s) { s.mute = true; } },
        { "tame", [&] { click (detail->tameLamp); }, [] (SampleSettings& s) { s.tame = true; } },
        { "decay", [&] { click (detail->decayLamp); }, [] (SampleSettings& s) { s.decay = false; } },
    };
    for (auto& c : cases)
    {
        // Cases run in order on the same sample, so each expectation starts from what the earlier
        // cases left. The level case also sets manualTrim, and each lamp click toggles whatever
        // state sample 0 held.
        auto expected = settings (0);
        const auto untouched = settings (1);
        c.expect (expected);
        c.act();
        EXPECT_TRUE (settings (0) == expected) << c.name;
        // Sample 1 is compared too, catching a control that writes to the wrong index.
        EXPECT_TRUE (settings (1) == untouched) << c.name << ": only the selected sample changes";
    }
}

TEST_F (DetailTest, TheAutoLampPutsTheTrimBackToTheSuggestion)
{
    openWithThreeHits();
    const float suggestion = processor->getSampleAnalysis (0).suggestDb;
    ASSERT_FALSE (settings (0).manualTrim);
    // The well shows the suggestion rounded to 0.1 dB; the 0.051 tolerance covers that rounding
    // plus float error.
    EXPECT_NEAR (detail->levelWell.getValue(), std::round (suggestion * 10.0) / 10.0, 0.051);
    EXPECT_TRUE (detail->autoLamp.getToggleState());

    // one step up makes the trim manual at the well's value
    const double stepped = detail->levelWell.getValue() + 0.1;
    detail->levelWell.setValue (stepped, juce::sendNotificationSync);
    EXPECT_TRUE (settings (0).manualTrim);
    EXPECT_NEAR (settings (0).trimDb, stepped, 1e-4);
    EXPECT_FALSE (detail->autoLamp.getToggleState());

    // Clicking auto clears manualTrim but leaves trimDb as it was. The well then jumps back to the
    // rounded suggestion.
    MouseDriver (detail->autoLamp).click (detail->autoLamp.getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (settings (0).manualTrim);
    EXPECT_NEAR (settings (0).trimDb, stepped, 1e-4) << "the stored trim is kept";
    EXPECT_TRUE (detail->autoLamp.getToggleState()) << "a click on auto always ends lit";
    EXPECT_NEAR (detail->levelWell.getValue(), std::round (suggestion * 10.0) / 10.0, 0.051);
}

TEST_F (DetailTest, AnEditThatChangesNothingTakesNoUndoStepButStillRefreshes)
{
    openWithThreeHits();
    ASSERT_TRUE (waitForProcessorTicks (*processor)); // the undo history takes its baseline
    ASSERT_FALSE (processor->canUndo());

    // Stale text proves a refresh happened, since a refresh rewrites the note button from the
    // settings.
    detail->noteButton.setButtonText ("stale");
    // The test expects each of these calls, on a freshly opened sample, to leave its settings as
    // they already are.
    detail->setWeight();
    detail->setInUse();
    detail->flattenEnvelope();
    detail->resetStart();
    detail->moveEnvelopePoint (0, { 0.0f, 1.0f });
    EXPECT_NE (detail->noteButton.getButtonText(), "stale") << "the panel refreshed";

    // Had any of them noted an edit, a host change right after would count as the user's.
    auto* width = processor->getParameterTree().getParameter ("width");
    ASSERT_NE (width, nullptr);
    // Flipping across 0.5 guarantees the width actually changes, whatever its current value.
    width->setValueNotifyingHost (width->getValue() > 0.5f ? 0.1f : 0.9f);
    ASSERT_TRUE (waitForProcessorTicks (*processor)); // the history has seen the change
    EXPECT_FALSE (processor->canUndo());

    // A real edit does take a step.
    detail->weightWell.setValue (0.5, juce::sendNotificationSync);
    // The history records the edit asynchronously, hence polling rather than an immediate check.
    EXPECT_TRUE (pumpUntil ([this] { return processor->canUndo(); }));
}

TEST_F (DetailTest, TheFlatButtonFollowsTheEnvelope)
{
    openWithThreeHits();
    // The flat button is enabled only while the envelope differs from the default EnvelopeCurve.
    EXPECT_FALSE (detail->flatButton.isEnabled()) << "a fresh sample";

    detail->moveEnvelopePoint (1, { 1.0f, 0.5f });
    EXPECT_TRUE (detail->flatButton.isEnabled()) << "a point below full level";

    MouseDriver (detail->flatButton).click (detail->flatButton.getLocalBounds().getCentre().toFloat());
    // Flattening restores exactly the default curve, points and bends alike.
    EXPECT_TRUE (settings (0).envelope == EnvelopeCurve());
    EXPECT_FALSE (detail->flatButton.isEnabled());

    detail->addEnvelopePoint ({ 0.5f, 1.0f });
    EXPECT_EQ (settings (0).envelope.count, 3);
    // Point count alone enables the button: three points at full level still differ from the
    // default.
    EXPECT_TRUE (detail->flatButton.isEnabled()) << "a third point, even at full level";
}

TEST_F (DetailTest, PlayAuditionsTheSelectedSample)
{
    // Sample 2 is selected, so previewIndex must report 2, not the first sample.
    openWithThreeHits (2);
    const int plays = previewCount();
    MouseDriver (detail->playButton).click (detail->playButton.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (previewCount(), plays + 1);
    EXPECT_EQ (previewIndex(), 2);
}
} // namespace tw::test

namespace tw::test
{
namespace
{
juce::String expectedDb (float db)
{
    const double a = std::round (db * 10.0) / 10.0;
    return (a > 0 ? "+" : a < 0 ? "" : " ") + juce::String (a == 0 ? 0.0 : a, 1) + " dB";
}
} // namespace

TEST_F (DetailTest, LevelReadoutTellsAutoManualUnreachableAndTamed)
{
    // A loud square, and a lone click: far too quiet for its peak to be levelled up to the others.
    auto click = makeBuffer (4800, [] (int f) { return f < 3 ? 0.9f : (f % 2 == 0 ? 0.0005f : -0.0005f); });
    // The click sits between two loud samples, so the level target comes from them and lies beyond
    // what its gain can reach.
    installPool ({ loudFromStart (4800), std::move (click), loudFromStart (4800, 0.2f) });
    openPage (0);

    const auto& loud = processor->getSampleAnalysis (0);
    ASSERT_FALSE (loud.cantReach);
    // An auto trim reads the suggestion with its sign.
    EXPECT_EQ (detail->levelReadout (0).text, "auto " + expectedDb (loud.suggestDb));
    EXPECT_EQ (detail->levelReadout (0).colour, juce::Colour (0xff4f4f54));

    const auto& clickAnalysis = processor->getSampleAnalysis (1);
    ASSERT_TRUE (clickAnalysis.cantReach);
    // The unreachable text takes the analysis gainDb at one decimal and adds a tamed part only
    // when tameDb is above zero.
    auto unreachable = "can't reach target (" + juce::String (clickAnalysis.gainDb, 1) + " dB)";
    if (clickAnalysis.tameDb > 0.0f)
        unreachable << ", tamed " << juce::String (clickAnalysis.tameDb, 1) << " dB";
    EXPECT_EQ (detail->levelReadout (1).text, unreachable);
    EXPECT_EQ (detail->levelReadout (1).colour, juce::Colour (0xff7a2a0a));

    setSettings (2, [] (SampleSettings& s) { s.manualTrim = true; s.trimDb = 2.0f; });
    // A manual trim reads just "manual", without the number.
    EXPECT_EQ (detail->levelReadout (2).text, "manual");

    // Taming the click: once its audio is remade, the readout says by how much.
    setSettings (1, [] (SampleSettings& s) { s.tame = true; });
    // Taming remakes the audio and its analysis later, so the test polls until tameDb turns
    // positive.
    ASSERT_TRUE (pumpUntil ([this] { return processor->getSampleAnalysis (1).tameDb > 0.0f; }));
    const auto& tamed = processor->getSampleAnalysis (1);
    EXPECT_TRUE (detail->levelReadout (1).text.endsWith (", tamed " + juce::String (tamed.tameDb, 1) + " dB"))
        << detail->levelReadout (1).text;

    // With Autolevel off every trim reads as manual.
    auto* autoLevel = processor->getParameterTree().getParameter ("autoLevel");
    // Turning the autoLevel parameter off makes even sample 0, whose trim is not manual, read as
    // manual.
    autoLevel->setValueNotifyingHost (0.0f);
    EXPECT_EQ (detail->levelReadout (0).text, "manual");
}
} // namespace tw::test
