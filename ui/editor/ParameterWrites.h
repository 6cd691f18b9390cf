#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TickwrenAudioProcessor;

namespace tw::ui
{
/** The parameter's present plain value, read without a lock; 0 for an id
    that does not exist. */
float parameterValue (TickwrenAudioProcessor& processor, const juce::String& id);

/** Writes a plain value as one host gesture: begin, set and notify, end.
    An id that does not exist changes nothing. */
void writeParameter (TickwrenAudioProcessor& processor, const juce::String& id, float plainValue);
} // namespace tw::ui
