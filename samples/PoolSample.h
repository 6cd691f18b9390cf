#pragma once

// One sample of a pool with its audio: the prepared source, the processed copy
// that plays, their measurements, the processing it was made with, the mip
// levels the voices read when pitching up, and an optional pitch-follow render.

#include "samples/SampleMeasurement.h"
#include "samples/SampleView.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

struct PoolSample
{
    juce::String name;  // file name without extension, restored name, or the kit's name
    juce::String group; // folder the file came from, restored group, or "built-in"

    juce::AudioBuffer<float> source;    // one channel: the prepared audio; what the host state stores
    juce::AudioBuffer<float> processed; // one channel: source with clip, cuts and taming; what plays
    double rate = 44100.0;

    SampleMeasurement processedMeasure;
    SampleMeasurement sourceMeasure;

    float appliedTameDb = 0.0f;
    float appliedClipDb = 0.0f;
    float appliedLowCut = 20.0f;
    float appliedHighCut = 20000.0f;

    std::array<std::vector<float>, SampleView::numMipLevels> mipLevels;

    juce::AudioBuffer<float> pitched; // pitch-follow render of processed; empty when none

    PoolSample() = default;
    PoolSample (const PoolSample&) = default;
    PoolSample& operator= (const PoolSample&) = default;
    ~PoolSample() = default;

    /** True when the pitch-follow render matches the processed audio frame for
        frame and so is what plays. A render made before the processed audio
        changed no longer fits and is ignored. */
    bool playsPitched() const noexcept;

    /** The buffer that plays: the pitch-follow render when it fits, else processed. */
    const juce::AudioBuffer<float>& playedBuffer() const noexcept;
};
