/*
 * Drives a ConfirmDialog through key presses, mouse clicks and button presses, and checks the
 * answers it reports through onResult. An answer must never arrive inside the call that caused it,
 * only once the message loop is pumped, and only the first answer of a dialog counts. The fixture
 * Asked holds an owner at the design size, the dialog over it and the answers as strings; each
 * case runs a list of Steps against one fresh Asked. Further tests check that a dialog destroyed
 * before delivery answers nothing, its panel and button geometry, the dimmed backdrop, and how
 * CustomMessageDialog handles OK and lays out a long message.
 */
#include "ui/bench/UiBench.h"

#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/CustomMessageDialog.h"
#include "ui/look/PanelLookAndFeel.h"

#include <functional>

namespace
{
using Key = juce::KeyPress;
// A default ModifierKeys holds no modifier, so keys sent with it are plain.
const juce::ModifierKeys none;
const auto shift = juce::ModifierKeys::shiftModifier;
const auto ctrl = juce::ModifierKeys::ctrlModifier;

/** A 1360 x 776 owner with a confirm dialog over it that records its answers. */
struct Asked
{
    // With three false the dialog gets no label for a third choice, and PanelAndButtonRow checks
    // that its third button is then hidden.
    explicit Asked (bool three)
        : dialog (std::make_unique<ConfirmDialog> ("Clear the samples?", "All of them.", "clear", "keep", three ? "slice" : ""))
    {
        owner.setSize (1360, 776);
        dialog->setBounds (owner.getLocalBounds());
        owner.addAndMakeVisible (*dialog);
        // Each delivered answer becomes "true" or "false", with "+third" added when the dialog's
        // thirdChoice is set at that moment; the third button therefore records "true+third". The
        // lambda holds this, so answers always lands in this Asked.
        dialog->onResult = [this] (bool result) { answers.add ((result ? "true" : "false") + juce::String (dialog->thirdChoice ? "+third" : "")); };
    }
    juce::Component owner;
    std::unique_ptr<ConfirmDialog> dialog;
    juce::StringArray answers;
};

// One action in a case; runsTheLoop marks an action that pumps the message loop, which may deliver
// an answer, so the no-answer-during-the-step check is skipped for it.
struct Step
{
    std::function<void (Asked&)> act;
    bool runsTheLoop = false;
};

// Calls keyPressed directly rather than through focus, and expects its return value to equal
// consumed; the key code goes into any failure message.
Step key (int code, juce::ModifierKeys mods = none, bool consumed = true)
{
    return { [=] (Asked& a) { EXPECT_EQ (a.dialog->keyPressed (Key (code, mods, 0)), consumed) << code; } };
}
// The dialog fills the owner, so dialog-local points equal owner points.
Step click (juce::Point<float> at)
{
    return { [=] (Asked& a) { tw::test::MouseDriver (*a.dialog).click (at); } };
}
// Takes a pointer to one of the dialog's TextButton members; JUCE's triggerClick acts
// asynchronously, so the press itself takes effect only when the loop is pumped later.
Step press (juce::TextButton ConfirmDialog::*button)
{
    return { [=] (Asked& a) { ((*a.dialog).*button).triggerClick(); } };
}
// The only step with runsTheLoop set.
Step pumped()
{
    return { [] (Asked&) { tw::test::pump (20); }, true };
}
} // namespace

// Cases show that the first answer stands: Return and then cancel yields only "true", and a press
// outside the panel followed by the third button and Return yields only "false". A press outside
// the panel cancels, a press on the panel's empty area does nothing, shift+Escape is consumed
// without an answer, and ctrl+Return or ctrl+Z are not consumed at all.
TEST (ConfirmDialog, AnswersOnceUnderKeysAndClicks)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    // Panel 420 x 190 at (470, 293) with two buttons, 500 x 190 at (430, 293) with three.
    const juce::Point<float> outside { 100, 100 }, panelEmpty { 480, 300 };
    // answers is the expected comma-joined list, and an empty text means the dialog must not
    // answer.
    const struct
    {
        const char* name;
        bool three;
        std::vector<Step> steps;
        const char* answers;
    } cases[] = {
        { "Return", false, { key (Key::returnKey) }, "true" },
        { "Escape", false, { key (Key::escapeKey) }, "false" },
        { "Return then cancel before delivery", false, { key (Key::returnKey), press (&ConfirmDialog::cancelButton) }, "true" },
        { "Escape then Return after delivery", false, { key (Key::escapeKey), pumped(), key (Key::returnKey) }, "false" },
        { "Escape with shift is only consumed", false, { key (Key::escapeKey, shift) }, "" },
        { "Return with ctrl passes on", false, { key (Key::returnKey, ctrl, false) }, "" },
        { "ctrl+Z passes on", false, { key ('z', ctrl, false) }, "" },
        { "a letter is consumed", false, { key ('a') }, "" },
        { "press outside the panel", false, { click (outside) }, "false" },
        { "press on the panel's empty area", false, { click (panelEmpty) }, "" },
        { "confirm button", false, { press (&ConfirmDialog::confirmButton) }, "true" },
        { "cancel button", false, { press (&ConfirmDialog::cancelButton) }, "false" },
        { "third button", true, { press (&ConfirmDialog::thirdButton) }, "true+third" },
        { "Return then third: the first answer stands", true, { key (Key::returnKey), press (&ConfirmDialog::thirdButton) }, "true" },
        { "outside, then the third button", true, { click (outside), press (&ConfirmDialog::thirdButton), key (Key::returnKey) }, "false" },
    };
    for (auto& c : cases)
    {
        Asked asked (c.three);
        for (auto& s : c.steps)
        {
            // The count before the step lets the check below see whether the step answered
            // synchronously.
            const int before = asked.answers.size();
            s.act (asked);
            if (! s.runsTheLoop)
            {
                EXPECT_EQ (asked.answers.size(), before) << c.name << ": never inside the handler";
            }
        }
        // Delivers any pending answers and asynchronous clicks before the final comparison.
        tw::test::pump (40);
        EXPECT_EQ (asked.answers.joinIntoString (","), c.answers) << c.name;
    }
}

