// Sound presets and fx-chain presets as the processor applies and keeps them.

#include "core/TickwrenAudioProcessor.h"

#include "core/presets/FxChainPresets.h"
#include "core/presets/PresetState.h"

juce::String TickwrenAudioProcessor::loadPreset (const tw::presets::Preset& preset)
{
    const juce::ScopedLock sl (messageLock);
    // The preset is remembered as loaded whatever applyPreset reports. The report text is handed
    // back unchanged.
    auto report = tw::presets::applyPreset (preset, parameters);
    loadedPreset = preset;
    return report;
}

std::optional<tw::presets::Preset> TickwrenAudioProcessor::getLoadedPreset() const
{
    const juce::ScopedLock sl (messageLock);
    return loadedPreset;
}

void TickwrenAudioProcessor::setLoadedPreset (const tw::presets::Preset& preset)
{
    const juce::ScopedLock sl (messageLock);
    loadedPreset = preset;
}

void TickwrenAudioProcessor::applyFxChain (const juce::ValueTree& chain)
{
    const juce::ScopedLock sl (messageLock);
    stampUserEdit();
    // The user edit is stamped before the chain is applied. The fx order becomes whatever
    // applyFxChain returns, and the sequence hold follows afterwards.
    setFxOrder (tw::presets::applyFxChain (parameters, chain));
    holdSequenceForEdit();
}

bool TickwrenAudioProcessor::saveFxChain (const juce::String& name, juce::String& errorText)
{
    const juce::ScopedLock sl (messageLock);
    // The current fx order is saved along with the parameters; errorText is passed through for the
    // store to fill.
    return tw::presets::saveFxChain (parameters, getFxOrder(), name, errorText);
}
