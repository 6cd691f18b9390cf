/*
 * Tests the chain overlay that shows the eight effect blocks as boxes in a row. Each test builds a
 * fresh processor and an overlay sized to the 1360 x 776 design space, and counts onChange and
 * onClose calls. The overlay holds its own copy of the order: tick() pulls the processor's order
 * in, and a drag rearranges only the copy until release commits it. Mouse input goes through
 * MouseDriver, and asynchronous work runs through pump(). The tests cover layout, dragging, the
 * round switch, reset, block summaries, the presets menu, closing, and drawn pixels.
 */
#include "ui/bench/UiBench.h"
#include "ui/bench/ParameterValues.h"

#include "core/DataFolder.h"
#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FxChainPresets.h"
#include "ui/pages/fx/FxChainOverlay.h"
#include "TestFolders.h"

#include <cmath>

namespace
{
using tw::test::setPlain;
using tw::test::plain;

// Reads a parameter's display text, so expected strings use the parameter's own formatting instead
// of restating it.
juce::String text (TickwrenAudioProcessor& p, const juce::String& id)
{
    return p.getParameterTree().getParameter (id)->getCurrentValueAsText();
}

// Fills the order from the front, one entry per listed unit; the cases always pass eight, so every
// slot is set.
FxOrder orderOf (std::initializer_list<int> units)
{
    FxOrder order;
    int i = 0;
    for (int unit : units)
        order[i++] = unit;
    return order;
}

// Searches direct children only, matching the visible caption; returns null if none matches.
juce::Button* findButton (juce::Component& parent, const juce::String& caption)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == caption)
            return button;
    return nullptr;
}

// The page over the 1360 x 776 design space. The geometry below is worked out
// from the layout rules: panel 1300 wide from x 30, chain area from x 178 and
// 1004 wide, boxes (1004 - 98) / 8 = 113.25 wide with 14 px gaps, 96 high at y 340.
constexpr float boxW = 113.25f, pitch = boxW + 14.0f, firstLeft = 178.0f, boxTop = 340.0f;

// Slot 0 gives 178 + 56.625 = 234.625; slot 3 adds 3 x 127.25 for 616.375.
float slotCentreX (int slot) { return firstLeft + pitch * (float)slot + boxW / 2; }

struct ChainFixture : ::testing::Test
{
    std::unique_ptr<TickwrenAudioProcessor> processor = tw::test::makeProcessor();
    std::unique_ptr<FxChainOverlay> page;
    int changes = 0, closes = 0;

    void SetUp() override
    {
        // The overlay is created in SetUp rather than as a member initialiser because it needs the
        // processor, and the callbacks must capture this fixture.
        page = std::make_unique<FxChainOverlay> (*processor);
        page->setBounds (0, 0, 1360, 776);
        page->onChange = [this] { ++changes; };
        page->onClose = [this] { ++closes; };
    }
};
} // namespace

TEST_F (ChainFixture, BoxesStandInTheirSlots)
{
    EXPECT_EQ (page->getPanelBounds(), juce::Rectangle<int> (30, 238, 1300, 300));
    EXPECT_FLOAT_EQ (page->getBoxWidth(), boxW);
    for (int slot = 0; slot < 8; ++slot)
    {
        const auto box = page->boxBounds (FxOrder::getDefault()[slot]);
        EXPECT_NEAR (box.getX(), firstLeft + pitch * (float)slot, 1.0e-3f);
        EXPECT_NEAR (box.getY(), boxTop, 1.0e-3f);
        EXPECT_NEAR (box.getHeight(), 96.0f, 1.0e-3f);
    }
}