// Return queues an answer, then the dialog is destroyed before the loop runs; the counter must
// stay at zero. The Asked's scope also ends before the pump, so nothing of it is used afterwards.
TEST (ConfirmDialog, NothingArrivesOnceTheDialogIsGone)
{
    int calls = 0;
    {
        Asked asked (false);
        // Replaces the recording handler so the check does not touch the destroyed Asked's answer
        // list.
        asked.dialog->onResult = [&calls] (bool) { ++calls; };
        asked.dialog->keyPressed (Key (Key::returnKey));
        asked.dialog.reset();
    }
    tw::test::pump (40);
    EXPECT_EQ (calls, 0);
}

TEST (ConfirmDialog, PanelAndButtonRow)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    Asked two (false), three (true);
    // The panel is centred in 1360 x 776: (1360 - 420) / 2 = 470 and (776 - 190) / 2 = 293. The
    // button row of 110 + 16 + 110 = 236 px is centred in it too: 470 + (420 - 236) / 2 = 562.
    EXPECT_EQ (two.dialog->getPanelBounds(), juce::Rectangle<int> (470, 293, 420, 190));
    EXPECT_EQ (two.dialog->cancelButton.getBounds(), juce::Rectangle<int> (562, 427, 110, 36));
    EXPECT_EQ (two.dialog->confirmButton.getBounds(), juce::Rectangle<int> (688, 427, 110, 36));
    EXPECT_FALSE (two.dialog->thirdButton.isVisible());

    // Three buttons take 3 * 120 + 2 * 16 = 392 px, centred in a 500 px panel at 430: 430 + 54 =
    // 484.
    EXPECT_EQ (three.dialog->getPanelBounds(), juce::Rectangle<int> (430, 293, 500, 190));
    EXPECT_EQ (three.dialog->cancelButton.getBounds(), juce::Rectangle<int> (484, 427, 120, 36));
    EXPECT_EQ (three.dialog->thirdButton.getBounds(), juce::Rectangle<int> (620, 427, 120, 36));
    EXPECT_EQ (three.dialog->confirmButton.getBounds(), juce::Rectangle<int> (756, 427, 120, 36));
    // The labels sit 20 px inside the panel (450 = 430 + 20, 460 = 500 - 40); the message runs
    // from 347, right under the 34 px title, down to 417, which is 10 px above the buttons at 427.
    EXPECT_EQ (three.dialog->titleLabel.getBounds(), juce::Rectangle<int> (450, 313, 460, 34));
    EXPECT_EQ (three.dialog->messageLabel.getBounds(), juce::Rectangle<int> (450, 347, 460, 70));

    // The backdrop: black at 0xb2 over a white owner outside, the panel colour inside.
    juce::Component white;
    white.setSize (1360, 776);
    // Paints a known white under the dialog so that the backdrop's blend can be measured.
    struct Fill : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    } fill;
    fill.setBounds (white.getLocalBounds());
    white.addAndMakeVisible (fill);
    two.dialog->setBounds (white.getLocalBounds());
    white.addAndMakeVisible (*two.dialog);
    const auto image = tw::test::snapshot (white);
    // Black at alpha 0xb2 over white leaves 255 - 178 = 77 = 0x4d in each channel, within 2.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, 100, 100), juce::Colour (0x4d, 0x4d, 0x4d), 2));
    // (480, 400) lies inside the two-button panel (470..890, 293..483), so it shows the panel's
    // own colour.
    EXPECT_TRUE (tw::test::colourNear (tw::test::pixelAt (image, 480, 400), juce::Colour (0xff2a2a2a), 2));
}

