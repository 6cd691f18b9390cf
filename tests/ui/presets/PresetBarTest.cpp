/*
 * Checks the preset bar against a real processor whose preset files live in a temporary home
 * folder. The Bar fixture builds a 300 x 28 bar and keeps the groove (kind 0) factory list.
 * Helpers save user presets, report the loaded preset as "name (factory)" or "name (yours)", and
 * pump the message loop until a condition holds. Stepping walks the current kind's factory presets
 * followed by its user presets, wrapping at both ends. The last two tests restore state from
 * another thread: once to check what the bar shows afterwards, and once as a stress run beside the
 * bar's own reads.
 */
#include "reliability/RestoringHost.h"
#include "TestFolders.h"
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FactoryPresets.h"
#include "core/presets/PresetFiles.h"
#include "ui/look/PanelLookAndFeel.h"
#include "ui/presets/PresetBar.h"

#include <functional>
#include <thread>

using tw::presets::Preset;

namespace
{
// Members are built in declaration order and destroyed in reverse. The temporary home therefore
// exists before the processor and bar are made, and outlives both.
struct Bar : ::testing::Test
{
    tw::test::TemporaryHome home;
    std::shared_ptr<PanelLookAndFeelInstall> look = PanelLookAndFeelInstall::getInstance();
    std::unique_ptr<TickwrenAudioProcessor> processor = tw::test::makeProcessor();
    PresetBar bar { *processor };
    // Kind 0 is the groove kind. Stepping from an empty state lands on the front or back of this
    // list.
    std::vector<Preset> factory = tw::presets::getFactoryPresets (0);

    // This width gives the key positions checked in KeysAndNameKeyPlacement.
    Bar() { bar.setSize (300, 28); }

    /** A user groove preset saved in the temporary presets folder. */
    void saveUserPreset (const juce::String& name)
    {
        // Captures the current parameter values as a kind-0 preset. A failed save stops the
        // calling test and prints the error text.
        auto preset = tw::presets::makePresetFromParameters (processor->getParameterTree(), 0, name);
        juce::String error;
        ASSERT_TRUE (tw::presets::savePreset (preset, tw::presets::getPresetFile (0, name), error)) << error;
    }
    juce::String loaded() const
    {
        // Reports "none" when nothing is loaded. Otherwise the suffix tells a factory preset from
        // a user preset of the same name.
        const auto p = processor->getLoadedPreset();
        return p ? p->name + (p->factory ? " (factory)" : " (yours)") : "none";
    }
    void setParameter (const char* id, float plain)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }
    Preset userPreset (const juce::String& name) const
    {
        // Searches by name only. On a miss it records a failure and returns a default-built
        // Preset, so the caller still gets a value.
        for (auto& p : tw::presets::loadUserPresets (0))
            if (p.name == name)
                return p;
        ADD_FAILURE() << "no user preset " << name;
        return {};
    }
    /** Runs the message loop (the bar's timer) until `done` holds, at most 20 s. */
    static bool pumpUntil (const std::function<bool()>& done)
    {
        // Pumps in 20 ms slices, up to 1000 times. done is checked once more on return, so a
        // condition that turns true on the last slice still counts.
        for (int waited = 0; waited < 20000 && ! done(); waited += 20)
            tw::test::pump (20);
        return done();
    }
};
} // namespace

TEST_F (Bar, KeysAndNameKeyPlacement)
{
    // The keys are 28 wide, inset 2 px top and bottom, with 4 px gaps. So the name key starts at
    // 28 + 4 = 32, the next key at 300 - 28 = 272, and the name key is 272 - 4 - 32 = 236 wide.
    EXPECT_EQ (bar.previousKey.getBounds(), juce::Rectangle<int> (0, 2, 28, 24));
    EXPECT_EQ (bar.nameKey->getBounds(), juce::Rectangle<int> (32, 0, 236, 28));
    EXPECT_EQ (bar.nextKey.getBounds(), juce::Rectangle<int> (272, 2, 28, 24));
    EXPECT_EQ (bar.nameKey->getName(), "preset");
    EXPECT_EQ (bar.currentKind(), 0);
}

