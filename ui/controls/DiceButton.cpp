/*
 * Paints and dispatches the roll and mutate keys. One AltMode per process polls Alt every 66 ms
 * and broadcasts only when the state flips; each key listens and repaints. On a click, clicked
 * first records whether Alt was down, then the onClick set in the constructor runs dispatchClick,
 * which chooses onAltRoll or onRoll.
 */
#include "ui/controls/DiceButton.h"

#include "ui/controls/IconButtonDrawing.h"

// --- AltMode ----------------------------------------------------------------------

DiceButton::AltMode::AltMode()
{
    startTimer (66);
}

DiceButton::AltMode::~AltMode()
{
    stopTimer();
}

void DiceButton::AltMode::poll()
{
    // Alt counts as down when either the realtime modifiers or JUCE's last-known modifiers report
    // it.
    const bool down = juce::ComponentPeer::getCurrentModifiersRealtime().isAltDown()
                      || juce::ModifierKeys::currentModifiers.isAltDown();
    if (down == altDown)
        return;
    altDown = down;
    sendChangeMessage();
}

// --- DiceButton -------------------------------------------------------------------

DiceButton::DiceButton (const juce::String& caption) : juce::Button (caption)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    altMode->addChangeListener (this);
    onClick = [this] { dispatchClick(); };
}

DiceButton::~DiceButton()
{
    altMode->removeChangeListener (this);
}

void DiceButton::clicked (const juce::ModifierKeys& modifiers)
{
    altClick = modifiers.isAltDown();
}

void DiceButton::dispatchClick()
{
    const bool alt = altClick;
    // Clearing it means a later direct call of dispatchClick, with no click before it, runs
    // onRoll.
    altClick = false;
    if (alt && onAltRoll)
        onAltRoll();
    else if (onRoll)
        onRoll();
}

bool DiceButton::showsAltLook() const noexcept
{
    return onAltRoll != nullptr && altMode->isAltDown();
}

void DiceButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto caption = getButtonText();
    juce::Rectangle<float> square;
    bool iconHover = highlighted, iconDown = down;
    // With a caption, the base draws the key face and text and returns the icon square. The die
    // then drops its own hover and press shading, because the key already shows them.
    if (caption.isNotEmpty())
    {
        square = tw::ui::paintIconButtonBase (g, *this, caption, highlighted, down);
        iconHover = iconDown = false;
    }
    else
    {
        // Without a caption, the die fills the button: the smaller side less 2 px and a further
        // 1.5 px, centred and moved 1 px down. A 30×24 button gives a side of 20.5.
        const float side = juce::jmax (0.0f, (float) juce::jmin (getWidth() - 2, getHeight() - 2) - 1.5f);
        square = juce::Rectangle<float> (side, side).withCentre (getLocalBounds().toFloat().getCentre()).translated (0.0f, 1.0f);
    }

    const bool enabled = isEnabled();
    if (! showsAltLook())
    {
        tw::ui::drawDiceFace (g, square, pips, iconHover, iconDown, enabled);
        return;
    }
    // The Alt look is a blank face (0 pips) with the arrow on top; the arrow moves 1 px down while
    // the key is pressed.
    tw::ui::drawDiceFace (g, square, 0, iconHover, iconDown, enabled);
    tw::ui::drawCircularArrow (g, down ? square.translated (0.0f, 1.0f) : square, tw::ui::iconInk (*this));
}

// --- ShuffleButton ----------------------------------------------------------------

ShuffleButton::ShuffleButton (const juce::String& caption) : juce::Button (caption)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    altMode->addChangeListener (this);
    onClick = [this] {
        if (onMutate)
            onMutate();
    };
}

ShuffleButton::~ShuffleButton()
{
    altMode->removeChangeListener (this);
}

void ShuffleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto square = tw::ui::paintIconButtonBase (g, *this, getButtonText(), highlighted, down);
    tw::ui::drawShuffleIcon (g, square, tw::ui::iconInk (*this));
}
