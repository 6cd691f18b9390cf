#pragma once

// Synthetic drum loops for the slicer and groove-capture tests: seeded noise
// hats (the same noise for every hat, so level ratios are exact), low kicks,
// written as WAV files into a throw-away folder.

#include "TestFolders.h"
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace looptest
{
constexpr double pi = 3.14159265358979323846;

using TempFolder = tw::test::TemporaryFolder;

struct Hat
{
    double seconds = 0.0; // where the hat starts
    float level = 1.0f;   // scales the whole burst
    double decay = 0.015; // time constant of its fall (s): short closed, long open
};

/** Seeded white noise in -1..1 (xorshift32). */
inline std::vector<float> noise (int frames, uint32_t seed)
{
    std::vector<float> x ((size_t)frames);
    uint32_t s = seed != 0 ? seed : 1u;
    for (auto& v : x)
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        v = (float)((double)s / 4294967295.0 * 2.0 - 1.0);
    }
    return x;
}

/** Adds noise bursts that jump to 0.5 x level and fall exponentially. Every
    burst uses the same noise, so two bursts differ only by their level. */
inline void addHats (std::vector<float>& loop, double rate, const std::vector<Hat>& hats)
{
    const auto burst = noise ((int)(2.0 * rate), 12345u);
    for (const auto& hat : hats)
    {
        const auto start = (size_t)std::llround (hat.seconds * rate);
        for (size_t i = 0; i < burst.size() && start + i < loop.size(); ++i)
        {
            const double t = (double)i / rate;
            loop[start + i] += (float)(0.5 * hat.level * burst[i] * std::exp (-t / hat.decay));
        }
    }
}

/** Adds a 55 Hz kick that starts at zero phase and dies within 0.3 s. */
inline void addKick (std::vector<float>& loop, double rate, double seconds, float level)
{
    const auto start = (size_t)std::llround (seconds * rate);
    for (size_t i = 0; start + i < loop.size() && i < (size_t)(0.3 * rate); ++i)
    {
        const double t = (double)i / rate;
        loop[start + i] += (float)(level * std::sin (2.0 * pi * 55.0 * t) * std::exp (-t / 0.08));
    }
}

/** Writes the channels as a WAV file (PCM at `bits`); true when written. */
inline bool writeWav (const juce::File& file, double rate, const std::vector<std::vector<float>>& channels,
                      int bits = 24)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, (unsigned int)channels.size(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    std::vector<const float*> pointers;
    for (const auto& c : channels)
        pointers.push_back (c.data());
    return channels[0].empty() ||
           writer->writeFromFloatArrays (pointers.data(), (int)channels.size(), (int)channels[0].size());
}

inline bool writeWav (const juce::File& file, double rate, const std::vector<float>& mono, int bits = 24)
{
    return writeWav (file, rate, std::vector<std::vector<float>>{ mono }, bits);
}

/** A reader for a written file (null when it does not read). */
inline std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}
} // namespace looptest
