#pragma once

#include "ui/controls/NoKeyTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A notice drawn inside the window with an "OK" key. "OK" calls `onOk`,
    hides the dialog and, in a later message, hands it to `onClose`, or, with
    no `onClose`, removes and deletes it. The panel is 400 x 200 and grows to a
    longer message, so that every line shows whole above "OK". */
class CustomMessageDialog : public juce::Component
{
public:
    CustomMessageDialog (const juce::String& title, const juce::String& message, std::function<void()> onOk);

    std::function<void (CustomMessageDialog&)> onClose;

    juce::Label titleLabel;
    juce::TextEditor messageEditor;
    NoKeyTextButton okButton;

    juce::Rectangle<int> getPanelBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void okClicked();
    /** The message area's size for the dialog's present size. */
    juce::Rectangle<int> fitMessage();

    juce::String title, message;
    juce::Rectangle<int> messageSize { 360, 80 };
    std::function<void()> onOk;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomMessageDialog)
};
