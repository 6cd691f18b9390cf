#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/ParameterRanges.h"
#include "core/ParameterTexts.h"

// The plug-in's 182 host parameters. Their order is the host's parameter index
// and their ids are the keys of the state, the presets and the undo history,
// so neither may ever change; parameters added later carry version hint 2.

namespace tw::core
{
using ParameterLayout = juce::AudioProcessorValueTreeState::ParameterLayout;

inline constexpr int numHostParameters = 182;

/** All 182 parameters in host order, each at its default value. */
ParameterLayout createParameterLayout();

// Makers of the EQ and bell-band parameters (version hint 1). Each adds the
// parameter it makes to `layout`.

/** A Q from start to end with 1.0 at mid-travel; text "Q 0.71". */
void makeQParameter (ParameterLayout& layout, const juce::String& id, const juce::String& name, float start, float end,
                     float defaultValue);

/** A band gain: -18..18 dB in steps of 0.1, default 0, signed dB text. */
void makeGainParameter (ParameterLayout& layout, const juce::String& id, const juce::String& name);

/** A frequency from start to end with `centre` at mid-travel; Hz / kHz text. */
void makeFrequencyParameter (ParameterLayout& layout, const juce::String& id, const juce::String& name, float start,
                             float end, float centre, float defaultValue);

/** An on/off switch shown as `name` followed by " On". */
void makeSwitchParameter (ParameterLayout& layout, const juce::String& id, const juce::String& name, bool defaultValue);
} // namespace tw::core
