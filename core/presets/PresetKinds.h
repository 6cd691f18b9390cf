#pragma once

#include <juce_core/juce_core.h>

// The three kinds of sound preset and the parameter ids each kind stores.
// The id lists decide what a preset may change: anything outside them (loop
// points, output volume, MIDI and sample-section settings) is never touched
// by loading a sound preset.

namespace tw::presets
{
inline constexpr int grooveKind = 0;
inline constexpr int fxKind = 1;
inline constexpr int everythingKind = 2;

/** "groove", "fx" or "everything": the "kind" attribute of a preset file.
    Any kind other than 0 and 1 reads as everything. */
juce::String getKindKey (int kind);

/** "Groove", "FX" or "Everything": the folder and menu label. */
juce::String getKindLabel (int kind);

/** The 36 pattern ids a groove preset stores (the pattern values without the
    loop points). Built afresh on each call. */
juce::StringArray getGrooveParameterIds();

/** The 94 effect ids a fx preset stores (the effect list without "analyser"). */
juce::StringArray getFxParameterIds();

/** The ids of a kind: groove (36), fx (94) or everything (groove, fx, then
    "pitch": 131). */
juce::StringArray getParameterIds (int kind);

/** The 92 ids an fx-chain preset stores: the effect list without the mix pan,
    the analyser and the limiter, then the grit and smear amounts. Built once. */
const juce::StringArray& getFxChainParameterIds();
} // namespace tw::presets
