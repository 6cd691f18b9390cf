/*
 * Builds an in-window question. Its buttons, keys and outside clicks all end in finish, which
 * accepts only the first answer and delivers it to onResult in a later message. The panel is 420
 * wide, or 500 with a third button, and resized lays out the labels and a centred row of buttons
 * inside it.
 */
#include "ui/dialogs/ConfirmDialog.h"

#include "ui/dialogs/DialogLook.h"

ConfirmDialog::ConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                              const juce::String& cancelText, const juce::String& thirdText)
{
    titleLabel.setText (title, juce::dontSendNotification);
    tw::ui::styleDialogTitle (titleLabel);
    messageLabel.setText (message, juce::dontSendNotification);
    messageLabel.setFont (juce::Font (14.0f, juce::Font::plain));
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setInterceptsMouseClicks (false, false);

    confirmButton.setButtonText (confirmText);
    cancelButton.setButtonText (cancelText);
    thirdButton.setButtonText (thirdText);
    confirmButton.onClick = [this] { finish (true); };
    cancelButton.onClick = [this] { finish (false); };
    thirdButton.onClick = [this] {
        // Only the first answer counts: a late third click must not relabel it.
        if (! finished)
            thirdChoice = true;
        finish (true);
    };

    for (auto* child : std::initializer_list<juce::Component*> { &titleLabel, &messageLabel, &confirmButton, &cancelButton })
        addAndMakeVisible (child);
    addChildComponent (thirdButton);
    // The third button is added hidden and shown only when it has text; showing it also widens the
    // panel and the button row.
    thirdButton.setVisible (thirdText.isNotEmpty());
    setWantsKeyboardFocus (true);
}

juce::Rectangle<int> ConfirmDialog::getPanelBounds() const
{
    const int width = thirdButton.isVisible() ? 500 : 420;
    // Centred and 190 high: in an 800 x 600 dialog, a two-button panel sits at (190, 205).
    return { (getWidth() - width) / 2, (getHeight() - 190) / 2, width, 190 };
}

void ConfirmDialog::paint (juce::Graphics& g)
{
    tw::ui::paintDialogBackdrop (g, getLocalBounds(), getPanelBounds());
}

void ConfirmDialog::resized()
{
    const auto panel = getPanelBounds();
    const int x0 = panel.getX(), y0 = panel.getY();
    const int contentWidth = panel.getWidth() - 40;
    titleLabel.setBounds (x0 + 20, y0 + 20, contentWidth, 34);
    messageLabel.setBounds (x0 + 20, y0 + 54, contentWidth, 70);

    const bool three = thirdButton.isVisible();
    const int buttonWidth = three ? 120 : 110;
    const int rowWidth = three ? 3 * 120 + 2 * 16 : 2 * 110 + 16;
    // The row is centred in the content width: with three buttons, (460 - 392) / 2 puts the first
    // one 34 pixels in.
    int x = x0 + 20 + (contentWidth - rowWidth) / 2;
    for (auto* button : { &cancelButton, &thirdButton, &confirmButton })
    {
        if (! button->isVisible())
            continue;
        button->setBounds (x, y0 + 134, buttonWidth, 36);
        x += buttonWidth + 16;
    }
}

bool ConfirmDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
    if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
        finish (false);
    else if (plain && key.getKeyCode() == juce::KeyPress::returnKey)
        finish (true);
    else
        return ! (mods.isCtrlDown() || mods.isCommandDown());
    return true;
}

void ConfirmDialog::mouseDown (const juce::MouseEvent& e)
{
    if (! getPanelBounds().contains (e.getPosition()))
        finish (false);
}

void ConfirmDialog::finish (bool result)
{
    if (finished)
        return;
    finished = true;
    juce::Component::SafePointer<ConfirmDialog> self (this);
    // Answering later lets the owner delete the dialog inside onResult without deleting it during
    // its own click or key handler. The SafePointer drops the answer if the dialog is gone first.
    juce::MessageManager::callAsync ([self, result] {
        if (self != nullptr && self->onResult)
            self->onResult (result);
    });
}
