#pragma once

// Shared helpers for the pool-editing tests: audio files written into a fresh
// temp folder, and small pools built straight from buffers.

#include "TestFolders.h"
#include "samples/SamplePool.h"
#include "samples/SampleSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <vector>

namespace editing_test
{
constexpr double pi = 3.14159265358979323846;

using TempFolder = tw::test::TemporaryFolder;

/** A decaying hit at `hz`, starting after a little silence. */
inline std::vector<float> hitSignal (int frames, double rate, double hz = 700.0, double decaySeconds = 0.05)
{
    std::vector<float> v ((size_t)frames, 0.0f);
    const int onset = frames / 20;
    for (int i = onset; i < frames; ++i)
    {
        const double t = (i - onset) / rate;
        v[(size_t)i] = (float)(0.8 * std::exp (-t / decaySeconds) * std::sin (2.0 * pi * hz * t));
    }
    return v;
}

/** Writes a one-channel 16-bit WAV file; returns its full path. */
inline juce::String writeWav (const juce::File& file, const std::vector<float>& samples, double rate = 44100.0)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 16, {}, 0));
    if (writer == nullptr)
        return {};
    stream.release();
    const float* channel = samples.data();
    writer->writeFromFloatArrays (&channel, 1, (int)samples.size());
    return file.getFullPathName();
}

/** A short hit file (100 ms: short enough to guess as closed by length). */
inline juce::String writeHit (const TempFolder& folder, const juce::String& fileName, double hz = 700.0)
{
    return writeWav (folder / fileName, hitSignal (4410, 44100.0, hz));
}

inline juce::AudioBuffer<float> bufferOf (const std::vector<float>& samples)
{
    juce::AudioBuffer<float> buffer (1, (int)samples.size());
    buffer.copyFrom (0, 0, samples.data(), (int)samples.size());
    return buffer;
}

/** A pool of `names`, each a distinct hit (its frequency rises with its index),
    added unprepared so the audio is exactly what was given. */
inline std::unique_ptr<SamplePool> poolOf (const std::vector<juce::String>& names, double rate = 44100.0)
{
    auto pool = std::make_unique<SamplePool>();
    for (size_t i = 0; i < names.size(); ++i)
        pool->addSample (names[i], "test", bufferOf (hitSignal (2000, rate, 500.0 + 100.0 * (double)i)), rate, false);
    pool->rebuildViews();
    return pool;
}

inline std::vector<juce::String> namesOf (const SamplePool& pool)
{
    std::vector<juce::String> names;
    for (const auto& s : pool.samples)
        names.push_back (s->name);
    return names;
}

inline SampleSettings settingsIn (SampleSection section, SampleRole role = tw::core::roleNone)
{
    SampleSettings s;
    s.section = section;
    s.role = role;
    return s;
}
} // namespace editing_test
