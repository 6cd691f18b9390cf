// The options menu walked without showing it: every row in order with its
// id, text, tick and enabled flag, the sub-menus, and the parameter items run
// by hand (they act at once) with the parameters checked afterwards.

#include "ui/bench/MainViewFixture.h"
#include "ui/interaction/MenuWalk.h"

#include "core/UiSettings.h"

using namespace viewtest;

namespace
{
using OptionsMenu = MainViewFixture;
} // namespace

// Separators appear as "-" and rows with sub-menus are listed by their text only; the sub-menus
// are checked at 491.
TEST_F (OptionsMenu, TopLevelRowsInOrder)
{
    const auto menu = view->makeOptionsMenu();
    EXPECT_EQ (menutest::textsOf (menu),
               juce::StringArray ({ "About Skitterly", "-", "Incoming MIDI notes", "MIDI gate (notes play the pattern)",
                                    "Editing the main screen pauses the pattern sequence",
                                    "Allow an empty sample pool (else the factory kit comes back)",
                                    "Drag the samples page's value bars up and down (else sideways)", "Show tooltips",
                                    "-", "Pitch algorithm", "Clipper quality", "High smoother (the smooth knob)", "-",
                                    "Fills: ratchets, the snare", "Glitches on the snare too", "-", "Window size" }));
    const auto rows = menutest::rowsOf (menu);
    // About is a plain item with id 3; it acts through handleOptionsMenuResult, as the test at 694
    // shows.
    EXPECT_EQ (rows[0].id, 3);
    EXPECT_FALSE (rows[0].custom);
    // The ids are listed in menu order: edit pauses 11, empty pool 13, vertical drag 14, tooltips
    // 16, snare glitches 15.
    const int customIds[] = { 11, 13, 14, 16, 15 };
    for (int id : customIds)
        EXPECT_TRUE (menutest::rowWithId (menu, id).custom) << id;
    for (const char* sub :
         { "Incoming MIDI notes", "MIDI gate (notes play the pattern)", "Pitch algorithm", "Clipper quality",
           "High smoother (the smooth knob)", "Fills: ratchets, the snare", "Window size" })
        EXPECT_NE (menutest::subMenu (menu, sub), nullptr) << sub;
}

TEST_F (OptionsMenu, IncomingNotesListTheControlNotesByName)
{
    const auto menu = view->makeOptionsMenu();
    const auto* notes = menutest::subMenu (menu, "Incoming MIDI notes");
    ASSERT_NE (notes, nullptr);
    EXPECT_EQ (menutest::textsOf (*notes),
               juce::StringArray ({ "Notes control Skitterly", "-", "C1 (36): roll", "C#1 (37): mutate",
                                    "D1 (38): style Any", "D#1 (39): style Break", "E1 (40): style Oakland",
                                    "F1 (41): style Strut", "F#1 (42): style Pocket", "G1 (43): style Shuffle",
                                    "G#1 (44): style Psy", "A1 (45): a fill",
                                    "A#1 (46): save (the first empty slot; held with a slot note: that slot)",
                                    "B1 (47): the next style (all of them, Disco to Hip-hop too)",
                                    "C2 (48): to D#3 (63): slots 1 to 16", "-", "Slot notes recall slots" }));
    // Every informational row in the note list has id -1 and is disabled; only the two toggles at
    // ids 10 and 12 can be clicked.
    for (const auto& row : menutest::rowsOf (*notes))
        if (!row.separator && !row.custom)
        {
            EXPECT_EQ (row.id, -1) << row.text;
            EXPECT_FALSE (row.enabled) << row.text;
        }
    EXPECT_TRUE (menutest::rowWithId (*notes, 10).custom);
    EXPECT_TRUE (menutest::rowWithId (*notes, 12).custom);

    // The toggles flip their parameters inside the still open menu.
    const bool before = value ("midiControl") > 0.5f;
    // The tick is read through the item's isTicked at the moment of the call, so after runItem the
    // still-open menu shows the new state without being rebuilt.
    EXPECT_EQ (menutest::tickedNow (*notes, 10), before);
    ASSERT_TRUE (menutest::runItem (*notes, 10));
    EXPECT_EQ (value ("midiControl") > 0.5f, !before);
    EXPECT_EQ (menutest::tickedNow (*notes, 10), !before);
}

