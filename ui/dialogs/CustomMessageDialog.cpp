#include "ui/dialogs/CustomMessageDialog.h"

#include "ui/dialogs/DialogLook.h"

CustomMessageDialog::CustomMessageDialog (const juce::String& titleText, const juce::String& messageText, std::function<void()> ok)
    : title (titleText), message (messageText), onOk (std::move (ok))
{
    titleLabel.setText (title, juce::dontSendNotification);
    tw::ui::styleDialogTitle (titleLabel);

    messageEditor.setMultiLine (true, false);
    messageEditor.setReadOnly (true);
    messageEditor.setCaretVisible (false);
    messageEditor.setScrollbarsShown (false);
    messageEditor.setFont (juce::Font (14.0f, juce::Font::plain));
    messageEditor.setJustification (juce::Justification::centred);
    messageEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId })
        messageEditor.setColour (id, juce::Colours::transparentBlack);
    messageEditor.setText (message, false);

    okButton.setButtonText ("OK");
    okButton.onClick = [this] { okClicked(); };

    addAndMakeVisible (titleLabel);
    addAndMakeVisible (messageEditor);
    addAndMakeVisible (okButton);
}

juce::Rectangle<int> CustomMessageDialog::getPanelBounds() const
{
    return { getWidth() / 2 - 200, getHeight() / 2 - 100, 400, 200 };
}

void CustomMessageDialog::paint (juce::Graphics& g)
{
    tw::ui::paintDialogBackdrop (g, getLocalBounds(), getPanelBounds());
}

void CustomMessageDialog::resized()
{
    const int left = getWidth() / 2 - 180;
    int y = getPanelBounds().getY() + 20;
    int available = 160;
    auto take = [&] (int wanted) {
        const int h = juce::jmin (wanted, available);
        const int top = y;
        y += h;
        available -= h;
        return std::pair<int, int> { top, h };
    };

    const auto [titleTop, titleHeight] = take (40);
    titleLabel.setBounds (left, titleTop, 360, titleHeight);
    take (10);
    const auto [messageTop, messageHeight] = take (80);
    messageEditor.setBounds (left, messageTop, 360, messageHeight);
    take (10);

    const int slot = juce::jmin (40, available);
    const int slotTop = y + available - slot;
    okButton.setBounds (getWidth() / 2 - 50, slotTop + slot / 2 - 20, 100, 40);
}

void CustomMessageDialog::okClicked()
{
    if (auto ok = onOk)
        ok();
    setVisible (false);

    juce::Component::SafePointer<CustomMessageDialog> self (this);
    juce::MessageManager::callAsync ([self] {
        if (self == nullptr)
            return;
        if (self->onClose)
        {
            self->onClose (*self);
            return;
        }
        if (auto* parent = self->getParentComponent())
            parent->removeChildComponent (self.getComponent());
        delete self.getComponent();
    });
}
