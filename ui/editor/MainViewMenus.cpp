// The options menu and the knobs' context menus. Each keeps its final
// signature; a menu handler returns true when it took the right click.

#include "ui/editor/TickwrenMainView.h"

void TickwrenMainView::showOptionsMenu() {}
bool TickwrenMainView::showPitchMenu() { return false; }
bool TickwrenMainView::showSmootherMenu() { return false; }
bool TickwrenMainView::showToneMenu (int) { return false; }
bool TickwrenMainView::showDecayMenu (Knob&, int) { return false; }
bool TickwrenMainView::showCaptureMenu() { return false; }
bool TickwrenMainView::showGlitchMenu() { return false; }
bool TickwrenMainView::showFillMenu() { return false; }

juce::String TickwrenMainView::decayTextFromValue (int, double value, const std::function<juce::String (double)>& plain) const
{
    return plain (value);
}

double TickwrenMainView::decayValueFromText (const juce::String& text, const std::function<double (const juce::String&)>& plain) const
{
    return plain (text);
}