TEST_F (Bar, SteppingWrapsOverFactoryAndUserPresetsOfTheKind)
{
    // At least two factory presets are needed so that first and last are different entries.
    ASSERT_GE (factory.size(), 2u);
    const auto first = factory.front().name + " (factory)";
    const auto last = factory.back().name + " (factory)";

    // Nothing loaded and no user presets: ">" the first, "<" the last factory preset.
    bar.step (1);
    EXPECT_EQ (loaded(), first);
    bar.step (-1);
    EXPECT_EQ (loaded(), last) << "wraps backwards";
    bar.step (1);
    EXPECT_EQ (loaded(), first) << "wraps forwards";

    saveUserPreset ("b mine");
    saveUserPreset ("a mine");
    processor = tw::test::makeProcessor(); // nothing loaded again
    // The two user presets are files now, so this bar's list is the factory presets followed by "a
    // mine" and "b mine".
    PresetBar fresh (*processor);
    const struct
    {
        int delta;
        juce::String expected;
    } walk[] = {
        { -1, "b mine (yours)" }, // nothing loaded: "<" takes the last entry, a user preset
        { -1, "a mine (yours)" }, // natural order: "a mine" before "b mine"
        { -1, last },
        { 1, "a mine (yours)" },
        { 1, "b mine (yours)" },
        { 1, first }, // past the end: the first factory preset
    };
    for (auto& w : walk)
    {
        fresh.step (w.delta);
        EXPECT_EQ (loaded(), w.expected) << w.delta;
    }
}

TEST_F (Bar, FactoryAndUserPresetOfOneNameAreToldApart)
{
    // The user copy sits after all factory presets. From nothing loaded, "<" picks it as the last
    // entry.
    saveUserPreset (factory[0].name);
    bar.step (-1); // the last entry: the user's copy of the first factory name
    EXPECT_EQ (loaded(), factory[0].name + " (yours)");
    bar.step (1);
    EXPECT_EQ (loaded(), factory[0].name + " (factory)") << "stepping starts from the user's entry, at the end";

    // buildPresetsMenu fills entries with the presets its items load. The shared vector outlives
    // the menu so a later result can be resolved.
    auto entries = std::make_shared<std::vector<Preset>>();
    const auto menu = bar.buildPresetsMenu (entries);
    int tickedWithName = 0;
    // The search is recursive, so sub-menus count too. Two items carry this name, but only the
    // loaded factory one may be ticked.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked && it.getItem().text == factory[0].name)
            ++tickedWithName;
    EXPECT_EQ (tickedWithName, 1);
}

TEST_F (Bar, MenuListsKindsSavesDeleteAndFolder)
{
    saveUserPreset ("mine");
    auto entries = std::make_shared<std::vector<Preset>>();
    const auto menu = bar.buildPresetsMenu (entries);

    juce::StringArray top;
    // Summarises the top level. Headers go in brackets, sub-menus get " >", and action ids 1 to
    // 999 get "(off)" when disabled. Preset entries at 1000 and above are left out.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.isSectionHeader)
            top.add ("[" + item.text + "]");
        else if (item.subMenu != nullptr)
            top.add (item.text + " >");
        else if (item.itemID >= 1 && item.itemID < 1000)
            top.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)"));
    }
    const auto text = top.joinIntoString ("|");
    EXPECT_TRUE (text.startsWith ("[Groove presets]|")) << text;
    EXPECT_TRUE (text.contains ("[yours]")) << text;
    // Delete is disabled while no user preset is loaded.
    EXPECT_TRUE (text.endsWith ("FX presets >|Everything presets >|1 Save as a groove preset...|2 Save as an FX preset...|"
                                "3 Save as an everything preset...|4 Delete (your own presets only) (off)|5 Show the presets folder"))
        << text;

    // Every entry id names the preset it loads, in the order the items were added.
    std::map<int, juce::String> ids;
    // Id 1000 + i loads entries[i], so every preset id must match its entry's name.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID >= 1000)
            ids[it.getItem().itemID] = it.getItem().text;
    ASSERT_EQ (ids.size(), entries->size());
    for (auto& [id, name] : ids)
        EXPECT_EQ ((*entries)[(size_t) (id - 1000)].name, name);

    const auto fxFactory = tw::presets::getFactoryPresets (1);
    const auto mineId = std::find_if (ids.begin(), ids.end(), [] (auto& e) { return e.second == "mine"; })->first;
    // Handing in the id of "mine" loads it, as a menu pick would.
    bar.handleMenuResult (mineId, entries);
    EXPECT_EQ (loaded(), "mine (yours)");

    auto again = std::make_shared<std::vector<Preset>>();
    bool deleteEnabled = false;
    const auto withMine = bar.buildPresetsMenu (again);
    for (juce::PopupMenu::MenuItemIterator it (withMine); it.next();)
        if (it.getItem().itemID == 4)
        {
            deleteEnabled = it.getItem().isEnabled;
            EXPECT_EQ (it.getItem().text, "Delete \"mine\"...");
        }
    EXPECT_TRUE (deleteEnabled);

    // With the file removed under a loaded user preset, the rebuilt menu disables Delete. The menu
    // therefore checks the file when it is built.
    tw::presets::getPresetFile (0, "mine").deleteFile();
    const auto withoutFile = bar.buildPresetsMenu (again);
    for (juce::PopupMenu::MenuItemIterator it (withoutFile); it.next();)
    {
        if (it.getItem().itemID == 4)
        {
            EXPECT_FALSE (it.getItem().isEnabled) << "the file is gone";
        }
    }
    EXPECT_FALSE (fxFactory.empty());
}