// Press a box, drag it by a number of slots (in several moves), release.
TEST_F (ChainFixture, DragTableCommitsOnceOnReleaseOnlyWhenTheOrderChanged)
{
    using O = FxOrder;
    // One row of the drag table: which slot is pressed, the successive offsets in slots, and the
    // order expected after release.
    struct Case
    {
        const char* name;
        int fromSlot;
        std::vector<float> slotsMoved; // successive drag positions, in slots from the press
        FxOrder expected;
    };
    // The expected orders show the default as grit, smear, delay, reverb, eq, dynamics, width,
    // clipper. A box changes places once it passes half a slot (0.45 leaves the order alone), and
    // a drag past either end puts the box at the first or last slot.
    const Case cases[] = {
        { "grit three right", 0, { 1.0f, 2.0f, 3.0f },
          orderOf ({ O::smear, O::delay, O::reverb, O::grit, O::eq, O::dynamics, O::width, O::clipper }) },
        { "reverb two left", 3, { -1.0f, -2.0f },
          orderOf ({ O::grit, O::reverb, O::smear, O::delay, O::eq, O::dynamics, O::width, O::clipper }) },
        { "there and back", 2, { 1.0f, 2.0f, 1.0f, 0.0f }, O::getDefault() },
        { "past the right end", 0, { 5.0f, 20.0f },
          orderOf ({ O::smear, O::delay, O::reverb, O::eq, O::dynamics, O::width, O::clipper, O::grit }) },
        { "less than half a slot", 5, { 0.2f, 0.45f }, O::getDefault() },
        { "past the left end", 7, { -3.0f, -9.0f },
          orderOf ({ O::clipper, O::grit, O::smear, O::delay, O::reverb, O::eq, O::dynamics, O::width }) },
    };

    for (const auto& c : cases)
    {
        // Every case starts from the default order because the previous case's release may have
        // committed a different one.
        processor->setFxOrder (O::getDefault());
        for (int tick = 0; tick < 40; ++tick) // the boxes slide home
            page->tick();
        // Cleared after the reset and the ticks so only this case's release is counted.
        changes = 0;
        tw::test::MouseDriver mouse (*page);
        // 60 px below the box top is inside the body, away from the round switch near the top
        // corner.
        const juce::Point<float> start (slotCentreX (c.fromSlot), boxTop + 60.0f);
        mouse.press (start);
        // The pressed block is read from the default order, so slot 0 is grit and slot 3 is
        // reverb.
        const int dragged = O::getDefault()[c.fromSlot];
        EXPECT_EQ (page->getDraggedBlock(), dragged) << c.name;
        juce::Point<float> at = start;
        for (float slots : c.slotsMoved)
        {
            // Each position is measured from the press, not from the previous move; the 3 px
            // vertical drift checks that height has no effect on the slot.
            at = start + juce::Point<float> (slots * pitch, 3.0f);
            mouse.drag (at);
            EXPECT_EQ (processor->getFxOrder(), O::getDefault()) << c.name << ": nothing is sent while dragging";
        }
        // The page already shows the final order before release, while the processor still holds
        // the default.
        EXPECT_EQ (page->getOrder(), c.expected) << c.name;
        mouse.release (at);

        EXPECT_EQ (processor->getFxOrder(), c.expected) << c.name;
        // A drag that ends where it began commits nothing and reports no change.
        EXPECT_EQ (changes, c.expected == O::getDefault() ? 0 : 1) << c.name;
        // -1 means no block is held once the button is up.
        EXPECT_EQ (page->getDraggedBlock(), -1);
    }
}

TEST_F (ChainFixture, ADraggedBoxStopsHalfABoxBeyondTheEnds)
{
    tw::test::MouseDriver mouse (*page);
    // Slot 6 holds width in the default order.
    const juce::Point<float> start (slotCentreX (6), boxTop + 60.0f);
    mouse.press (start);
    mouse.drag (start + juce::Point<float> (900.0f, 0.0f));
    // Without the stop, +900 px would put the box at 178 + 6 x 127.25 + 900 = 1841.5; it stops at
    // 178 + 7 x 127.25 + 56.625 = 1125.375, half a box past the last slot.
    EXPECT_NEAR (page->boxBounds (FxOrder::width).getX(), firstLeft + 7 * pitch + boxW / 2, 1.0e-3f);
    mouse.drag (start + juce::Point<float> (-2000.0f, 0.0f));
    // Likewise on the left: 178 - 56.625 = 121.375.
    EXPECT_NEAR (page->boxBounds (FxOrder::width).getX(), firstLeft - boxW / 2, 1.0e-3f);
    mouse.release (start + juce::Point<float> (-2000.0f, 0.0f));
}

TEST_F (ChainFixture, RoundSwitchTogglesInOneGestureAfterReportingTheChange)
{
    tw::test::GestureRecorder recorder (*processor);
    const float before = plain (*processor, "verbOn");
    float seenInOnChange = -1.0f;
    // Records verbOn at the moment onChange runs, to show the change is reported before the switch
    // flips.
    page->onChange = [&] { seenInOnChange = plain (*processor, "verbOn"); };

    const int slot = 3; // reverb in the default order
    tw::test::MouseDriver mouse (*page);
    // x = 178 + 381.75 + 113.25 - 13.5 = 659.5, y = 349: the top right corner of the reverb box,
    // where the switch sits.
    mouse.click ({ firstLeft + pitch * slot + boxW - 13.5f, boxTop + 9.0f });

    EXPECT_EQ (seenInOnChange, before);
    // Compares on/off states rather than exact values, so the test holds for either starting
    // state.
    EXPECT_NE (plain (*processor, "verbOn") > 0.5f, before > 0.5f);
    EXPECT_EQ (page->getDraggedBlock(), -1); // no drag from the switch
    // Three recorded events for verbOn, with paired gestures, show the toggle happens inside one
    // gesture.
    EXPECT_EQ (recorder.eventsFor ("verbOn").size(), 3);
    EXPECT_TRUE (recorder.gesturesPaired());
}

