#pragma once

// The patterns page: the sixteen memory slots, the roll history's back and
// forward, the store and play lamps, the recall timing and the sequence lane,
// laid over the whole editor. Slots, sequence and history live in the
// processor; the page edits them only through its operations, and reads them
// under the processor's message lock, since a host may restore its state from
// another thread.

#include "pattern/Sequence.h"
#include "pattern/memory/Slot.h"
#include "ui/pages/patterns/PatternFileChoosers.h"
#include "ui/pages/patterns/PatternsLayout.h"
#include "ui/controls/ComboBoxBinding.h"
#include "ui/controls/LampButton.h"
#include "ui/controls/NoKeyTextButton.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/CustomMessageDialog.h"
#include "ui/look/PanelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class TickwrenAudioProcessor;

class PatternsOverlay : public juce::Component, public juce::Timer
{
public:
    explicit PatternsOverlay (TickwrenAudioProcessor& processor);
    ~PatternsOverlay() override;

    /** Asked for when the page wants to close (Escape, "close", a press
        outside the panel). The owner closes the page in a later message. */
    std::function<void()> onClose;

    /** A click on slot tile `index`: store, recall or store-once (see the
        source for the rules). */
    void clickSlot (int index);

    /** Shows `text` under the slots for about three seconds; `slot` (or -1)
        blinks meanwhile. */
    void flashMessage (const juce::String& text, int slot);

    // ---- menus: built afresh at each opening, results handled later ------------
    void showSlotMenu (int slot);
    void showEntryMenu (int entry);
    /** The slot menu as it opens; `files` receives the pattern files it lists. */
    juce::PopupMenu buildSlotMenu (int slot, juce::Array<juce::File>& files) const;
    void handleSlotMenuResult (int slot, int result, const juce::Array<juce::File>& files);
    juce::PopupMenu buildEntryMenu (int entry) const;
    void handleEntryMenuResult (int entry, int result);

    // ---- pattern files ------------------------------------------------------------
    void chooseLoadPatternFile (int slot);
    void chooseSavePatternFile (int slot);
    /** What a chooser hands back: acts only when `from` is the chooser this
        page has open now, and the kind and slot it was opened for. */
    void handleChooserResult (const juce::FileChooser& from, PatternFileChooser::Kind kind, int slot);
    /** Reads a pattern file into a slot; a file that cannot be read changes
        nothing and says so. True when the slot took it. */
    bool loadPatternFileIntoSlot (int slot, const juce::File& file);
    /** Saves a used slot under the chosen file (".twpattern" added), asking
        first when that replaces a file; the slot takes the file's name. */
    void savePatternFileFromSlot (int slot, const juce::File& chosen);

    // ---- what the tests and the owner look at -------------------------------------
    const tw::ui::PatternsLayout& getLayout() const noexcept { return layout; }
    juce::Rectangle<int> getPanelBounds() const noexcept { return layout.panel; }
    const juce::String& getFlashText() const noexcept { return flashText; }
    int getFlashSlot() const noexcept { return flashSlot; }
    /** The areas the last timer tick repainted (empty when nothing it
        watches had changed). */
    const juce::RectangleList<int>& getLastTickRepaint() const noexcept { return lastTickRepaint; }
    ConfirmDialog* getOpenQuestion() const noexcept { return question.get(); }
    CustomMessageDialog* getOpenMessage() const noexcept { return message.get(); }
    const juce::FileChooser* getOpenChooser() const noexcept { return fileChooser.get(); }
    LampButton& getStoreLamp() noexcept { return storeLamp; }
    LampButton& getPlayLamp() noexcept { return playLamp; }
    juce::ComboBox& getQuantizeBox() noexcept { return quantizeBox; }
    juce::Button& getBackButton() noexcept { return backButton; }
    juce::Button& getForwardButton() noexcept { return forwardButton; }
    juce::Button& getCloseButton() noexcept { return closeButton; }

    // ---- juce::Component / juce::Timer ------------------------------------------
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;

private:
    enum PressKind
    {
        pressNone = 0,
        pressSlot = 1,
        pressEntry = 2
    };

    void requestClose();
    void refreshHistoryButtons();
    bool isSlotUsed (int slot) const;
    void storeSequence (const Sequence& sequence);
    void releaseDrag (juce::Point<int> p);
    void releaseClick (juce::Point<int> p);
    void writePatternFile (int slot, const juce::File& target);
    void askBeforeReplacing (int slot, const juce::File& target);
    void showMessage (const juce::String& title, const juce::String& text);
    void dismissQuestion();
    void dismissMessage();

    void paintSlots (juce::Graphics& g);
    void paintLane (juce::Graphics& g);
    void paintDragged (juce::Graphics& g);

    // Held first and released last, so a page standing on its own (tests,
    // pictures) draws with the program's look like one opened by the editor.
    std::shared_ptr<PanelLookAndFeelInstall> lookAndFeel = PanelLookAndFeelInstall::getInstance();
    TickwrenAudioProcessor* processor;
    tw::ui::PatternsLayout layout;

    NoKeyTextButton closeButton, backButton, forwardButton;
    LampButton storeLamp { "store", true };
    LampButton playLamp { "play", true };
    juce::ComboBox quantizeBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> playAttachment;
    std::unique_ptr<tw::ui::ComboBoxBinding> quantizeAttachment; // a pick from its popup is stamped as the user's edit

    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<ConfirmDialog> question;
    std::unique_ptr<CustomMessageDialog> message;

    int pressKind = pressNone;
    int dragKind = pressNone;
    int pressIndex = -1;
    bool plusPressed = false;
    bool lowerHalf = false;
    juce::Point<int> downPos, mousePos;

    int ticks = 0;
    juce::String flashText;
    int flashTicks = 0;
    int flashSlot = -1;

    /** What the timer's areas show, to repaint only those that changed. */
    struct Shown
    {
        juce::String history;
        juce::String slots;
        juce::String lane;
    };
    Shown readShown() const;
    Shown shown;
    juce::RectangleList<int> lastTickRepaint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternsOverlay)
};