TEST_F (Bar, FactoryGroupsBecomeSubMenusInFirstAppearanceOrder)
{
    const auto fx = tw::presets::getFactoryPresets (1);
    juce::StringArray groups;
    // addIfNotAlreadyThere keeps each group at its first appearance, which is the order the
    // sub-menus must follow.
    for (auto& p : fx)
        if (p.group.isNotEmpty())
            groups.addIfNotAlreadyThere (p.group);
    ASSERT_FALSE (groups.isEmpty());

    // Loading an FX preset returns an empty message on success and switches the bar's kind to 1.
    EXPECT_EQ (processor->loadPreset (fx.front()), "") << "every factory id is known";
    ASSERT_EQ (bar.currentKind(), 1);
    auto entries = std::make_shared<std::vector<Preset>>();
    juce::StringArray subMenus;
    const auto menu = bar.buildPresetsMenu (entries);
    // Sub-menus ending in " presets" belong to other kinds. The rest are the FX groups.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && ! it.getItem().text.endsWith (" presets"))
            subMenus.add (it.getItem().text);
    EXPECT_EQ (subMenus, groups);
}

TEST_F (Bar, KnobTurnMarksTheNameAndTurningBackClearsIt)
{
    // Loads the first factory preset. Until a knob moves away from it, the bar reports no
    // modification.
    bar.step (1);
    bar.refresh();
    EXPECT_FALSE (bar.isModified());

    auto* density = processor->getParameterTree().getRawParameterValue ("density");
    const float before = density->load();
    // Moves density to the far side of 0.5 so the value surely differs from before.
    setParameter ("density", before > 0.5f ? 0.1f : 0.9f);
    // The bar's own 200 ms timer notices, however late a busy machine runs it.
    EXPECT_TRUE (tw::test::pumpUntil ([this] { return bar.isModified(); }));
    // Restoring the exact earlier value clears the mark again.
    setParameter ("density", before);
    EXPECT_TRUE (tw::test::pumpUntil ([this] { return !bar.isModified(); }));
}

TEST_F (Bar, LoadingIsAGestureForEveryValue)
{
    tw::test::GestureRecorder recorder (*processor);
    // Each value a step loads is set inside a begin/end gesture pair.
    bar.step (1);
    EXPECT_TRUE (recorder.gesturesPaired());
    EXPECT_FALSE (recorder.events.isEmpty());
}

