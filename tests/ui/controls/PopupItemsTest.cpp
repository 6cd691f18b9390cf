/*
 * Tests the popup-menu items built by makeToggleItem, makeChoiceItem and SliderItem against a real
 * processor's parameter tree. It also tests ParameterItemTracker, which counts live items and
 * detaches them. The Items fixture makes the look-and-feel install and a processor for each test.
 * Its helpers read a parameter's raw plain value, write a plain value through the 0..1 mapping,
 * and drive a synthetic click. Results are read back from the parameter tree rather than trusted
 * from the item.
 */
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/controls/ParameterItems.h"
#include "ui/look/PanelLookAndFeel.h"

#include <cmath>

namespace
{
struct Items : ::testing::Test
{
    std::shared_ptr<PanelLookAndFeelInstall> look = PanelLookAndFeelInstall::getInstance();
    std::unique_ptr<TickwrenAudioProcessor> processor = tw::test::makeProcessor();
    // Members initialise in declaration order, so processor already exists when params takes a
    // reference into it.
    juce::AudioProcessorValueTreeState& params = processor->getParameterTree();

    float value (const char* id) { return params.getRawParameterValue (id)->load(); }
    void set (const char* id, float plain)
    {
        auto* p = params.getParameter (id);
        // setValueNotifyingHost takes a normalised value, so the plain value, such as a choice
        // index of 2, is first mapped into 0..1.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }
    static void click (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        tw::test::MouseDriver (c).click (at, mods);
    }
};
} // namespace

TEST_F (Items, ToggleFlipsAndTicksAtOnceAndTwiceReturns)
{
    auto item = tw::ui::makeToggleItem (params, "sequence", "play the sequence");
    item->setSize (220, 24);
    const float before = value ("sequence");
    EXPECT_EQ (item->isTicked(), before > 0.5f);
    // A click flips the boolean, and the second click must restore the exact starting value.
    click (*item, { 60, 12 });
    EXPECT_NE (value ("sequence") > 0.5f, before > 0.5f);
    EXPECT_EQ (item->isTicked(), value ("sequence") > 0.5f);
    click (*item, { 60, 12 });
    EXPECT_EQ (value ("sequence"), before);
    EXPECT_FALSE (item->isTriggeredAutomatically()) << "a click must keep the menu open";
}

TEST_F (Items, ChoiceTicksOnlyAtItsIndex)
{
    auto item = tw::ui::makeChoiceItem (params, "mutateEvery", 2, "6 bars");
    // Only the value equal to the item's index ticks it; the neighbours on either side must not.
    const std::pair<float, bool> cases[] = { { 1.0f, false }, { 2.0f, true }, { 3.0f, false } };
    for (auto [v, ticked] : cases)
    {
        set ("mutateEvery", v);
        EXPECT_EQ (item->isTicked(), ticked) << v;
    }
    item->setSize (220, 24);
    // Clicking selects the item's own index, so the parameter becomes 2 even though the last case
    // left it at 3.
    click (*item, { 60, 12 });
    EXPECT_EQ (value ("mutateEvery"), 2.0f);
}

TEST_F (Items, ReleaseDraggedOutsideDoesNothing)
{
    auto item = tw::ui::makeToggleItem (params, "sequence", "sequence");
    item->setSize (220, 24);
    const float before = value ("sequence");
    tw::test::MouseDriver driver (*item);
    // Press inside, then drag and release at y 40, below the 24-pixel-tall item. A release outside
    // the item must leave the parameter unchanged.
    driver.press ({ 60, 12 });
    driver.drag ({ 60, 40 });
    driver.release ({ 60, 40 });
    EXPECT_EQ (value ("sequence"), before);
}

TEST_F (Items, MissingParameterShowsUntickedAndDoesNothing)
{
    // An unknown id must not crash: the items show unticked, a click changes nothing, and a
    // SliderItem can still be built and sized. Getting through these steps is the whole check.
    auto toggle = tw::ui::makeToggleItem (params, "noSuchId", "nothing");
    auto choice = tw::ui::makeChoiceItem (params, "noSuchId", 1, "nothing");
    toggle->setSize (200, 24);
    EXPECT_FALSE (toggle->isTicked());
    EXPECT_FALSE (choice->isTicked());
    click (*toggle, { 50, 12 });
    tw::ui::SliderItem slider (params, "noSuchId", "nothing");
    slider.setSize (330, 30);
}

TEST_F (Items, SizesAndSliderPlacement)
{
    auto item = tw::ui::makeToggleItem (params, "sequence", "play the sequence");
    int w = 0, h = 0;
    item->getIdealSize (w, h);
    // The ideal width is the caption width in a 15-point font, rounded up, plus 54 pixels; the
    // height is fixed at 24.
    EXPECT_EQ (w, (int) std::ceil (juce::Font (15.0f).getStringWidthFloat ("play the sequence")) + 54);
    EXPECT_EQ (h, 24);

    tw::ui::SliderItem slider (params, "pump", "pump");
    slider.getIdealSize (w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (330, 30));
    // a = w - 12 (0 under 13), l = min(a, 80): slider at (l + 6, 3, a - l, h - 6).
    const struct
    {
        int w, h;
        juce::Rectangle<int> bounds;
    } cases[] = { { 330, 30, { 86, 3, 238, 24 } }, { 60, 30, { 54, 3, 0, 24 } }, { 12, 6, { 6, 3, 0, 0 } } };
    for (auto& c : cases)
    {
        slider.setSize (c.w, c.h);
        EXPECT_EQ (slider.slider.getBounds(), c.bounds) << c.w;
    }
}

TEST_F (Items, SliderAltClickAndDoubleClickReturnToTheDefault)
{
    tw::ui::SliderItem item (params, "pump", "pump");
    item.setSize (330, 30);
    // getDefaultValue is normalised, so it is converted back to plain units to compare with the
    // raw value.
    const float fallback = params.getParameter ("pump")->convertFrom0to1 (params.getParameter ("pump")->getDefaultValue());

    set ("pump", 0.7f);
    // The value is set to 0.7 before each gesture so that the reset to the default can be seen.
    click (item.slider, { 40, 12 }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    EXPECT_NEAR (value ("pump"), fallback, 1e-6f);

    set ("pump", 0.7f);
    tw::test::MouseDriver (item.slider).doubleClick ({ 40, 12 });
    EXPECT_NEAR (value ("pump"), fallback, 1e-6f);
}

TEST_F (Items, MenuCarriesTheItemsAndTheTrackerDetachesTheLiveOnes)
{
    tw::ui::ParameterItemTracker tracker;
    juce::PopupMenu menu;
    // track hands the item on for the menu to own and counts it among the tracker's live items; -1
    // is the item id.
    menu.addCustomItem (-1, tracker.track (tw::ui::makeToggleItem (params, "sequence", "sequence")), nullptr);
    menu.addCustomItem (-1, tracker.track (std::make_unique<tw::ui::SliderItem> (params, "pump", "pump")), nullptr);
    menu.addItem (7, "plain");

    juce::StringArray seen;
    tw::ui::SliderItem* slider = nullptr;
    // Walks the menu in order. Custom items report their component name, plain items their text
    // and id.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        if (item.customComponent != nullptr)
        {
            seen.add (item.customComponent->getName());
            if (auto* s = dynamic_cast<tw::ui::SliderItem*> (item.customComponent.get()))
                slider = s;
        }
        else
        {
            seen.add (item.text + " " + juce::String (item.itemID));
        }
    }
    EXPECT_EQ (seen.joinIntoString ("|"), "sequence|pump|plain 7");
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (tracker.countLiveItems(), 2);
    EXPECT_TRUE (slider->isAttached());
    // detachAll leaves the items in the menu but unhooks them from their parameters.
    tracker.detachAll();
    EXPECT_FALSE (slider->isAttached());

    // Teardown in the host's order: the view (and its tracker) first, then
    // the processor, the menu's items last.
    tw::ui::ParameterItemTracker second;
    juce::PopupMenu later;
    later.addCustomItem (-1, second.track (std::make_unique<tw::ui::SliderItem> (params, "pump", "pump")), nullptr);
    later.addCustomItem (-1, second.track (tw::ui::makeToggleItem (params, "sequence", "sequence")), nullptr);
    second.detachAll();
    // After detachAll the processor can go first; destroying the menus later must not reach into
    // the freed parameter tree.
    processor.reset();
    later = juce::PopupMenu(); // the items die after the processor: nothing may touch it
    menu = juce::PopupMenu();
    // Once the menus are gone the tracker counts none live, so it notices items that died without
    // telling it.
    EXPECT_EQ (second.countLiveItems(), 0);
}