TEST_F (OptionsMenu, ChoiceItemsMoveTheRadioMarkAtOnce)
{
    struct Case
    {
        const char* submenu;
        const char* id;
        int firstItem;
        juce::StringArray texts;
    };
    // Each choice's id is firstItem plus its index. For example, Clipper quality's High is 43 + 1
    // = 44 and sets clipHq to 1.
    const Case cases[] = {
        { "MIDI gate (notes play the pattern)",
          "gateMode",
          20,
          { "Off: the pattern follows the host", "Retrigger: a note starts it from the first step",
            "Sync: a note lets it play, in time with the host" } },
        { "Clipper quality",
          "clipHq",
          43,
          { "Standard: anti-aliased (ADAA), the lightest", "High: also at 4x, for heavy drive on bright hats" } },
        { "Pitch algorithm",
          "pitchMode",
          60,
          { "Tape: pitch and length together, like a sampler",
            "Keep length: pitch only, the hit keeps its length and level",
            "Bright: for hats, keeps their top end and level, even far up",
            "Granular: small grains, the hit's shape kept; grainy far out",
            "Transient: the stick's attack as it was, the ring pitched",
            "Frequency shift: every partial moved by the same Hz: metallic, clangy",
            "Noise resynthesis: the hat rebuilt as noise: smooth, airy, no phasing" } },
    };
    // A single recorder spans all three sub-menus, so the pairing check at 572 covers every choice
    // run below.
    tw::test::GestureRecorder recorder (*processor);
    for (const auto& c : cases)
    {
        const auto menu = view->makeOptionsMenu();
        const auto* sub = menutest::subMenu (menu, c.submenu);
        ASSERT_NE (sub, nullptr) << c.submenu;
        EXPECT_EQ (menutest::textsOf (*sub), c.texts);
        // Counting down from the last choice leaves every parameter on its first option (index 0)
        // when the loop ends.
        for (int index = c.texts.size() - 1; index >= 0; --index)
        {
            ASSERT_TRUE (menutest::runItem (*sub, c.firstItem + index));
            EXPECT_EQ (juce::roundToInt (value (c.id)), index) << c.id;
            // After each run exactly one item in the sub-menu is ticked, the one just chosen, and
            // the previous mark is cleared.
            for (int other = 0; other < c.texts.size(); ++other)
                EXPECT_EQ (menutest::tickedNow (*sub, c.firstItem + other), other == index) << c.id;
        }
    }
    // Every gesture begun by a choice item was also ended.
    EXPECT_TRUE (recorder.gesturesPaired());
}

