#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "roll" key: a die face and a caption. A click calls `onRoll`; a click
    with Alt held calls `onAltRoll` when it is set, and while Alt is held such
    a key shows a blank die with a circular arrow. Never takes focus. */
class DiceButton : public juce::Button, private juce::ChangeListener
{
public:
    /** Whether Alt is held anywhere, polled every 66 ms by one timer shared by
        every dice and shuffle key of the process (so the Alt look follows the
        key without a mouse move). */
    class AltMode : public juce::ChangeBroadcaster, private juce::Timer
    {
    public:
        AltMode();
        ~AltMode() override;

        bool isAltDown() const noexcept { return altDown; }
        /** One poll of the modifier keys (the timer's tick). */
        void poll();

    private:
        void timerCallback() override { poll(); }
        bool altDown = false;
    };

    explicit DiceButton (const juce::String& caption);
    ~DiceButton() override;

    std::function<void()> onRoll;
    std::function<void()> onAltRoll;

    /** Calls the handler the last click asks for (and forgets its Alt). */
    void dispatchClick();
    /** True while the Alt look is drawn. */
    bool showsAltLook() const noexcept;

    int pips = 6;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

protected:
    void clicked (const juce::ModifierKeys& modifiers) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { repaint(); }

    bool altClick = false;
    juce::SharedResourcePointer<AltMode> altMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiceButton)
};

/** The "mutate" key: a growing wave with an arrow and a caption; a click
    calls `onMutate`. Never takes focus. */
class ShuffleButton : public juce::Button, private juce::ChangeListener
{
public:
    explicit ShuffleButton (const juce::String& caption);
    ~ShuffleButton() override;

    std::function<void()> onMutate;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { repaint(); }

    juce::SharedResourcePointer<DiceButton::AltMode> altMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShuffleButton)
};
