#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TickwrenAudioProcessor;
class TickwrenAudioProcessorEditor;

namespace tw::snapshot
{
/** Opens a named page in an editor for its picture. Each page registers itself
    from a file of its own in this folder:
        static const tw::snapshot::PageRegistration fx { "fx", [] (auto& editor, auto& processor) { ... } };
    The function returns false when it cannot open the page. */
using PageOpener = std::function<bool (TickwrenAudioProcessorEditor&, TickwrenAudioProcessor&)>;

struct PageRegistration
{
    PageRegistration (const char* name, PageOpener opener);
};

/** The registered opener for a name, or an empty function. */
PageOpener findPage (const juce::String& name);
juce::StringArray pageNames();
} // namespace tw::snapshot
