#pragma once

// The shared controls, look and dialogs the patterns page uses, in one place.
// Temporary stand-ins until the shared controls are merged: same names and
// interfaces, minimal looks.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw::ui
{
namespace palette
{
inline constexpr juce::uint32 inkArgb = 0xff1f2023;
inline const juce::Colour ink { 0xff1f2023 };
inline const juce::Colour inkMuted { 0xff6c6f74 };
inline const juce::Colour inkLight { 0xfff2f1ec };
inline const juce::Colour inkMutedLight { 0xffc4c6ca };
inline const juce::Colour panel { 0xffc3c5c7 };
inline const juce::Colour screen { 0xff1c1d20 };
inline const juce::Colour screenDeep { 0xff141517 };
inline const juce::Colour amber { 0xfff2b33d };
inline const juce::Colour coral { 0xffe36b5a };
} // namespace palette

juce::Colour panelColourOf (const juce::Component* component);
juce::Colour inkFor (const juce::Component* component, juce::Colour colour);
} // namespace tw::ui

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
    std::function<void (bool)> onResult;
    bool thirdChoice = false;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void finish (bool result);
    juce::String title, message;
    bool finished = false;
};

class CustomMessageDialog : public juce::Component
{
public:
    CustomMessageDialog (const juce::String& title, const juce::String& message, std::function<void()> onOk);
    std::function<void (CustomMessageDialog&)> onClose;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::String title, message;
    NoKeyTextButton okButton { "OK" };
};
