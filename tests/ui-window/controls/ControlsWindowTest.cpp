/*
 * Checks behaviour that only a real window gives: keyboard focus, clicks routed by JUCE's own hit
 * testing, and popup-menu windows. The first test puts a text field and four of the project's
 * buttons on a panel, focuses the field, clicks each button through the bench and requires the
 * field to keep focus while each button's callback runs once. The second drives a ConfirmDialog
 * with keys and a late click and records every answer it gives. The third opens a menu of
 * parameter items, then deletes the item tracker and the processor while that menu is still
 * showing.
 */
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/controls/DiceButton.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/NoKeyTextButton.h"
#include "ui/controls/ParameterItems.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/look/PanelLookAndFeel.h"

// What needs a real window: keyboard focus, clicks routed by JUCE's own hit
// testing, popup-menu windows.

namespace
{
// Counts the presses that reach the panel itself, so the test can tell a press the lamp let
// through from one it took.
struct Panel : juce::Component
{
    int presses = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
};
} // namespace

TEST (ControlsInAWindow, OwnButtonsClickWithoutTakingTheFocus)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    Panel panel;
    panel.setSize (400, 200);
    juce::TextEditor field;
    field.setBounds (10, 160, 200, 24);
    LampButton lamp ("duck", true);
    lamp.setBounds (10, 10, 300, 24);
    DiceButton dice ("roll");
    dice.setBounds (10, 50, 100, 28);
    ShuffleButton shuffle ("mutate");
    shuffle.setBounds (120, 50, 100, 28);
    NoKeyTextButton text;
    text.setButtonText ("OK");
    text.setBounds (10, 100, 80, 28);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &field, &lamp, &dice, &shuffle, &text })
        panel.addAndMakeVisible (c);

    int rolls = 0, mutations = 0, oks = 0;
    dice.onRoll = [&rolls] { ++rolls; };
    shuffle.onMutate = [&mutations] { ++mutations; };
    text.onClick = [&oks] { ++oks; };

    tw::test::WindowBench bench (panel);
    // Focus goes to the field first so that every later click can be checked for leaving it there;
    // the pump lets the focus change settle before the assertion.
    field.grabKeyboardFocus();
    tw::test::pump (50);
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    // One point inside each button: (25,22) in the lamp at 10..310 x 10..34, (40,64) in the dice
    // at 10..110 x 50..78, (150,64) in the shuffle at 120..220, and (40,114) in the text button at
    // 10..90 x 100..128.
    const juce::Point<float> points[] = { { 25, 22 }, { 40, 64 }, { 150, 64 }, { 40, 114 } };
    for (auto p : points)
    {
        bench.mouseDown (p);
        bench.mouseUp (p);
        tw::test::pump (20);
        EXPECT_TRUE (field.hasKeyboardFocus (false)) << p.x << "," << p.y;
    }
    // One click on the lamp must leave its toggle state on; each callback counter must read
    // exactly one.
    EXPECT_TRUE (lamp.getToggleState());
    EXPECT_EQ (rolls, 1);
    EXPECT_EQ (mutations, 1);
    EXPECT_EQ (oks, 1);

    // Beside the short caption the press falls through to the panel.
    const int end = tw::ui::lampCaptionWidth ("duck") + 46;
    // The press lands 5 px to the right of the lamp's left edge plus its caption width plus 46,
    // and it must reach the panel instead of the lamp.
    bench.mouseDown ({ 10.0f + (float) end + 5.0f, 22 });
    bench.mouseUp ({ 10.0f + (float) end + 5.0f, 22 });
    EXPECT_EQ (panel.presses, 1);
    // The toggle state is unchanged, which shows the lamp did not take that press.
    EXPECT_TRUE (lamp.getToggleState());
}

TEST (ControlsInAWindow, ConfirmDialogTakesTheKeysItShouldAndPassesShortcuts)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    juce::Component owner;
    owner.setSize (900, 500);
    ConfirmDialog dialog ("Clear the samples?", "All of them.", "clear", "keep", "");
    dialog.setBounds (owner.getLocalBounds());
    owner.addAndMakeVisible (dialog);
    juce::StringArray answers;
    // Each answer is stored as text, so joining them shows both how many answers came and their
    // values.
    dialog.onResult = [&answers] (bool r) { answers.add (r ? "true" : "false"); };

    tw::test::WindowBench bench (owner);
    dialog.grabKeyboardFocus();
    tw::test::pump (30);
    // Passing true also counts focus held by one of the dialog's children.
    ASSERT_TRUE (dialog.hasKeyboardFocus (true));

    // key() reports whether the press was consumed; ctrl+Z must go unconsumed.
    EXPECT_FALSE (bench.key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0))) << "ctrl+Z reaches the host";
    // Shift+Escape is consumed yet must give no answer, which the empty list after the pump
    // confirms.
    EXPECT_TRUE (bench.key (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    tw::test::pump (30);
    EXPECT_TRUE (answers.isEmpty());
    // Escape and then Return are both consumed, but together they must give exactly one answer,
    // "false".
    EXPECT_TRUE (bench.key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (bench.key (juce::KeyPress (juce::KeyPress::returnKey)));
    tw::test::pump (30);
    EXPECT_EQ (answers.joinIntoString (","), "false");

    // A click on the cancel button through the window after the answer: consumed, nothing more.
    bench.mouseDown (dialog.cancelButton.getBounds().getCentre().toFloat());
    bench.mouseUp (dialog.cancelButton.getBounds().getCentre().toFloat());
    tw::test::pump (30);
    // A click arriving after the answer must add nothing to the list.
    EXPECT_EQ (answers.joinIntoString (","), "false");
}

TEST (ControlsInAWindow, OpenSliderMenuOutlivesItsViewAndTheProcessorSafely)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    auto processor = tw::test::makeProcessor();
    juce::Component host;
    host.setSize (300, 200);
    tw::test::WindowBench bench (host);

    // The view: it owns the tracker of the items it put into its menu.
    auto tracker = std::make_unique<tw::ui::ParameterItemTracker>();
    juce::PopupMenu menu;
    // track() hands the item back, so the SafePointer is taken before ownership moves into the
    // menu; it lets the test watch the item after the menu owns it or deletes it.
    auto slider = tracker->track (std::make_unique<tw::ui::SliderItem> (processor->getParameterTree(), "pump", "pump"));
    juce::Component::SafePointer<juce::Component> item (slider.get());
    menu.addCustomItem (-1, std::move (slider), nullptr);
    menu.addCustomItem (-1, tracker->track (tw::ui::makeToggleItem (processor->getParameterTree(), "sequence", "sequence")), nullptr);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&host));
    // Messages are pumped until the menu window has really opened and the slider item is on
    // screen.
    tw::test::pumpUntil ([&item] { return item != nullptr && item->isShowing(); });
    ASSERT_NE (item, nullptr);
    ASSERT_TRUE (item->isShowing()) << "the menu window is open";

    // The host closes the editor and deletes the processor in one go; the menu
    // and its items go later.
    tracker.reset();
    ASSERT_NE (item, nullptr);
    // Once the tracker is gone the item is still alive, since the menu owns it, but it must report
    // itself detached.
    EXPECT_FALSE (dynamic_cast<tw::ui::SliderItem*> (item.getComponent())->isAttached()) << "cut loose by the view";
    processor.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    // The processor is already deleted at this point, so the items the menu deletes later must not
    // reach into it.
    tw::test::pump (300); // the menu deletes its items whenever it gets round to it: they touch nothing
}
