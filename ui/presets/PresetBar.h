#pragma once

#include "core/presets/Preset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TickwrenAudioProcessor;

/** The strip through which the user loads, steps through, saves and deletes
    sound presets: "<", the name key (kind and name of the loaded preset, " *"
    while the parameters no longer match it) and ">". The presets belong to
    the processor's store; the bar keeps only copies made for one menu or one
    dialog. Every late result (menu, alert windows) checks that the bar, and
    the very window it belongs to, still exist. */
class PresetBar : public juce::Component, private juce::Timer
{
public:
    /** The key that shows the loaded preset and opens the menu. */
    class NameKey : public juce::Button
    {
    public:
        explicit NameKey (PresetBar& bar);
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        PresetBar* bar;
    };

    using Entries = std::shared_ptr<std::vector<tw::presets::Preset>>;

    explicit PresetBar (TickwrenAudioProcessor& processor);
    ~PresetBar() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** Loads the previous (-1) or next (+1) preset of the current kind, factory
        then the user's, wrapping at both ends. */
    void step (int delta);
    /** Applies a preset, keeps it as the loaded one and reports unknown ids. */
    void loadPreset (const tw::presets::Preset& preset);
    /** The menu of presets, built afresh, with its entry list filled. */
    juce::PopupMenu buildPresetsMenu (const Entries& entries) const;
    void showPresetsMenu();
    /** What a chosen menu id does (0 does nothing). */
    void handleMenuResult (int id, const Entries& entries);
    void showSaveDialog (int kind);
    void showMessage (const juce::String& title, const juce::String& message, const juce::String& firstButton,
                      const juce::String& secondButton, std::function<void()> action);

    /** The kind of the loaded preset, groove when none is loaded. */
    int currentKind() const;
    bool isModified() const noexcept { return modified; }
    /** The timer's tick: the name key follows the processor's loaded preset
        (kind, name and the " *" mark), which a host restore may have replaced. */
    void refresh();

    /** What the name key shows: the caption (the kind key, or "presets") and
        the name (with " *" while modified, or "no preset"). */
    struct Shown
    {
        juce::String caption, name;
        bool operator== (const Shown& other) const { return caption == other.caption && name == other.name; }
    };
    const Shown& getShown() const noexcept { return shown; }

    juce::AlertWindow* getSaveWindow() const noexcept { return saveWindow.get(); }
    juce::AlertWindow* getMessageWindow() const noexcept { return messageWindow.get(); }

    juce::TextButton previousKey { "<" };
    std::unique_ptr<NameKey> nameKey;
    juce::TextButton nextKey { ">" };

private:
    void timerCallback() override { refresh(); }
    /** Sets what the name key shows, repainting it only when that changed. */
    void show (const std::optional<tw::presets::Preset>& loaded, bool isModified);
    void addKindItems (juce::PopupMenu& menu, int kind, const std::optional<tw::presets::Preset>& loaded,
                       std::vector<tw::presets::Preset>& entries) const;
    void saveDialogDismissed (int result, int serial);
    void writePreset (tw::presets::Preset preset, const juce::File& file);

    // The bar reads the processor's loaded preset only as a copy made under
    // its message lock, and paints from what it took last.
    TickwrenAudioProcessor* processor;
    bool modified = false;
    Shown shown;
    std::unique_ptr<juce::AlertWindow> saveWindow;
    std::unique_ptr<juce::AlertWindow> messageWindow;
    // Which window a late answer belongs to: a new window may reuse the
    // address of the one it replaced, so windows are told apart by number.
    int saveSerial = 0;
    int messageSerial = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