// A host restore (its preset browser, its undo, an A/B compare) replaces the
// loaded preset under the open bar: within its next ticks the bar shows the
// new kind and name, looks as a bar opened on that state looks, and "<" / ">"
// step from the preset it shows.
TEST_F (Bar, FollowsAHostRestore)
{
    saveUserPreset ("mine");
    const auto fx = tw::presets::getFactoryPresets (1);
    ASSERT_GE (fx.size(), 3u);
    // The captions and names expected below rely on these two factory presets.
    ASSERT_EQ (factory[0].name, "Init");
    ASSERT_EQ (factory[1].name, "Tight funk");

    struct Restore
    {
        juce::String caption, name;
        std::optional<Preset> preset;
        juce::MemoryBlock state;
    };
    std::vector<Restore> restores = {
        { "groove", "Init", factory[0], {} },
        { "fx", fx[2].name, fx[2], {} },
        { "groove", "mine", userPreset ("mine"), {} },
        { "presets", "no preset", std::nullopt, {} },
    };
    // Each state is built up front. The one without a preset comes from a fresh processor, which
    // the bar shows as "presets" / "no preset".
    for (auto& r : restores)
        if (r.preset)
            r.state = tw::reliability::stateWithPreset (*processor, *r.preset);
        else
            tw::test::makeProcessor()->getStateInformation (r.state); // no "Preset" child

    for (auto& r : restores)
    {
        // Each round starts from "Tight funk", so a restore that changes nothing on screen would
        // fail.
        bar.loadPreset (factory[1]);
        ASSERT_EQ (bar.getShown().name, "Tight funk");

        // The restore runs on its own thread and is joined before pumping, so the bar can learn of
        // it only through its timer.
        std::thread host ([&] { processor->setStateInformation (r.state.getData(), (int) r.state.getSize()); });
        host.join();
        EXPECT_TRUE (pumpUntil ([&] { return bar.getShown().caption == r.caption && bar.getShown().name == r.name; }))
            << r.name << ": shows " << bar.getShown().caption << " / " << bar.getShown().name;

        PresetBar opened (*processor);
        opened.setSize (bar.getWidth(), bar.getHeight());
        // A bar opened on the restored state is the reference. Any differing pixel fails the
        // round.
        const auto changes = tw::test::compareImages (tw::test::snapshot (opened), tw::test::snapshot (bar));
        EXPECT_EQ (changes.changed, 0) << r.name << ": looks as a freshly opened bar";

        // ">" loads the entry after the shown one: the kind's factory presets,
        // then the user's; with none loaded, the first groove preset.
        const int kind = r.preset ? r.preset->kind : 0;
        auto list = tw::presets::getFactoryPresets (kind);
        for (auto& p : tw::presets::loadUserPresets (kind))
            list.push_back (p);
        // The expected next entry follows the restored preset, matched by name and factory flag
        // and wrapping at the end. With no preset it is index 0 of the groove list.
        size_t next = 0;
        if (r.preset)
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].name == r.preset->name && list[i].factory == r.preset->factory)
                    next = (i + 1) % list.size();
        // The click lands inside the 28 x 24 next key.
        tw::test::MouseDriver (bar.nextKey).click ({ 14.0f, 12.0f });
        EXPECT_EQ (loaded(), list[next].name + (list[next].factory ? " (factory)" : " (yours)")) << r.name;
        EXPECT_EQ (bar.getShown().name, list[next].name) << r.name;
    }
}

// A host restoring the state from a thread of its own resets and reassigns
// the loaded preset while the bar's tick, paint, menu and steps read it.
TEST_F (Bar, HostRestoresFromItsOwnThreadWhileTheBarReadsThePreset)
{
    saveUserPreset ("mine");
    const auto fx = tw::presets::getFactoryPresets (1);
    std::vector<juce::MemoryBlock> states = { tw::reliability::stateWithPreset (*processor, factory[1]),
                                              tw::reliability::stateWithPreset (*processor, fx.back()),
                                              tw::reliability::stateWithPreset (*processor, userPreset ("mine")) };
    // The host keeps cycling through these three states until stop().
    tw::reliability::RestoringHost host (*processor, std::move (states));

    const int wanted = 1500;
    int rounds = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    // Runs until both the rounds and the restores reach 1500, or 60 s have passed.
    while ((rounds < wanted || host.restores.load() < wanted) && juce::Time::getMillisecondCounter() < deadline)
    {
        tw::reliability::exercisePresetBar (bar);
        // Every 25th round steps, alternating direction: rounds 0 and 50 step forward, rounds 25
        // and 75 step back.
        if (rounds % 25 == 0)
            bar.step (rounds % 50 == 0 ? 1 : -1);
        // Every 10th round lets the message loop run, so the bar's timer reads the preset as well.
        if (rounds % 10 == 0)
            tw::test::pump (2); // the bar's own timer as well
        ++rounds;
    }
    host.stop();
    EXPECT_GE (rounds, wanted);
    EXPECT_GE (host.restores.load(), wanted);
}
