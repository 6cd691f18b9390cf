#pragma once

// What the audio benchmarks share: a thread CPU clock, the reference every
// audio cost is divided by (an 8-section double-precision biquad cascade per
// stereo channel), and the counters that report a cost per second of audio.
//
// Absolute times depend on the machine and on what else runs on it, so each
// cost is also given as a ratio to the reference measured in the same run.
// Both are measured as CPU time of the calling thread: other processes on a
// busy machine then stretch neither.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <vector>

namespace tw::bench
{
constexpr double audioRate = 48000.0;

/** CPU seconds the calling thread has used so far. */
inline double threadCpuSeconds() noexcept
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + 1.0e-9 * (double)now.tv_nsec;
}

/** Wall-clock seconds from an arbitrary start. */
inline double wallSeconds() noexcept
{
    timespec now{};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + 1.0e-9 * (double)now.tv_nsec;
}

/** Noise in -0.5..0.5 from a fixed seed, the same on every run. */
inline std::vector<float> fixedNoise (int frames, std::uint32_t seed)
{
    std::vector<float> noise ((size_t)frames);
    for (auto& x : noise)
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        x = 0.5f * ((float)(seed >> 8) / 8388608.0f - 1.0f);
    }
    return noise;
}

/** The reference load: eight cascaded biquads per channel in double precision. */
struct BiquadCascade
{
    struct Section
    {
        double b0 = 0.2, b1 = 0.4, b2 = 0.2, a1 = -0.3, a2 = 0.1, z1 = 0.0, z2 = 0.0;
    };
    std::array<std::array<Section, 8>, 2> sections{};

    void process (float* left, float* right, int frames) noexcept
    {
        float* channels[2] = { left, right };
        for (size_t c = 0; c < 2; ++c)
            for (auto& s : sections[c])
                for (int i = 0; i < frames; ++i)
                {
                    const double x = channels[c][i];
                    const double y = s.b0 * x + s.z1;
                    s.z1 = s.b1 * x - s.a1 * y + s.z2;
                    s.z2 = s.b2 * x - s.a2 * y;
                    channels[c][i] = (float)y;
                }
    }
};

/** Runs the reference over `blocks` blocks of fresh input; returns thread CPU seconds. */
inline double timeBiquadBlocks (int blockSize, std::int64_t blocks)
{
    const auto sourceLeft = fixedNoise (blockSize, 0x1234567u);
    const auto sourceRight = fixedNoise (blockSize, 0x7654321u);
    std::vector<float> left ((size_t)blockSize), right ((size_t)blockSize);
    BiquadCascade cascade;

    const double start = threadCpuSeconds();
    for (std::int64_t b = 0; b < blocks; ++b)
    {
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        cascade.process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    return threadCpuSeconds() - start;
}

/** CPU seconds per second of audio of the reference at this block size over
    at least `frames` frames (and at least two seconds of audio). Measured
    right after the benchmark it is compared with, so that both see the same
    load on the machine. */
inline double biquadShare (int blockSize, std::int64_t frames)
{
    const std::int64_t wanted = std::max (frames, (std::int64_t) (2.0 * audioRate));
    const std::int64_t blocks = std::max<std::int64_t> (1, wanted / blockSize);
    return timeBiquadBlocks (blockSize, blocks) / ((double)blocks * blockSize / audioRate);
}

/** Sets "cpuShare" (CPU seconds per second of audio, from the library's own CPU
    time) and "xBiquad" (this run's own CPU time per second of audio over the
    reference's at the same block size). */
inline void reportAudioCost (benchmark::State& state, std::int64_t frames, double cpuSeconds, int blockSize)
{
    const double audioSeconds = (double)frames / audioRate;
    state.counters["cpuShare"] =
        benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (audioSeconds > 0.0)
        state.counters["xBiquad"] = (cpuSeconds / audioSeconds) / biquadShare (blockSize, frames);
}

/** The reference itself as a benchmark, so its share shows beside the others. */
inline void runBiquadReference (benchmark::State& state)
{
    const int blockSize = (int)state.range (0);
    const auto sourceLeft = fixedNoise (blockSize, 0x1234567u);
    const auto sourceRight = fixedNoise (blockSize, 0x7654321u);
    std::vector<float> left ((size_t)blockSize), right ((size_t)blockSize);
    BiquadCascade cascade;

    std::int64_t frames = 0;
    const double start = threadCpuSeconds();
    for (auto _ : state)
    {
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        cascade.process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
        frames += blockSize;
    }
    reportAudioCost (state, frames, threadCpuSeconds() - start, blockSize);
}
} // namespace tw::bench
