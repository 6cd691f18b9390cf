#include "ui/dialogs/CustomMessageDialog.h"

#include "ui/dialogs/DialogLook.h"

#include <cmath>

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

namespace
{
constexpr int contentInset = 20;      // from the panel's sides to the title, the message and "OK"
constexpr int smallestContentWidth = 360;
constexpr int smallestMessageHeight = 80;
constexpr int titleAndGaps = 70;       // the title (40) and the gaps above and below it
constexpr int buttonRow = 50;          // "OK" (40) and the panel's bottom margin
constexpr int dialogMargin = 20;       // the panel stays this far inside the dialog
constexpr int breathingRoom = 10;      // between a message that fills its area and "OK"
} // namespace

juce::Rectangle<int> CustomMessageDialog::getPanelBounds() const
{
    const int width = messageSize.getWidth() + 2 * contentInset;
    const int height = messageSize.getHeight() + titleAndGaps + buttonRow;
    return { getWidth() / 2 - width / 2, getHeight() / 2 - height / 2, width, height };
}

void CustomMessageDialog::paint (juce::Graphics& g)
{
    tw::ui::paintDialogBackdrop (g, getLocalBounds(), getPanelBounds());
}

juce::Rectangle<int> CustomMessageDialog::fitMessage()
{
    // The panel keeps its 400 x 200 for a short message and grows to its text:
    // as wide as its widest line, so that no line is cut off, and as high as all
    // its lines. Only a line wider than the whole dialog allows is wrapped.
    const auto font = messageEditor.getFont();
    float widest = 0.0f;
    for (const auto& line : juce::StringArray::fromLines (message))
        widest = juce::jmax (widest, font.getStringWidthFloat (line));
    // The editor's own indents and border around its text, and its caret's room.
    const int around = 2 * messageEditor.getLeftIndent() + messageEditor.getBorder().getLeftAndRight() + 2;
    const int wanted = (int) std::ceil (widest) + around;
    const int widthAvailable = juce::jmax (smallestContentWidth, getWidth() - 2 * (dialogMargin + contentInset));
    const int width = juce::jlimit (smallestContentWidth, widthAvailable, wanted);

    messageEditor.setMultiLine (true, wanted > width);
    messageEditor.setSize (width, 1); // laid out unclipped: its height is that of all its lines
    const int textHeight = messageEditor.getTextHeight() + messageEditor.getTopIndent()
                           + messageEditor.getBorder().getTopAndBottom() + breathingRoom;
    const int heightAvailable =
        juce::jmax (smallestMessageHeight, getHeight() - 2 * dialogMargin - titleAndGaps - buttonRow);
    return { width, juce::jlimit (smallestMessageHeight, heightAvailable, textHeight) };
}

void CustomMessageDialog::resized()
{
    messageSize = fitMessage();
    const auto panel = getPanelBounds();
    const int left = panel.getX() + contentInset;
    titleLabel.setBounds (left, panel.getY() + 20, messageSize.getWidth(), 40);
    messageEditor.setBounds (left, panel.getY() + titleAndGaps, messageSize.getWidth(), messageSize.getHeight());
    okButton.setBounds (getWidth() / 2 - 50, messageEditor.getBottom(), 100, 40);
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
