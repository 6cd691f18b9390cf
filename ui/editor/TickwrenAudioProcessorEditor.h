#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TickwrenAudioProcessor;

/** The plug-in window. Holds a plain pointer to its processor, which always
    outlives it (the host deletes the editor first). */
class TickwrenAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1360;
    static constexpr int designHeight = 776;

    explicit TickwrenAudioProcessorEditor (TickwrenAudioProcessor& processor);
    ~TickwrenAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    TickwrenAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TickwrenAudioProcessorEditor)
};
