#include "ui/editor/TickwrenAudioProcessorEditor.h"

#include "core/TickwrenAudioProcessor.h"

TickwrenAudioProcessorEditor::TickwrenAudioProcessorEditor (TickwrenAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (designWidth, designHeight);
}

TickwrenAudioProcessorEditor::~TickwrenAudioProcessorEditor() = default;

void TickwrenAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1d22));
}
