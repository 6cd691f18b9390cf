// The main screen's keys. Every key that reaches the view counts as the
// user's touch for the undo history, used or not; keys it does not use go on
// to the host.

#include "ui/editor/TickwrenMainView.h"

#include "core/TickwrenAudioProcessor.h"

namespace
{
/** The glitch pick a letter sets on the hovered step (0 free .. 5 none), -1 for none. */
int glitchPickFor (juce::juce_wchar upper)
{
    switch (upper)
    {
        case 'S': return 1;
        case 'P': return 2;
        case 'R': return 3;
        case 'C': return 4;
        case 'N':
        case 'X': return 5;
        case '0': return 0;
        default: return -1;
    }
}

bool isEraseKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    return code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey;
}
} // namespace

bool TickwrenMainView::keyPressed (const juce::KeyPress& key)
{
    processor->stampUserEdit();

    const auto modifiers = key.getModifiers();
    const bool ctrl = modifiers.isCommandDown();
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar)key.getKeyCode());

    if (ctrl)
    {
        if (code == 'Y')
        {
            processor->redo();
            return true;
        }
        if (code == 'Z')
        {
            if (modifiers.isShiftDown())
                processor->redo();
            else
                processor->undo();
            return true;
        }
        return false;
    }

    const int hovered = patternView.hoveredGlitchStep;
    if (hovered >= 0)
    {
        int pick = -1;
        if (isEraseKey (key))
        {
            if (modifiers.isShiftDown() || modifiers.isAltDown())
                return false;
            pick = 0;
        }
        else
        {
            const auto text = key.getTextCharacter();
            pick = glitchPickFor (juce::CharacterFunctions::toUpperCase (text != 0 ? text : (juce::juce_wchar)key.getKeyCode()));
        }

        if (pick >= 0)
        {
            patternView.setGlitch (hovered, pick, true);
            if (patternView.onEdit)
                patternView.onEdit();
            return true;
        }
    }

    if (modifiers.isShiftDown() || modifiers.isAltDown())
        return false;

    switch (code)
    {
        case 'R': processor->rollPattern(); return true;
        case 'M': processor->mutatePattern(); return true;
        case 'P': openPatternsPage(); return true;
        case 'S': openSamplesPage(); return true;
        case 'F': openFxChainPage(); return true;
        case 'E': openFxPage (0); return true;
        case 'C': openFxPage (1); return true;
        default: return false;
    }
}
