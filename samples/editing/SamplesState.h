#pragma once

// The pool in the host's project: the "Samples" child of the host state. User
// samples travel as their source audio (16-bit mono FLAC as base-64 text) with
// name, folder and settings; the built-in kit travels only as a flag and its
// samples' settings, since it is synthesized the same on every run.

#include "samples/SamplePool.h"
#include "samples/SampleSettings.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

namespace tw::core
{
/** The "Samples" tree of `pool` with `settings` beside each sample (index for
    index; samples without an entry get no settings properties). A sample whose
    audio cannot be encoded is left out. */
juce::ValueTree saveSamplesState (const SamplePool& pool, const std::vector<SampleSettings>& settings);

/** A new pool from a "Samples" tree, or null when the tree is not one or yields
    no sample. `settings` is cleared and then filled index for index with the
    pool that comes back. Children whose audio cannot be decoded are dropped with
    their settings; at most the pool's capacity of samples is restored. The
    pool's views are built. */
std::unique_ptr<SamplePool> restoreSamplesState (const juce::ValueTree& tree, std::vector<SampleSettings>& settings);

/** The source audio of one sample as the text the state carries, or empty when
    the encoder cannot be made (an unsupported rate). */
juce::String encodeSampleAudio (const juce::AudioBuffer<float>& source, double rate);

/** Decodes that text: the first channel of the stream, at most 1.5 s of the
    stream's own rate plus 16 frames, and the stream's rate. False for damaged
    text, a stream that is no FLAC, or a header outside the readable bounds. */
bool decodeSampleAudio (const juce::String& text, juce::AudioBuffer<float>& audio, double& rate);
} // namespace tw::core