TEST_F (OptionsMenu, TogglesOfTheMainMenuAndItsSubMenus)
{
    struct Case
    {
        const char* submenu; // null: the top level
        int item;
        const char* id;
    };
    const Case cases[] = { { nullptr, 11, "editPauses" },
                           { nullptr, 13, "emptyPool" },
                           { nullptr, 15, "snareGlitches" },
                           { "High smoother (the smooth knob)", 70, "smoothBand" },
                           { "High smoother (the smooth knob)", 71, "smoothAttack" },
                           { "High smoother (the smooth knob)", 72, "smoothResonance" },
                           { "High smoother (the smooth knob)", 73, "smoothSnare" },
                           { "Fills: ratchets, the snare", 80, "snareFills" },
                           { "Fills: ratchets, the snare", 82, "snareFillRatchets" } };
    for (const auto& c : cases)
    {
        const auto menu = view->makeOptionsMenu();
        // A null sub-menu name means the case's item sits in the top-level menu.
        const auto* level = c.submenu != nullptr ? menutest::subMenu (menu, c.submenu) : &menu;
        ASSERT_NE (level, nullptr);
        // Parameters are read as booleans with 0.5 as the threshold, so the expected tick is the
        // value before the run, and the value after must be its inverse.
        const bool before = value (c.id) > 0.5f;
        EXPECT_EQ (menutest::tickedNow (*level, c.item), before) << c.id;
        ASSERT_TRUE (menutest::runItem (*level, c.item)) << c.id;
        EXPECT_EQ (value (c.id) > 0.5f, !before) << c.id;
    }

    // The menu is built again after the toggles, so the texts checked here reflect the parameters
    // as they now stand.
    const auto menu = view->makeOptionsMenu();
    const auto* smoother = menutest::subMenu (menu, "High smoother (the smooth knob)");
    EXPECT_EQ (menutest::textsOf (*smoother),
               juce::StringArray ({ "Dynamic high band: the top turned down only where it jumps out (no latency)",
                                    "Softer high-end attacks: the click of each hit rounded up top (no latency)",
                                    "Resonance smoothing: ringing peaks pulled back (256 samples of latency)", "-",
                                    "Smooth the snare too (else the hats only)" }));
    const auto* fills = menutest::subMenu (menu, "Fills: ratchets, the snare");
    EXPECT_EQ (menutest::textsOf (*fills),
               juce::StringArray ({ "[the fill's hats]", "ratchets", "[the snare in fills]", "Snares in fills",
                                    "how many", "Fill snares ratchet too (as the fill's hats)" }));
    // Id 83 is the fill hats' ratchet weight, a slider item, so it is driven through its slider
    // instead of runItem.
    auto* ratchets = menutest::itemWithId<tw::ui::SliderItem> (*fills, 83);
    ASSERT_NE (ratchets, nullptr);
    ratchets->slider.setValue (0.8, juce::sendNotificationSync);
    EXPECT_NEAR (value ("fillRatchetWeight"), 0.8f, 1e-4f);
    // Id 81 in this sub-menu is the snare-in-fills "how many" slider, which shows
    // snareFillWeight's current value.
    auto* howMany = menutest::itemWithId<tw::ui::SliderItem> (*fills, 81);
    ASSERT_NE (howMany, nullptr);
    EXPECT_NEAR (howMany->slider.getValue(), value ("snareFillWeight"), 1e-6);
}

TEST_F (OptionsMenu, TooltipAndVerticalDragItemsFlipTheFlagsAndWriteTheSettings)
{
    const std::pair<int, const char*> cases[] = { { 16, "tooltips" }, { 14, "verticalDrag" } };
    for (auto [item, key] : cases)
    {
        // The lambda reads whichever global atomic flag belongs to this case's settings key.
        auto flag = [key = juce::String (key)]
        { return key == "tooltips" ? tw::ui::tooltipsShown.load() : tw::ui::verticalDragOn.load(); };
        const bool before = flag();
        const auto menu = view->makeOptionsMenu();
        EXPECT_EQ (menutest::tickedNow (menu, item), before) << key;
        ASSERT_TRUE (menutest::runItem (menu, item));
        EXPECT_EQ (flag(), !before) << key;
        EXPECT_EQ (menutest::tickedNow (menu, item), !before) << key;
        // The processor may have no settings store; the stored value is checked only when one
        // exists. Passing before as the default means a key that was never written fails the
        // check.
        if (auto* settings = processor->getUiSettings())
        {
            EXPECT_EQ (settings->getBoolValue (key, before), !before) << key;
        }
        // The flags are process-wide atomics, so the second run puts each one back to its starting
        // state.
        menutest::runItem (menu, item); // back as it was
        EXPECT_EQ (flag(), before);
    }
}