TEST_F (ChainFixture, FollowsOutsideOrderChangesOnlyWhileNothingIsDragged)
{
    const auto other = FxOrder::fromText ("clipper,width,dynamics,eq,reverb,delay,smear,grit");
    processor->setFxOrder (other);
    // Without a drag in progress, a single tick adopts the processor's order.
    page->tick();
    EXPECT_EQ (page->getOrder(), other);

    tw::test::MouseDriver mouse (*page);
    mouse.press ({ slotCentreX (1), boxTop + 60.0f });
    // An outside change during a press is ignored by the page.
    processor->setFxOrder (FxOrder::getDefault());
    page->tick();
    EXPECT_EQ (page->getOrder(), other);
    mouse.release ({ slotCentreX (1), boxTop + 60.0f });
    // The order the user saw while dragging is the one the release hands over.
    EXPECT_EQ (processor->getFxOrder(), other);
    // The press-and-release commits the page's order, and because it differs from the processor's
    // order this counts as one change even though nothing moved.
    EXPECT_EQ (changes, 1);
}

TEST_F (ChainFixture, ResetRestoresTheFirstOrderAndLeavesSwitches)
{
    processor->setFxOrder (FxOrder::fromText ("clipper,width,dynamics,eq,reverb,delay,smear,grit"));
    // Turning reverb on first lets the test show that reset leaves switches alone.
    setPlain (*processor, "verbOn", 1.0f);
    page->tick();
    findButton (*page, "reset")->triggerClick();
    // Lets the reset's queued work run before checking.
    tw::test::pump (30);
    EXPECT_EQ (processor->getFxOrder(), FxOrder::getDefault());
    EXPECT_EQ (changes, 1);
    EXPECT_GT (plain (*processor, "verbOn"), 0.5f);
}

TEST_F (ChainFixture, SummariesSayWhatEachBlockDoes)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
        int block;
        std::function<juce::String (TickwrenAudioProcessor&)> expected;
    };
    const auto fixed = [] (const char* s) { return [s] (TickwrenAudioProcessor&) { return juce::String (s); }; };
    // The processor is shared by all cases and never reset, so values from one case carry into the
    // next; the order of rows matters, such as the eq rows building on each other. Expected texts
    // for non-fixed cases are built from the parameters' own display texts.
    const Case cases[] = {
        { "reverb off", { { "verbOn", 0.0f } }, FxOrder::reverb, fixed ("switched off") },
        { "reverb dry", { { "verbOn", 1.0f }, { "verbMix", 0.0f } }, FxOrder::reverb, fixed ("idle") },
        { "reverb wet", { { "verbOn", 1.0f }, { "verbMix", 0.5f }, { "verbType", 2.0f } }, FxOrder::reverb,
          [] (TickwrenAudioProcessor& p) { return text (p, "verbType") + ", " + text (p, "verbMix"); } },
        { "eq flat", { { "eqOn", 1.0f } }, FxOrder::eq, fixed ("idle") },
        { "eq one cut", { { "eqOn", 1.0f }, { "lowCutOn", 1.0f } }, FxOrder::eq, fixed ("1 band") },
        { "eq cut and bell",
          { { "eqOn", 1.0f }, { "lowCutOn", 1.0f }, { "bell3On", 1.0f }, { "bell3Gain", -4.0f }, { "midGain", 0.0f } },
          FxOrder::eq, fixed ("2 bands") },
        { "smear", { { "smearOn", 1.0f }, { "rush", 0.6f }, { "smear", 0.5f } }, FxOrder::smear, fixed ("80 %") },
        { "smear capped", { { "smearOn", 1.0f }, { "rush", 1.0f }, { "smear", 0.9f } }, FxOrder::smear, fixed ("100 %") },
        { "width as it is", { { "widthOn", 1.0f }, { "width", 1.0f } }, FxOrder::width, fixed ("idle") },
        { "width wider", { { "widthOn", 1.0f }, { "width", 1.5f } }, FxOrder::width,
          [] (TickwrenAudioProcessor& p) { return text (p, "width"); } },
        { "clipper on", { { "clipOn", 1.0f }, { "clipDrive", 6.0f } }, FxOrder::clipper,
          [] (TickwrenAudioProcessor& p) { return "drive " + text (p, "clipDrive"); } },
        { "dynamics",
          { { "dynamicsOn", 1.0f }, { "compUp", 0.25f }, { "compDown", 0.0f } }, FxOrder::dynamics,
          [] (TickwrenAudioProcessor& p) { return "up " + text (p, "compUp") + ", down " + text (p, "compDown"); } },
        { "delay synced", { { "delayOn", 1.0f }, { "delayMix", 0.3f }, { "delaySync", 1.0f } }, FxOrder::delay,
          [] (TickwrenAudioProcessor& p) { return text (p, "delayNote") + ", " + text (p, "delayMix"); } },
        { "delay free", { { "delayOn", 1.0f }, { "delayMix", 0.3f }, { "delaySync", 0.0f } }, FxOrder::delay,
          [] (TickwrenAudioProcessor& p) { return text (p, "delayMs") + ", " + text (p, "delayMix"); } },
    };
    for (const auto& c : cases)
    {
        for (const auto& [id, value] : c.values)
            setPlain (*processor, id, value);
        // One tick makes the page read the new parameter values before the summary is taken.
        page->tick();
        EXPECT_EQ (page->getSummary (c.block), c.expected (*processor)) << c.name;
    }
}

