// Files dragged over the window: three drop zones side by side.

#include "ui/editor/TickwrenMainView.h"

bool TickwrenMainView::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void TickwrenMainView::fileDragEnter (const juce::StringArray&, int, int) {}
void TickwrenMainView::fileDragMove (const juce::StringArray&, int, int) {}
void TickwrenMainView::fileDragExit (const juce::StringArray&) {}
void TickwrenMainView::filesDropped (const juce::StringArray&, int, int) {}
