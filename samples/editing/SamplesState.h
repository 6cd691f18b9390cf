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
    index; samples without an entry get no settings properties). A sample at a
    rate the encoder does not take is stored resampled. */
juce::ValueTree saveSamplesState (const SamplePool& pool, const std::vector<SampleSettings>& settings);

/** A new pool from a "Samples" tree, or null when the tree is not one or yields
    no sample. `settings` is cleared and then filled index for index with the
    pool that comes back. Children whose audio cannot be decoded are dropped with
    their settings; at most the pool's capacity of samples is restored. The
    pool's views are built. A sample stored at another rate (see
    getStoredSampleRate) comes back at that rate, its start frame moved with it. */
std::unique_ptr<SamplePool> restoreSamplesState (const juce::ValueTree& tree, std::vector<SampleSettings>& settings);

/** The rate a sample of `rate` Hz is stored at: its own when the FLAC encoder
    takes it, else the lowest rate the encoder lists at or above it (the highest
    listed for rates above them all). The pool reads 1 Hz to 768 kHz; libFLAC
    writes only rates its frame headers can state. */
double getStoredSampleRate (double rate);

/** The source audio of one sample as the text the state carries, resampled to
    getStoredSampleRate first when the encoder does not take its own rate;
    empty only for an empty buffer or a rate that is not positive. */
juce::String encodeSampleAudio (const juce::AudioBuffer<float>& source, double rate);

/** Decodes that text: the first channel of the stream, at most 1.5 s of the
    stream's own rate plus 16 frames and never more than the data decodes, and
    the stream's rate. False for damaged text, a stream that is no FLAC, a
    header outside the readable bounds, or a stream without a decodable frame. */
bool decodeSampleAudio (const juce::String& text, juce::AudioBuffer<float>& audio, double& rate);
} // namespace tw::core
