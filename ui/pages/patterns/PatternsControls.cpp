/*
 * Defines the patterns page's small controls and two dialogs. LampButton draws its toggle as a dot
 * beside its caption; LampButton and NoKeyTextButton never take keyboard focus. ConfirmDialog
 * turns Return or Escape into a single asynchronous onResult, and CustomMessageDialog shows its
 * text read-only and reports OK through onClose. Both dialogs deliver their result after the
 * current event and through a SafePointer, so the receiver may delete them.
 */
#include "ui/pages/patterns/PatternsControls.h"


LampButton::LampButton (const juce::String& caption, bool) : juce::ToggleButton (caption)
{
    // A click on the lamp leaves keyboard focus where it was.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void LampButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The dot is 8 px, at x = 1 and centred vertically; its colour follows the toggle state.
    g.setColour (getToggleState() ? juce::Colour (0xffff5424) : juce::Colour (0xff3c2925));
    g.fillEllipse (1.0f, (float)getHeight() / 2.0f - 4.0f, 8.0f, 8.0f);
    g.setColour (tw::ui::palette::ink);
    g.setFont (13.0f);
    // The caption starts at x = 42, past the dot.
    g.drawText (getButtonText(), 42, 0, getWidth() - 42, getHeight(), juce::Justification::centredLeft);
}

NoKeyTextButton::NoKeyTextButton() : NoKeyTextButton (juce::String()) {}

NoKeyTextButton::NoKeyTextButton (const juce::String& caption) : juce::TextButton (caption)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

// Only the title and message are stored and shown.
ConfirmDialog::ConfirmDialog (const juce::String& t, const juce::String& m, const juce::String&,
                              const juce::String&, const juce::String&)
    : title (t), message (m)
{
    // Focus lets Escape and Return reach keyPressed.
    setWantsKeyboardFocus (true);
}

void ConfirmDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb2000000));
    g.setColour (juce::Colours::white);
    g.drawText (title + ": " + message, getLocalBounds(), juce::Justification::centred);
}

// Every key is consumed, so none reaches the parents, whether or not it answers the dialog.
bool ConfirmDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
        finish (false);
    else if (key == juce::KeyPress::returnKey)
        finish (true);
    return true;
}

void ConfirmDialog::finish (bool result)
{
    // A second Escape or Return is ignored, so onResult fires at most once.
    if (finished)
        return;
    finished = true;
    // Runs after keyPressed returns, so onResult may delete the dialog; if it is deleted before
    // the call runs, the SafePointer is null and nothing fires.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ConfirmDialog> (this), result]
                                     {
                                         if (safe != nullptr && safe->onResult)
                                             safe->onResult (result);
                                     });
}

CustomMessageDialog::CustomMessageDialog (const juce::String& t, const juce::String& m, std::function<void()>)
{
    titleLabel.setText (t, juce::dontSendNotification);
    // A read-only multi-line editor holds messages longer than one line.
    messageEditor.setMultiLine (true);
    messageEditor.setReadOnly (true);
    messageEditor.setText (m);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (messageEditor);
    addAndMakeVisible (okButton);
    okButton.onClick = [this]
    {
        // The dialog hides at once, then onClose gets the dialog itself after this click, so the
        // owner can remove it; the SafePointer skips the call if it is already gone.
        setVisible (false);
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<CustomMessageDialog> (this)]
                                         {
                                             if (safe != nullptr && safe->onClose)
                                                 safe->onClose (*safe);
                                         });
    };
}

void CustomMessageDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xb2000000));
}

void CustomMessageDialog::resized()
{
    // A fixed block centred in the bounds: at 800 × 600, title (220, 220), message (220, 270), OK
    // (350, 350).
    titleLabel.setBounds (getWidth() / 2 - 180, getHeight() / 2 - 80, 360, 40);
    messageEditor.setBounds (getWidth() / 2 - 180, getHeight() / 2 - 30, 360, 80);
    okButton.setBounds (getWidth() / 2 - 50, getHeight() / 2 + 50, 100, 40);
}
