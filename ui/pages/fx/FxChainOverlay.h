#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/presets/FxChainPresets.h"
#include "fx/FxOrder.h"
#include "ui/controls/NoKeyTextButton.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TickwrenAudioProcessor;

/** The fx chain page: the eight effect blocks as boxes between "hats" and
    "output", in the order the audio runs through them. A box dragged to
    another slot reorders the chain (handed to the processor once, on
    release, and only when it changed); its round button switches the block;
    "presets" recalls, saves and deletes chain presets.

    The page follows the processor's order word while nothing is dragged, so
    undo, presets and the host's state show up within one tick. */
class FxChainOverlay : public juce::Component, private juce::Timer
{
public:
    static constexpr int numBlocks = FxOrder::numUnits;
    static constexpr int timerMs = 33;
    // Preset menu ids.
    static constexpr int saveItem = 1, showFolderItem = 2, factoryBase = 100, userBase = 200, deleteBase = 300;

    explicit FxChainOverlay (TickwrenAudioProcessor& processor);
    ~FxChainOverlay() override;

    std::function<void()> onClose;
    std::function<void()> onChange;

    static juce::String blockTitle (int block);
    static juce::String switchIdOf (int block);
    static juce::Colour blockColour (int block);

    bool isBlockOn (int block) const;
    /** The block changes the sound with its present settings. */
    bool isBlockActive (int block) const;
    /** The one-line summary a box shows now. */
    juce::String computeSummary (int block) const;
    juce::String getSummary (int block) const { return summaries[(size_t)juce::jlimit (0, numBlocks - 1, block)]; }

    const FxOrder& getOrder() const noexcept { return order; }
    int getDraggedBlock() const noexcept { return draggedBlock; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }
    float getBoxWidth() const noexcept { return boxWidth; }
    float slotLeft (int slot) const noexcept;
    float slotTop() const noexcept;
    /** Where a block's box is drawn now (its slot, or where it slides or is dragged). */
    juce::Rectangle<float> boxBounds (int block) const;
    /** The round switch's hit area of a block. */
    juce::Rectangle<float> switchHitArea (int block) const;

    /** What the 33 ms timer does. */
    void tick();

    /** The chain presets menu for these lists. */
    juce::PopupMenu buildPresetsMenu (const std::vector<tw::presets::FxChainPreset>& factory,
                                      const std::vector<tw::presets::FxChainPreset>& user) const;
    void showPresetsMenu();
    void applyPresetsMenuResult (int result, const std::vector<tw::presets::FxChainPreset>& factory,
                                 const std::vector<tw::presets::FxChainPreset>& user);

    /** The open save dialog, or null. */
    juce::AlertWindow* getSaveWindow() const noexcept { return saveWindow.get(); }
    /** The open question or notice (replace, delete, a failure), or null. */
    juce::AlertWindow* getQuestionWindow() const noexcept { return questionWindow.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void timerCallback() override { tick(); }
    void resetOrder();
    void paintBox (juce::Graphics& g, int block, bool lifted) const;
    void paintEndBox (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& title,
                      const juce::String& subtitle) const;
    void setHovered (int block);
    int positionOf (int block) const noexcept;

    void openSaveDialog();
    void saveChain (const juce::String& name, bool replaceConfirmed);
    void askToDelete (const tw::presets::FxChainPreset& chain);
    /** Opens the page's one question or notice; `onConfirm` runs, in a later
        message, only when it is answered with `confirmText` (a notice has none). */
    void openQuestion (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                       std::function<void()> onConfirm);
    void closeWindow (std::unique_ptr<juce::AlertWindow>& window);
    bool ownsSaveWindow (int serial) const noexcept { return saveWindow != nullptr && saveSerial == serial; }
    bool ownsQuestion (int serial) const noexcept { return questionWindow != nullptr && questionSerial == serial; }

    TickwrenAudioProcessor* processor;
    FxOrder order;
    juce::Rectangle<int> panel, chainArea;
    float boxWidth = 90.0f;
    NoKeyTextButton closeButton, resetButton, presetsButton;
    std::unique_ptr<juce::AlertWindow> saveWindow, questionWindow;
    int saveSerial = 0, questionSerial = 0;

    int draggedBlock = -1;
    float dragX = 0.0f, grabOffset = 0.0f;
    std::array<float, numBlocks> boxX{};
    int hoveredBlock = -1;
    std::array<juce::String, numBlocks> summaries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxChainOverlay)
};
