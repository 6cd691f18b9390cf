// The main screen's keys. Every key that reaches the view counts as the
// user's touch for the undo history, used or not.

#include "ui/editor/TickwrenMainView.h"

#include "core/TickwrenAudioProcessor.h"

bool TickwrenMainView::keyPressed (const juce::KeyPress&)
{
    processor->stampUserEdit();
    return false;
}
