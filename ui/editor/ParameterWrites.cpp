#include "ui/editor/ParameterWrites.h"

#include "core/TickwrenAudioProcessor.h"

namespace tw::ui
{
float parameterValue (TickwrenAudioProcessor& processor, const juce::String& id)
{
    if (auto* value = processor.getParameterTree().getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

void writeParameter (TickwrenAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    parameter->endChangeGesture();
}
} // namespace tw::ui