TEST_F (ChainFixture, PresetsMenuListsChainsAndUnreadableFiles)
{
    // Points the data folder at a temporary location, so the presets folder below starts empty and
    // the user's own files are untouched.
    tw::test::TemporaryHome dataFolder;
    auto folder = tw::presets::getFxChainFolder();
    folder.deleteRecursively();
    folder.createDirectory();

    const auto walk = [this]
    {
        // Builds the menu from the factory chains and the chains found on disk, without showing
        // it.
        const auto menu = page->buildPresetsMenu (tw::presets::getFactoryFxChains(), tw::presets::loadUserFxChains());
        std::vector<juce::PopupMenu::Item> items;
        // The true flag makes the iterator also walk into submenus, so items in every submenu
        // appear in one flat list.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            items.push_back (it.getItem());
        return items;
    };
    // Returns a pointer into the vector passed in, which is valid only while that vector lives;
    // each use below is made before items is rebuilt.
    const auto find = [] (const std::vector<juce::PopupMenu::Item>& items, const juce::String& t)
    {
        for (const auto& item : items)
            if (item.text == t)
                return &item;
        return (const juce::PopupMenu::Item*)nullptr;
    };

    auto items = walk();
    // With no user chains, a disabled placeholder stands in for them and Delete is absent.
    ASSERT_NE (find (items, "(no presets of yours yet)"), nullptr);
    EXPECT_FALSE (find (items, "(no presets of yours yet)")->isEnabled);
    EXPECT_EQ (find (items, "Delete"), nullptr);
    ASSERT_NE (find (items, "Dub echoes"), nullptr);
    // Factory chains start at 101, user chains at 200, and the two commands take 1 and 2.
    EXPECT_EQ (find (items, "Dub echoes")->itemID, 101);
    EXPECT_EQ (find (items, "Save the chain as...")->itemID, 1);
    EXPECT_EQ (find (items, "Show the presets folder")->itemID, 2);

    juce::String error;
    ASSERT_TRUE (processor->saveFxChain ("Mine", error));
    // A truncated file and a file with a different root element are both counted as unreadable,
    // giving the count of 2 below.
    folder.getChildFile ("broken.xml").replaceWithText ("<FxChain order=\"grit");
    folder.getChildFile ("foreign.xml").replaceWithText ("<Other/>");
    items = walk();
    EXPECT_EQ (find (items, "(no presets of yours yet)"), nullptr);
    ASSERT_NE (find (items, "Mine"), nullptr);
    EXPECT_EQ (find (items, "Mine")->itemID, 200);
    ASSERT_NE (find (items, "Delete"), nullptr);
    ASSERT_NE (find (items, "(2 files in the folder could not be read as a chain)"), nullptr);
    EXPECT_FALSE (find (items, "(2 files in the folder could not be read as a chain)")->isEnabled);
    folder.deleteRecursively();
}

