/*
 * Declares the patterns page's small controls and dialogs. LampButton and NoKeyTextButton are
 * buttons that do not take keyboard focus. ConfirmDialog answers Return with true and Escape with
 * false through onResult. CustomMessageDialog shows a title and a read-only message and calls
 * onClose with itself after OK. Both dialogs fill their bounds and report only after the current
 * event.
 */
#pragma once

// The shared controls, look and dialogs the patterns page uses, in one place.
// Temporary stand-ins until the shared controls are merged: same names and
// interfaces, minimal looks.

#include "ui/look/Palette.h"
#include "ui/look/PanelColour.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>


class LampButton : public juce::ToggleButton
{
public:
    LampButton (const juce::String& text, bool rowLayout);
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

class NoKeyTextButton : public juce::TextButton
{
public:
    NoKeyTextButton();
    explicit NoKeyTextButton (const juce::String& text);
};

class ConfirmDialog : public juce::Component
{
public:
    ConfirmDialog (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                   const juce::String& cancelText, const juce::String& thirdText);
    // Called once, asynchronously, with true for Return and false for Escape.
    std::function<void (bool)> onResult;
    bool thirdChoice = false;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void finish (bool result);
    juce::String title, message;
    // Set by the first answer; later keys change nothing.
    bool finished = false;
};

class CustomMessageDialog : public juce::Component
{
public:
    CustomMessageDialog (const juce::String& title, const juce::String& message, std::function<void()> onOk);
    // Given the dialog itself, so the owner can find and remove it.
    std::function<void (CustomMessageDialog&)> onClose;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label titleLabel;
    juce::TextEditor messageEditor;
    NoKeyTextButton okButton { "OK" };
};
