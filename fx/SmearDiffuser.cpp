/*
 * Runs the smear block as a series chain of six allpasses per channel, then mixes the chain's
 * output with the dry input. prepare sizes every delay buffer for the sample rate and must run
 * before process, which otherwise returns at once. Each process call recomputes all six lengths
 * from the amount, so delay times follow the amount block by block. The active flag ensures the
 * lines are cleared only once after the amount drops to zero.
 */
#include "fx/SmearDiffuser.h"

#include <algorithm>
#include <cmath>

namespace
{
// Base times in ms, in processing order. The two sides differ so that the
// diffused signal decorrelates and widens.
constexpr double baseTimesMs[2][SmearDiffuser::numAllpasses] = {
    { 0.31, 0.53, 0.79, 1.13, 1.61, 2.27 },
    { 0.37, 0.59, 0.73, 1.21, 1.53, 2.39 },
};

// 5 ms holds the longest scaled time (2.39 ms x 1.5) with room to spare.
constexpr double bufferSeconds = 0.005;
} // namespace

void SmearDiffuser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // At 48000 Hz this gives ceil(240) + 2 = 242 samples, so lengths of up to 241 fit.
    const auto size = (size_t)std::ceil (sampleRate * bufferSeconds) + 2;
    for (auto& channel : allpasses)
        for (auto& allpass : channel)
            allpass.buffer.assign (size, 0.0f);
    reset();
}

void SmearDiffuser::reset() noexcept
{
    for (auto& channel : allpasses)
        for (auto& allpass : channel)
        {
            std::fill (allpass.buffer.begin(), allpass.buffer.end(), 0.0f);
            allpass.position = 0;
        }
}

void SmearDiffuser::process (float* left, float* right, int numSamples, float amount) noexcept
{
    // The negated test also catches a NaN amount, and a buffer shorter than 2 means prepare has
    // not run.
    if (!(amount > 0.0f) || left == nullptr || allpasses[0][0].buffer.size() < 2)
    {
        // Clear once when stopping, so an old tail never returns when the amount rises again.
        if (active)
        {
            reset();
            active = false;
        }
        return;
    }

    const float a = std::min (amount, 1.0f);
    active = true;

    // This ranges from 0.6 near zero to 1.5 at full amount: at 48000 Hz the right side's 2.39 ms
    // line becomes lround(172.08) = 172 samples.
    const double timeScale = 0.9 * a + 0.6;
    const bool stereo = right != nullptr && right != left;
    const int channels = stereo ? 2 : 1;

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numAllpasses; ++i)
        {
            auto& allpass = allpasses[ch][i];
            long length = std::lround (baseTimesMs[ch][i] * 0.001 * sampleRate * timeScale);
            // The upper limit keeps every write inside the buffer, and the lower limit of 1 keeps
            // the wrap below from dividing the line to nothing.
            length = std::clamp (length, 1L, (long)allpass.buffer.size() - 1);
            allpass.length = (int)length;
            // When a smaller amount shortens a line, a position past the new end restarts at 0.
            if (allpass.position >= allpass.length)
                allpass.position = 0;
        }

    // The feedback rises from 0.35 to 0.7 as the amount goes from 0 to 1, while dry falls to 0.5
    // and wet rises to 0.85.
    const float g = 0.35f * a + 0.35f;
    const float dryGain = 1.0f - 0.5f * a;
    const float wetGain = 0.85f * a;

    for (int ch = 0; ch < channels; ++ch)
    {
        float* samples = ch == 0 ? left : right;
        auto* chain = allpasses[ch];
        for (int n = 0; n < numSamples; ++n)
        {
            const float x = samples[n];
            float v = x;
            for (int i = 0; i < numAllpasses; ++i)
            {
                auto& allpass = chain[i];
                float& slot = allpass.buffer[(size_t)allpass.position];
                const float old = slot;
                // The stored value feeds back the old sample scaled by g; the output subtracts g
                // times it, which keeps each stage an allpass.
                const float w = old * g + v;
                slot = w;
                if (++allpass.position >= allpass.length)
                    allpass.position = 0;
                v = old - w * g;
            }
            samples[n] = dryGain * x + wetGain * v;
        }
    }
}
