#pragma once

#include "ui/controls/SliderBinding.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tw::ui
{
/** A popup-menu item bound to the processor: it acts at once and keeps the
    menu open. The menu owns it and deletes it some time after it closes,
    possibly after the editor and the processor are gone, so its owner cuts it
    loose first (ParameterItemTracker). */
class ParameterItem : public juce::PopupMenu::CustomComponent
{
public:
    ParameterItem() : juce::PopupMenu::CustomComponent (false) {}

    /** Drops every link to the processor; the item then draws and does nothing. */
    virtual void detach() = 0;
};

/** A toggle (square mark) or radio choice (round mark) with its tick. */
class TickItem : public ParameterItem
{
public:
    TickItem (const juce::String& text, std::function<bool()> isTicked, std::function<void()> action, bool radio);

    juce::String text;
    std::function<bool()> isTicked;
    std::function<void()> action;
    bool radio = false;

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void detach() override;
};

/** A label and a slider with a value box, bound to a parameter; the binding
    stamps each change the user begins on it. */
class SliderItem : public ParameterItem
{
public:
    SliderItem (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& labelText);
    ~SliderItem() override;

    juce::Slider slider;
    juce::String labelText;

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void detach() override;
    bool isAttached() const noexcept { return attachment != nullptr; }

private:
    std::unique_ptr<SliderBinding> attachment;
};

/** A toggle item: ticked while the parameter is above 0.5; a click flips it
    inside one host gesture, stamped as the user's edit (the menu may have
    been open for long). */
std::unique_ptr<TickItem> makeToggleItem (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                          const juce::String& text);

/** A radio item for one index of a choice or stepped parameter: ticked while
    the value rounds to it; a click sets it (a gesture even when unchanged),
    stamped as the user's edit. */
std::unique_ptr<TickItem> makeChoiceItem (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                          int index, const juce::String& text);

/** Remembers the parameter items a view put into its menus and detaches the
    ones still alive when the view goes (or when asked), so a menu that is
    deleted later never touches a freed parameter. */
class ParameterItemTracker
{
public:
    ParameterItemTracker() = default;
    ~ParameterItemTracker() { detachAll(); }

    /** Tracks the item and hands it back, for PopupMenu::addCustomItem. */
    template <typename Item>
    std::unique_ptr<Item> track (std::unique_ptr<Item> item)
    {
        items.removeIf ([] (auto& known) { return known == nullptr; });
        items.add (item.get());
        return item;
    }

    void detachAll();
    int countLiveItems() const;

private:
    juce::Array<juce::Component::SafePointer<juce::Component>> items;

    JUCE_DECLARE_NON_COPYABLE (ParameterItemTracker)
};
} // namespace tw::ui
