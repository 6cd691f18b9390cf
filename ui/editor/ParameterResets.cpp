#include "ui/editor/ParameterResets.h"

#include "core/TickwrenAudioProcessor.h"

namespace tw::ui
{
void resetParameter (TickwrenAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getDefaultValue());
    parameter->endChangeGesture();
}
} // namespace tw::ui
