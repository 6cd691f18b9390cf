/*
 * Remakes each sample's processed audio from its untouched source: clip and filters first, then
 * peak taming, then a new measurement whenever the audio changed. The result is always a new pool,
 * so an installed pool is never modified.
 */
#include "samples/SamplePoolProcessing.h"

#include "samples/AnalysisPeakTaming.h"
#include "samples/SamplePool.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
bool filtersApply (const SampleFilters& f) noexcept
{
    // The limits are the "off" edges, so 20.5 Hz counts as no low cut and 19999 Hz counts as no
    // high cut.
    return f.clipDb <= -0.05f || f.lowCut > 20.5f || f.highCut < 19999.0f;
}

void applyClipAndFilters (juce::AudioBuffer<float>& buffer, double rate, const SampleFilters& f)
{
    // An empty buffer, or a rate that is not positive (including NaN), leaves the audio untouched.
    if (buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1 || ! (rate > 0.0))
        return;

    float* data = buffer.getWritePointer (0);
    const int frames = buffer.getNumSamples();

    if (f.clipDb < -0.05f)
    {
        float peak = 0.0f;
        for (int i = 0; i < frames; ++i)
            peak = std::max (peak, std::abs (data[i]));

        // The limit is relative to the buffer's own peak. For example, -6 dB gives about 0.501 ×
        // peak, and anything below -36 dB is held at -36 dB, about 0.0158 × peak.
        const float limit = std::pow (10.0f, std::max (f.clipDb, -36.0f) / 20.0f) * peak;
        for (int i = 0; i < frames; ++i)
            data[i] = juce::jlimit (-limit, limit, data[i]);
    }

    if (f.lowCut > 20.5f)
    {
        // A fresh filter for each call, so no filter memory carries over from one sample to the
        // next.
        juce::IIRFilter highPass;
        // The cutoff is capped rather than skipped; at 44100 Hz a 30000 Hz low cut runs at 19845
        // Hz.
        highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (rate, std::min ((double) f.lowCut, 0.45 * rate)));
        highPass.processSamples (data, frames);
    }

    // Unlike the low cut, a high cut at or above 0.45 × rate is skipped entirely. At 32000 Hz, for
    // example, a 15000 Hz high cut does nothing.
    if (f.highCut < 19999.0f && f.highCut < 0.45 * rate)
    {
        juce::IIRFilter lowPass;
        lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (rate, (double) f.highCut));
        lowPass.processSamples (data, frames);
    }
}
} // namespace tw::core

std::unique_ptr<SamplePool> SamplePool::processedCopy (const std::vector<float>& tameDb,
                                                       const std::vector<SampleFilters>& filters) const
{
    auto pool = std::make_unique<SamplePool>();
    pool->samples.reserve (samples.size());

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto& from = *samples[i];
        auto sample = std::make_unique<PoolSample>();
        sample->name = from.name;
        sample->group = from.group;
        sample->source = from.source;
        sample->rate = from.rate;
        sample->sourceMeasure = from.sourceMeasure;

        // A wanted taming that is not finite counts as none.
        float tame = (i < tameDb.size() && tameDb[i] >= 0.0f && std::isfinite (tameDb[i])) ? std::min (tameDb[i], 24.0f) : 0.0f;
        // A missing entry takes the defaults, which filtersApply reports as off.
        const SampleFilters f = i < filters.size() ? filters[i] : SampleFilters { 0.0f, 20.0f, 20000.0f };

        // Every pass starts again from the source, so processing never stacks on earlier
        // processing.
        juce::AudioBuffer<float> work (from.source);
        const bool filtered = tw::core::filtersApply (f);
        if (filtered)
            tw::core::applyClipAndFilters (work, from.rate, f);

        // Taming runs after clip and filters, so it sees the filtered peaks.
        const bool tamed = tame > 0.0f;
        if (tamed && work.getNumChannels() > 0 && work.getNumSamples() > 0)
            tw::core::tamePeaks (work.getReadPointer (0), work.getWritePointer (0), work.getNumSamples(), from.rate, tame);

        sample->processed = std::move (work);
        // Records the settings this audio was made with, off values included.
        sample->appliedTameDb = tame;
        sample->appliedClipDb = f.clipDb;
        sample->appliedLowCut = f.lowCut;
        sample->appliedHighCut = f.highCut;

        // Only changed audio is measured again; otherwise the source measurement still holds.
        if (filtered || tamed)
        {
            const int frames = sample->processed.getNumChannels() > 0 ? sample->processed.getNumSamples() : 0;
            const float* data = frames > 0 ? sample->processed.getReadPointer (0) : nullptr;
            sample->processedMeasure = tw::core::measureSample (data, frames, sample->rate,
                                                                 data != nullptr ? tw::core::findOnset (data, frames) : 0);
        }
        else
        {
            sample->processedMeasure = sample->sourceMeasure;
        }

        pool->samples.push_back (std::move (sample));
    }

    // No pitch-follow state is carried over, and rebuildViews makes the pool ready to install.
    pool->builtIn = builtIn;
    pool->rebuildViews();
    return pool;
}
