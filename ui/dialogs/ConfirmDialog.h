#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A question drawn inside the window, with two or three answers. The answer
    arrives once, in a later message, through `onResult` (true: confirm,
    Return or the third button; false: cancel, Escape or a press outside the
    panel). The owner removes and deletes the dialog, after `onResult` has
    returned. */
class ConfirmDialog : public juce::Component
{
public:
    ConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                   const juce::String& cancelText, const juce::String& thirdText);

    std::function<void (bool)> onResult;
    /** Set when the third button gave the answer (read it inside onResult). */
    bool thirdChoice = false;

    juce::Label titleLabel, messageLabel;
    juce::TextButton confirmButton, cancelButton, thirdButton;

    /** The dark panel in the dialog's coordinates. */
    juce::Rectangle<int> getPanelBounds() const;
    bool hasAnswered() const noexcept { return finished; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void finish (bool result);

    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmDialog)
};