TEST_F (ChainFixture, ApplyingAChainTakesItsOrderWithoutReportingAnEdit)
{
    const auto factory = tw::presets::getFactoryFxChains();
    // factoryBase + 2 picks factory[2]; the user chain list is passed empty.
    page->applyPresetsMenuResult (FxChainOverlay::factoryBase + 2, factory, {});
    const auto expected = FxOrder::fromText (factory[2].chain["order"].toString());
    EXPECT_EQ (processor->getFxOrder(), expected);
    EXPECT_EQ (page->getOrder(), expected);
    // Applying a chain changes the order but does not fire onChange.
    EXPECT_EQ (changes, 0);
}

TEST_F (ChainFixture, CloseRules)
{
    struct Case
    {
        const char* name;
        std::function<bool (FxChainOverlay&)> act; // returns whether a key was consumed
        int closes;
        bool consumed;
    };
    // Only a plain escape closes and is consumed; with alt or shift held it is neither. The panel
    // spans x 30 to 1330 and y 238 to 538, so (10, 10) is outside it and closes, while (100, 500)
    // is inside it but left of the chain area at x 178, and does not close.
    const Case cases[] = {
        { "escape", [] (FxChainOverlay& p) { return p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 1,
          true },
        { "alt escape",
          [] (FxChainOverlay& p)
          { return p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0)); },
          0, false },
        { "shift escape",
          [] (FxChainOverlay& p)
          { return p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)); },
          0, false },
        { "other key", [] (FxChainOverlay& p) { return p.keyPressed (juce::KeyPress ('x')); }, 0, false },
        { "press outside", [] (FxChainOverlay& p)
          {
              // Clicks have no key to consume, so these rows always report false.
              tw::test::MouseDriver (p).click ({ 10.0f, 10.0f });
              return false;
          },
          1, false },
        { "press inside, off the boxes", [] (FxChainOverlay& p)
          {
              tw::test::MouseDriver (p).click ({ 100.0f, 500.0f });
              return false;
          },
          0, false },
    };
    for (const auto& c : cases)
    {
        // The counter is reset per case so that each row is judged alone.
        closes = 0;
        EXPECT_EQ (c.act (*page), c.consumed) << c.name;
        EXPECT_EQ (closes, c.closes) << c.name;
    }
}

// As the main view does it: the close arrives in a later message.
TEST_F (ChainFixture, CloseButtonAsksAndTheOpenerDeletesLater)
{
    // Ownership leaves the unique_ptr so the fixture does not delete the page a second time after
    // the deferred delete.
    auto* raw = page.release();
    juce::Component::SafePointer<FxChainOverlay> alive (raw);
    // Mimics the opener: onClose only schedules the delete, so the page is not destroyed inside
    // its own button callback.
    raw->onClose = [raw] { juce::MessageManager::callAsync ([raw] { delete raw; }); };
    findButton (*raw, "close")->triggerClick();
    // The page is still alive right after the click; the delete has not yet run.
    EXPECT_NE (alive.getComponent(), nullptr);
    tw::test::pump (50);
    // SafePointer becomes null once the component is deleted.
    EXPECT_EQ (alive.getComponent(), nullptr);
}

TEST_F (ChainFixture, SnapshotShowsPanelBoxesAndLiftedBox)
{
    // Clipper on gives its top band the full colour checked below.
    setPlain (*processor, "clipOn", 1.0f);
    page->tick();
    auto image = tw::test::snapshot (*page);
    // Dimmed window outside the panel: screenDeep at alpha 0x99 over nothing.
    EXPECT_EQ (tw::test::pixelAt (image, 10.0f, 10.0f).getAlpha(), 0x99);
    // The panel.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, 100.0f, 500.0f), juce::Colour (0xffc3c5c7), 4));
    // Box body (screen) below the title, and the clipper's top band in red (on and active).
    const float clipperX = firstLeft + pitch * 7;
    // clipperX = 178 + 7 x 127.25 = 1068.75; 70 px down is the box body, below the title.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, clipperX + 10.0f, boxTop + 70.0f), juce::Colour (0xff1c1d20), 4));
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, clipperX + 30.0f, boxTop + 8.0f), juce::Colour (0xffcc3330), 6));
    // A block that is off draws its band at alpha 0x59 over the screen.
    const float reverbX = firstLeft + pitch * 3;
    // The expected band mixes the body colour toward the reverb band colour by 0x59 / 255, about
    // 0.35; reverb is left at its starting value here.
    const auto faint = juce::Colour (0xff1c1d20).interpolatedWith (juce::Colour (0xff3a4a96), 0x59 / 255.0f);
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, reverbX + 30.0f, boxTop + 8.0f), faint, 6));
}
