#pragma once

#include <juce_core/juce_core.h>

class TickwrenAudioProcessor;

namespace tw::ui
{
/** Puts a parameter back to its default as one host gesture: begin, set and
    notify, end. An id that does not exist changes nothing. */
void resetParameter (TickwrenAudioProcessor& processor, const juce::String& id);
} // namespace tw::ui