// Without onClose, OK runs its callback with the dialog still visible, then the dialog removes and
// deletes itself. With onClose, that handler gets the dialog already hidden and the dialog stays a
// child of the owner. It is created with new because it may delete itself, and the SafePointer
// shows whether it has.
TEST (CustomMessageDialog, OkHidesThenClosesItselfOrHandsItOver)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    for (bool withOnClose : { false, true })
    {
        juce::Component owner;
        owner.setSize (1360, 776);
        juce::StringArray calls;
        auto* dialog = new CustomMessageDialog ("About", "line one\nline two", [&calls, &owner] {
            calls.add ("ok " + juce::String (owner.getChildComponent (0)->isVisible() ? "visible" : "hidden"));
        });
        juce::Component::SafePointer<CustomMessageDialog> watch (dialog);
        if (withOnClose)
            dialog->onClose = [&calls] (CustomMessageDialog& d) { calls.add ("close " + juce::String (d.isVisible() ? "visible" : "hidden")); };
        dialog->setBounds (owner.getLocalBounds());
        owner.addAndMakeVisible (dialog);
        // 630 = (1360 - 100) / 2; the panel top y0 is 438 - 150 = 288.
        EXPECT_EQ (dialog->okButton.getBounds(), juce::Rectangle<int> (630, 438, 100, 40)) << "y0 + 150 .. y0 + 190";
        // 500 = (1360 - 360) / 2, and 358 = 288 + 70, so the editor ends where the OK button
        // starts.
        EXPECT_EQ (dialog->messageEditor.getBounds(), juce::Rectangle<int> (500, 358, 360, 80));
        EXPECT_FALSE (dialog->okButton.getWantsKeyboardFocus());

        dialog->okButton.triggerClick();
        tw::test::pump (40);
        if (withOnClose)
        {
            EXPECT_EQ (calls.joinIntoString (","), "ok visible,close hidden");
            ASSERT_NE (watch, nullptr) << "the owner closes it";
            EXPECT_EQ (owner.getNumChildComponents(), 1);
            // JUCE's Component destructor detaches it from the owner, which is still holding it.
            delete watch.getComponent();
        }
        else
        {
            EXPECT_EQ (calls.joinIntoString (","), "ok visible");
            EXPECT_EQ (watch, nullptr) << "removed and deleted itself";
            EXPECT_EQ (owner.getNumChildComponents(), 0);
        }
    }
}

// Each case checks that the panel stays inside the dialog, that the message stays above the OK
// button, and that the text's own bounds, down to the last line, lie inside the editor.
TEST (CustomMessageDialog, ALongMessageGrowsThePanelAndWrapsOnlyInANarrowOwner)
{
    auto look = PanelLookAndFeelInstall::getInstance();
    const juce::String longLine = "A line of a message far longer than the three hundred and sixty pixels of the panel's "
                                  "column, which must show whole all the same.";
    const juce::String message = longLine + "\n" + longLine + "\nthree\nfour\nfive\nsix\nseven";
    const juce::Font font (14.0f);
    const float lineWidth = font.getStringWidthFloat (longLine);
    // A line measured wider than 500 px in a 14 px font exceeds both the 360 px column and the
    // narrow owner, so both branches below are exercised.
    ASSERT_GT (lineWidth, 500.0f);

    for (int ownerWidth : { 1360, 500 })
    {
        SCOPED_TRACE (ownerWidth);
        juce::Component owner;
        owner.setSize (ownerWidth, 776);
        CustomMessageDialog dialog ("Notice", message, nullptr);
        dialog.setBounds (owner.getLocalBounds());
        owner.addAndMakeVisible (dialog);

        const auto panel = dialog.getPanelBounds();
        const auto area = dialog.messageEditor.getBounds();
        EXPECT_TRUE (dialog.getLocalBounds().contains (panel));
        EXPECT_LE (area.getBottom(), dialog.okButton.getY());
        EXPECT_TRUE (panel.contains (dialog.okButton.getBounds()));
        // Wide enough for the long line where the owner allows it; wrapped within the owner where it does not.
        if (ownerWidth == 1360)
            EXPECT_GE (area.getWidth(), (int) std::ceil (lineWidth));
        else
            EXPECT_LE (panel.getWidth(), ownerWidth - 40);

        // Bounds of all glyphs, from the first character to the last, in the editor's own
        // coordinates.
        const auto placed = dialog.messageEditor.getTextBounds ({ 0, message.length() }).getBounds();
        EXPECT_GE (placed.getX(), 0);
        EXPECT_LE (placed.getRight(), area.getWidth());
        EXPECT_GE (placed.getY(), 0);
        EXPECT_LE (placed.getBottom(), area.getHeight()) << "the last line shows";
    }
}
