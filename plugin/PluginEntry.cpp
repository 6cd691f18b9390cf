#include "core/TickwrenAudioProcessor.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

namespace
{
juce::AudioProcessorEditor* makeEditor (TickwrenAudioProcessor& processor)
{
    return new TickwrenAudioProcessorEditor (processor);
}
} // namespace

// The wrapper's entry: one processor per plug-in instance, owned by the wrapper.
// The engine knows the editor only through this factory, so the core library
// stays free of user-interface code.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    TickwrenAudioProcessor::editorFactory = &makeEditor;
    return new TickwrenAudioProcessor();
}