TEST_F (OptionsMenu, WindowSizesNeedTheEditorAndTickTheStoredScale)
{
    // Each size is a percentage of 1360 x 776; for example, 60 % gives 816 x 466.
    const juce::StringArray texts ({ "60 %  (816 x 466)", "75 %  (1020 x 582)", "90 %  (1224 x 698)",
                                     "100 %  (1360 x 776)", "125 %  (1700 x 970)", "150 %  (2040 x 1164)" });
    {
        const auto menu = view->makeOptionsMenu();
        const auto* sizes = menutest::subMenu (menu, "Window size");
        ASSERT_NE (sizes, nullptr);
        EXPECT_EQ (menutest::textsOf (*sizes), texts);
        // With no onScaleChosen handler set yet, every size row is disabled.
        for (const auto& row : menutest::rowsOf (*sizes))
            EXPECT_FALSE (row.enabled) << "no editor to resize: " << row.text;
    }

    std::vector<float> chosen;
    // Setting the handler enables the sizes, as the checks at 673 show, and records each scale
    // passed to it.
    view->onScaleChosen = [&chosen] (float s) { chosen.push_back (s); };
    struct Case
    {
        float stored;
        int tickedId; // 0: none
    };
    // A stored scale within a small tolerance ticks the nearest size: 1.003 still ticks 100 % (id
    // 33) and 1.246 ticks 125 % (id 34), while 1.01 ticks nothing. Ids 30 to 35 run from 60 % to
    // 150 %.
    const Case cases[] = { { 1.0f, 33 }, { 1.003f, 33 }, { 1.01f, 0 }, { 0.6f, 30 }, { 1.5f, 35 }, { 1.246f, 34 } };
    for (const auto& c : cases)
    {
        processor->setEditorScale (c.stored);
        const auto menu = view->makeOptionsMenu();
        const auto* sizes = menutest::subMenu (menu, "Window size");
        for (int id = 30; id <= 35; ++id)
        {
            EXPECT_TRUE (menutest::rowWithId (*sizes, id).enabled);
            EXPECT_EQ (menutest::rowWithId (*sizes, id).ticked, id == c.tickedId) << c.stored << " id " << id;
        }
    }

    // A size is applied later, never inside the menu's callback.
    view->handleOptionsMenuResult (35);
    EXPECT_TRUE (chosen.empty());
    // The chosen scale arrives only once the message loop runs; id 35 then delivers 1.5.
    tw::test::pump (30);
    ASSERT_EQ (chosen.size(), 1u);
    EXPECT_FLOAT_EQ (chosen[0], 1.5f);

    // Dismissed or unknown results, and a view gone before the message runs, do nothing.
    view->handleOptionsMenuResult (0);
    view->handleOptionsMenuResult (36);
    view->handleOptionsMenuResult (30);
    view.reset();
    tw::test::pump (30);
    EXPECT_EQ (chosen.size(), 1u);
}

TEST_F (OptionsMenu, AboutShowsTheAboutTextAsAMessage)
{
    view->handleOptionsMenuResult (3);
    // Each About result opens another message, so two results leave two messages open.
    ASSERT_EQ (view->openMessages.size(), 1u);
    view->handleOptionsMenuResult (3);
    EXPECT_EQ (view->openMessages.size(), 2u);
}

TEST_F (OptionsMenu, ItemsLeftInAMenuAreDetachedWhenTheViewGoes)
{
    auto menu = view->makeOptionsMenu();
    // The view keeps track of the live items it has handed to menus, and a full options menu
    // creates more than 20 of them.
    EXPECT_GT (view->menuItems.countLiveItems(), 20);
    auto* item = menutest::itemWithId<tw::ui::TickItem> (menu, 11);
    ASSERT_NE (item, nullptr);
    view.reset();
    // The menu outlives the view: its items draw and do nothing.
    EXPECT_FALSE ((bool)item->action);
    EXPECT_FALSE ((bool)item->isTicked);
    EXPECT_FALSE (menutest::itemWithId<tw::ui::SliderItem> (menu, 83)->isAttached());
}
