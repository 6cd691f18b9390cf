/*
 * Implements the equaliser, dynamics and clipper that share one EqSettings record, each working in
 * place on one block. processPreview runs them in order (EQ, dynamics, width, clipper), and the
 * audio path calls the same blocks. updateFilters redesigns biquads only when eqOn or a band
 * changes, and processEq runs just the active sections. processDynamics follows a peak envelope
 * with hold and release, turning it into a smoothed gain in dB that compresses loud input and
 * lifts quiet input. processClipper blends tanh and hard clipping with antiderivative
 * anti-aliasing, optionally at four times the rate, with an optional gain that matches output
 * power to input power. prepare must run first, since it sets every time constant.
 */
#include "fx/EqDynamics.h"

#include "fx/HalfbandLanes.h"
#include "fx/LogCosh.h"
#include "fx/StereoWidth.h"

#include <algorithm>
#include <cmath>

namespace
{
// The clipper's ceiling sits at -0.1 dB.
const double clipCeiling = std::pow (10.0, -0.005);

// Uses the same 0.01 dB threshold as EqSettings::isFlat, so a gain band's activity agrees with the
// equaliser's overall flatness.
bool gainBandIsActive (const EqBand& band) noexcept
{
    return band.on && std::abs (band.gain) > 0.01f;
}

// Antiderivative of the hard clip at +-1.
inline double hardClipIntegral (double v) noexcept
{
    // Below 1 it is v²/2, and beyond that it is |v| - 0.5. Both pieces give 0.5 at |v| = 1, so the
    // function is continuous. For example, v = 2 gives 1.5.
    const double a = std::abs (v);
    return a <= 1.0 ? v * v * 0.5 : a - 0.5;
}
} // namespace

EqDynamics::EqDynamics() noexcept
{
    initBands();
}

void EqDynamics::initBands() noexcept
{
    // Going back to defaults with valid false makes the next updateFilters redesign everything,
    // whatever settings arrive.
    applied = EqSettings{};
    valid = false;
    eqActive = false;
    for (auto& active : bandActive)
        active = false;
    for (auto* chain : { &lowCutChain, &highCutChain })
    {
        for (auto& section : chain->sections)
        {
            section.setUnity();
            section.clearState();
        }
        // An empty chain stays empty until designCut fills it.
        chain->numSections = 0;
    }
    for (auto* section : { &lowShelf, &mid, &highShelf })
    {
        section->setUnity();
        section->clearState();
    }
    for (auto& bell : bells)
    {
        bell.setUnity();
        bell.clearState();
    }
}

void EqDynamics::prepare (double newSampleRate) noexcept
{
    // A rate of 0 or below would make every time constant below meaningless, so 44100 is used
    // instead.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const double r = sampleRate;
    valid = false;

    // These are per-sample one-pole factors exp(-1/(T·rate)). The release lasts 60 ms: at 48000 Hz
    // that is 2880 samples, giving about 0.99965.
    releaseCoef = (float)std::exp (-1.0 / (0.06 * r));
    smoothCoef = (float)std::exp (-1.0 / (0.001 * r));
    // The hold lasts 25 ms, which is 1200 samples at 48000 Hz.
    holdSamples = (int)(0.025 * r);
    // This one is stored as 1 - exp because processClipper uses it as a step toward the new value,
    // not as a decay factor.
    powerCoef = 1.0 - std::exp (-1.0 / (0.3 * r));
    autoCoef = (float)std::exp (-1.0 / (0.05 * r));

    // The reset comes after the coefficients so that the levels and paths start clean at the new
    // rate.
    reset();
}

void EqDynamics::reset() noexcept
{
    clearAllFilterStates();
    env = 0.0f;
    hold = 0;
    gainDb = 0.0f;
    dryPower = wetPower = 0.0;
    autoGain = 1.0f;
    // The oversampled path too, so that a reset never replays old samples.
    resetClipperPath();
}

void EqDynamics::clearAllFilterStates() noexcept
{
    for (int band = 0; band < EqSettings::numBands; ++band)
        clearBandState (band);
    // Sections of a cut chain beyond the ones in use as well.
    for (auto* chain : { &lowCutChain, &highCutChain })
        for (auto& section : chain->sections)
            section.clearState();
}

Biquad* EqDynamics::bandSection (int band) noexcept
{
    switch (band)
    {
        case EqSettings::lowShelfBand:
            return &lowShelf;
        case EqSettings::midBand:
            return &mid;
        case EqSettings::highShelfBand:
            return &highShelf;
        default:
            break;
    }
    if (band >= EqSettings::firstBellBand && band < EqSettings::numBands)
        return &bells[band - EqSettings::firstBellBand];
    return nullptr;
}

void EqDynamics::clearBandState (int band) noexcept
{
    if (band == EqSettings::lowCutBand || band == EqSettings::highCutBand)
    {
        // Only the sections in use are cleared here. clearAllFilterStates also clears the spare
        // ones.
        auto& chain = band == EqSettings::lowCutBand ? lowCutChain : highCutChain;
        for (int i = 0; i < chain.numSections; ++i)
            chain.sections[i].clearState();
        return;
    }
    if (auto* section = bandSection (band))
        section->clearState();
}

void EqDynamics::designCut (BiquadChain& chain, bool high, double rate, const EqBand& band) noexcept
{
    // This count is kept so that only sections added by this design get cleared at the end.
    const int previouslyInUse = chain.numSections;
    chain.numSections = 0;
    const auto plan = tw::dsp::cutSectionPlan (band.slope);

    if (plan.firstOrder)
    {
        // A high cut uses low-pass sections and a low cut uses high-pass sections. When the plan
        // asks for a first-order section, it takes slot 0 ahead of the biquads.
        tw::dsp::designBandFilter (chain.sections[0], high ? tw::dsp::firstOrderLowPass : tw::dsp::firstOrderHighPass,
                                   rate, band.freq, 0.7071, 0.0);
        chain.numSections = 1;
    }
    // The loop is also bounded by maxSections, so a plan never writes past the chain's storage.
    for (int i = 0; i < plan.numBiquads && chain.numSections < BiquadChain::maxSections; ++i)
    {
        double q = plan.qualities[i];
        // The band's q shapes the resonance at the corner; 0.7071 keeps pure Butterworth.
        if (i == plan.numBiquads - 1)
            q *= (double)band.q / 0.7071;
        tw::dsp::designBandFilter (chain.sections[chain.numSections], high ? tw::dsp::lowPass : tw::dsp::highPass, rate,
                                   band.freq, q, 0.0);
        ++chain.numSections;
    }

    // Sections that were not running start from silence.
    for (int i = previouslyInUse; i < chain.numSections; ++i)
        chain.sections[i].clearState();
}

void EqDynamics::updateFilters (const EqSettings& settings) noexcept
{
    // Only eqOn and the bands are compared, so changes to the dynamics, width or clipper fields
    // never cause a redesign.
    if (valid && settings.eqOn == applied.eqOn && settings.bands == applied.bands)
        return;

    // The previous activity is copied so that bands switching on in this call can be told apart
    // from bands already running.
    bool wasActive[EqSettings::numBands];
    std::copy (std::begin (bandActive), std::end (bandActive), wasActive);
    const bool eqWasActive = eqActive;

    eqActive = !settings.isFlat();
    for (int band = 0; band < EqSettings::numBands; ++band)
    {
        const auto& b = settings.bands[(size_t)band];
        const bool isCut = band == EqSettings::lowCutBand || band == EqSettings::highCutBand;
        bandActive[band] = isCut ? b.on : gainBandIsActive (b);
    }

    const auto& bands = settings.bands;
    designCut (lowCutChain, false, sampleRate, bands[EqSettings::lowCutBand]);
    designCut (highCutChain, true, sampleRate, bands[EqSettings::highCutBand]);
    const auto designGainBand = [this, &bands] (Biquad& section, int type, int band)
    {
        const auto& b = bands[(size_t)band];
        tw::dsp::designBandFilter (section, type, sampleRate, b.freq, b.q, b.gain);
    };
    designGainBand (lowShelf, tw::dsp::lowShelf, EqSettings::lowShelfBand);
    designGainBand (mid, tw::dsp::bell, EqSettings::midBand);
    designGainBand (highShelf, tw::dsp::highShelf, EqSettings::highShelfBand);
    for (int i = 0; i < EqSettings::numBells; ++i)
        designGainBand (bells[i], tw::dsp::bell, EqSettings::firstBellBand + i);

    // A band that starts running starts from silence; running bands keep their state.
    if (eqActive && !eqWasActive)
        clearAllFilterStates();
    else
        for (int band = 0; band < EqSettings::numBands; ++band)
            if (bandActive[band] && !wasActive[band])
                clearBandState (band);

    // The settings are stored only after the design, so the early-out above always matches the
    // filters as they are now designed.
    applied = settings;
    valid = true;
}

void EqDynamics::processEq (float* left, float* right, int numSamples, const EqSettings& settings) noexcept
{
    if (numSamples <= 0)
        return;
    // The filters are updated even while the equaliser is flat, so the response queries keep
    // matching the settings.
    updateFilters (settings);
    if (!eqActive || left == nullptr)
        return;

    const bool stereo = right != nullptr && right != left;
    float* const channels[2] = { left, right };

    // Processing order: low cut, low shelf, mid, bells, high shelf, high cut.
    Biquad* order[EqSettings::numBands - 2];
    int numGainSections = 0;
    for (int band : { EqSettings::lowShelfBand, EqSettings::midBand })
        if (bandActive[band])
            order[numGainSections++] = bandSection (band);
    for (int i = 0; i < EqSettings::numBells; ++i)
        if (bandActive[EqSettings::firstBellBand + i])
            order[numGainSections++] = &bells[i];
    if (bandActive[EqSettings::highShelfBand])
        order[numGainSections++] = &highShelf;

    const bool lowCut = bandActive[EqSettings::lowCutBand];
    const bool highCut = bandActive[EqSettings::highCutBand];

    for (int c = 0; c < (stereo ? 2 : 1); ++c)
    {
        float* samples = channels[c];
        for (int n = 0; n < numSamples; ++n)
        {
            // Each sample passes through the chain in double precision. The index c selects each
            // section's per-channel state.
            double x = samples[n];
            if (lowCut)
                for (int i = 0; i < lowCutChain.numSections; ++i)
                    x = lowCutChain.sections[i].process (x, c);
            for (int i = 0; i < numGainSections; ++i)
                x = order[i]->process (x, c);
            if (highCut)
                for (int i = 0; i < highCutChain.numSections; ++i)
                    x = highCutChain.sections[i].process (x, c);
            samples[n] = (float)x;
        }
    }
}

void EqDynamics::processDynamics (float* left, float* right, int numSamples, const EqSettings& settings) noexcept
{
    if (numSamples <= 0 || left == nullptr)
        return;
    // With down from 0 to 1 the ratio runs from 1 to 10, and with up the ratio runs from 1 to 4.
    // For example, down = 1 gives a downSlope of 0.9.
    const float up = std::clamp (settings.compUp, 0.0f, 1.0f);
    const float down = std::clamp (settings.compDown, 0.0f, 1.0f);
    // This skips the block only once the gain has settled within 0.01 dB. After both amounts are
    // turned off, the gain still glides back to 0 dB.
    if (!(up > 0.0f) && !(down > 0.0f) && std::abs (gainDb) <= 0.01f)
        return; // settled back to 0 dB: nothing to do

    const float ratioDown = 1.0f + 9.0f * down;
    const float ratioUp = 1.0f + 3.0f * up;
    const float downSlope = 1.0f - 1.0f / ratioDown;
    const float upSlope = 1.0f - 1.0f / ratioUp;
    const bool stereo = right != nullptr && right != left;

    for (int n = 0; n < numSamples; ++n)
    {
        const float peak = stereo ? std::max (std::abs (left[n]), std::abs (right[n])) : std::abs (left[n]);
        float level;
        // The attack is instant. A peak at or above the envelope takes it over and restarts the
        // hold, and release begins only after the hold runs out.
        if (env <= peak)
        {
            env = peak;
            hold = holdSamples;
            level = peak;
        }
        else
        {
            if (hold <= 0)
                env *= releaseCoef;
            else
                --hold;
            level = env;
        }

        // Silence maps to -180 dB, which stays below both thresholds.
        const float L = level > 1e-9f ? 20.0f * std::log10 (level) : -180.0f;
        float target = 0.0f;
        // Gain is reduced above -6 dB. For example, L = 0 with down = 1 gives -0.9 × 6 = -5.4 dB.
        if (L > -6.0f)
            target = -downSlope * (L + 6.0f);
        // Gain is lifted between -60 and -9 dB. For example, L = -30 with up = 1 gives 0.75 × 21 ×
        // 1 = 15.75 dB, while L = -50 gives 0.75 × 41 × 0.5 = 15.375 dB. The boost is capped at 24
        // dB.
        if (L > -60.0f && L < -9.0f)
        {
            // Faded in between -60 and -40 dB so that noise and silence are not pulled up.
            const float boost = upSlope * (-9.0f - L) * std::min ((L + 60.0f) / 20.0f, 1.0f);
            target += std::min (boost, 24.0f);
        }

        // A one-pole glide toward the target with a 1 ms time constant, which avoids steps in the
        // gain.
        gainDb = (gainDb - target) * smoothCoef + target;
        const float g = std::pow (10.0f, gainDb / 20.0f);
        left[n] *= g;
        if (stereo)
            right[n] *= g;
    }
}

void EqDynamics::clipRun (float* samples, int count, double& memory, double& memoryLogCosh) const noexcept
{
    // The driven samples and their antiderivatives first, two at a time (an odd
    // run gets one padding value), then the ADAA step from sample to sample.
    double driven[maxClipRun + 1], logCoshes[maxClipRun + 1];
    // Samples beyond maxClipRun are left untouched.
    const int n = std::min (count, maxClipRun);
    for (int j = 0; j < n; ++j)
        driven[j] = (double)driveGain * (double)samples[j];
    // When n is odd, the last pair reads driven[n]. The zero written here gives it a defined
    // value, and the arrays have one spare slot for it.
    driven[n] = 0.0;
    for (int j = 0; j < n; j += 2)
    {
        const tw::dsp::Double2 pair = tw::dsp::logCosh2 (tw::dsp::Double2{ driven[j], driven[j + 1] });
        logCoshes[j] = pair[0];
        logCoshes[j + 1] = pair[1];
    }

    for (int j = 0; j < n; ++j)
    {
        const double u = driven[j];
        const double p = memory;

        double soft, hard;
        // When consecutive inputs nearly coincide, the divided difference would lose precision, so
        // the curves are evaluated at the midpoint instead.
        if (std::abs (u - p) < 1e-5)
        {
            soft = std::tanh ((p + u) * 0.5);
            hard = std::clamp ((p + u) * 0.5, -1.0, 1.0);
        }
        else
        {
            // The derivative of ln(cosh) is tanh, so this quotient is tanh averaged over the step
            // from p to u. The hard-clip quotient below works the same way.
            soft = (logCoshes[j] - memoryLogCosh) / (u - p);
            hard = (hardClipIntegral (u) - hardClipIntegral (p)) / (u - p);
        }
        memory = u;
        memoryLogCosh = logCoshes[j];
        // A curve of 0 gives pure tanh and a curve of 1 gives pure hard clipping. The result is
        // then scaled to the ceiling.
        samples[j] = (float)(clipCeiling * ((1.0 - curve) * soft + curve * hard));
    }
}

void EqDynamics::resetClipperPath() noexcept
{
    clipMemory[0] = clipMemory[1] = 0.0;
    clipMemoryOversampled[0] = clipMemoryOversampled[1] = 0.0;
    // The antiderivative at the cleared memory, as clipRun itself computes it.
    const double logCoshZero = tw::dsp::logCosh1 (0.0);
    // The antiderivative at zero comes from the same logCosh1, so the cleared memory and its
    // ln(cosh) stay consistent with each other.
    clipLogCosh[0] = clipLogCosh[1] = logCoshZero;
    clipLogCoshOversampled[0] = clipLogCoshOversampled[1] = logCoshZero;
    for (auto& f : upFilters)
        f.reset();
    for (auto& f : downFilters)
        f.reset();
}

void EqDynamics::processClipper (float* left, float* right, int numSamples, const EqSettings& settings) noexcept
{
    if (numSamples < 1 || left == nullptr)
        return;

    if (!settings.clipOn)
    {
        // While the clipper is off, all its history and auto-gain levels are dropped, so switching
        // it back on starts fresh.
        resetClipperPath();
        autoGain = 1.0f;
        dryPower = wetPower = 0.0;
        return;
    }

    // Drive is limited to 0 to 18 dB (up to about 7.94 times), output to -24 to +12 dB, and auto
    // gain to ±12 dB.
    driveGain = std::pow (10.0f, std::clamp (settings.clipDrive, 0.0f, 18.0f) / 20.0f);
    curve = std::clamp (settings.clipCurve, 0.0f, 1.0f);
    const float outGain = std::pow (10.0f, std::clamp (settings.clipOut, -24.0f, 12.0f) / 20.0f);
    const float minAuto = std::pow (10.0f, -1.2f), maxAuto = std::pow (10.0f, 1.2f);

    if (settings.clipHq != hqApplied)
    {
        // A mode switch must not replay the other path's history.
        resetClipperPath();
        hqApplied = settings.clipHq;
    }

    const bool stereo = right != nullptr && right != left;
    const int numChannels = stereo ? 2 : 1;
    const bool hq = settings.clipHq;
    float* const channels[2] = { left, right };

    // Taken a stretch at a time: in the oversampled mode both channels' half-band
    // filters run side by side in one register (each lane bit-identical to the
    // scalar filter), and the shaper loops stay free of filter work.
    HalfbandFilter* const ups[2] = { &upFilters[0], &upFilters[1] };
    HalfbandFilter* const downs[2] = { &downFilters[0], &downFilters[1] };
    tw::dsp::HalfbandLanes upLanes, downLanes;
    if (hq)
    {
        // The filter states are copied into the lanes here and written back after the loop.
        // Skipping the store would lose this block's filter history.
        upLanes.load (ups, numChannels);
        downLanes.load (downs, numChannels);
    }

    constexpr int stretch = 64;
    // Ensures that four times one stretch fits in a single clipRun call.
    static_assert (4 * stretch <= maxClipRun);
    float shaped[2][stretch];
    float fourTimes[2][4 * stretch]{};

    for (int start = 0; start < numSamples; start += stretch)
    {
        const int m = std::min (stretch, numSamples - start);

        if (hq)
        {
            for (int i = 0; i < m; ++i)
            {
                // In mono the right lane is fed zeros and its output is ignored.
                const tw::dsp::Float4 x = { left[start + i], stereo ? right[start + i] : 0.0f, 0.0f, 0.0f };
                tw::dsp::Float4 four[4];
                upLanes.upsample (x, four);
                for (int k = 0; k < 4; ++k)
                {
                    fourTimes[0][4 * i + k] = four[k][0];
                    fourTimes[1][4 * i + k] = four[k][1];
                }
            }
            // The oversampled mode keeps its own clip memories, apart from the plain mode's.
            for (int ch = 0; ch < numChannels; ++ch)
                clipRun (fourTimes[ch], 4 * m, clipMemoryOversampled[ch], clipLogCoshOversampled[ch]);
            for (int i = 0; i < m; ++i)
            {
                tw::dsp::Float4 four[4];
                for (int k = 0; k < 4; ++k)
                    four[k] = tw::dsp::Float4{ fourTimes[0][4 * i + k], fourTimes[1][4 * i + k], 0.0f, 0.0f };
                const tw::dsp::Float4 result = downLanes.downsample (four);
                shaped[0][i] = result[0];
                shaped[1][i] = result[1];
            }
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                std::copy_n (channels[ch] + start, m, shaped[ch]);
                clipRun (shaped[ch], m, clipMemory[ch], clipLogCosh[ch]);
            }
        }

        for (int i = 0; i < m; ++i)
        {
            const int n = start + i;
            const float l = left[n];
            // In mono the left sample counts twice in both powers, so the ratio between them is
            // unchanged.
            const float r = stereo ? right[n] : l;
            const float yl = shaped[0][i];
            const float yr = stereo ? shaped[1][i] : yl;

            float gain = outGain;
            if (settings.clipAuto)
            {
                // These are running mean powers with a 300 ms time constant.
                dryPower += ((double)l * l + (double)r * r - dryPower) * powerCoef;
                wetPower += ((double)yl * yl + (double)yr * yr - wetPower) * powerCoef;
                float target = autoGain;
                // In near silence the target keeps the current gain instead of dividing by a
                // vanishing wet power.
                if (dryPower > 1e-8 && wetPower > 1e-10)
                    target = std::clamp ((float)std::sqrt (dryPower / wetPower), minAuto, maxAuto);
                // The gain glides toward the target with a 50 ms time constant.
                autoGain = (autoGain - target) * autoCoef + target;
                gain = autoGain * outGain;
            }

            left[n] = gain * yl;
            if (stereo)
                right[n] = gain * yr;
        }
    }

    if (hq)
    {
        upLanes.store (ups, numChannels);
        downLanes.store (downs, numChannels);
    }

    // Without auto gain the levels are reset, so turning it on starts from unity.
    if (!settings.clipAuto)
    {
        autoGain = 1.0f;
        dryPower = wetPower = 0.0;
    }
}

void EqDynamics::processPreview (float* left, float* right, int numSamples, const EqSettings& settings) noexcept
{
    // Dynamics measures the equalised signal, and the clipper comes last so that its ceiling
    // bounds the final output.
    processEq (left, right, numSamples, settings);
    processDynamics (left, right, numSamples, settings);
    tw::dsp::processWidth (left, right, numSamples, settings);
    processClipper (left, right, numSamples, settings);
}

double EqDynamics::bandResponseDb (int band, double frequency) const noexcept
{
    switch (band)
    {
        case EqSettings::lowCutBand:
            // A cut band's response is that of the whole cascade of sections in use.
            return tw::dsp::cascadeResponseDb (lowCutChain, frequency, sampleRate);
        case EqSettings::lowShelfBand:
            return lowShelf.responseDb (frequency, sampleRate);
        case EqSettings::midBand:
            return mid.responseDb (frequency, sampleRate);
        case EqSettings::highShelfBand:
            return highShelf.responseDb (frequency, sampleRate);
        case EqSettings::highCutBand:
            return tw::dsp::cascadeResponseDb (highCutChain, frequency, sampleRate);
        default:
            break;
    }
    if (band >= EqSettings::firstBellBand && band < EqSettings::numBands)
        return bells[band - EqSettings::firstBellBand].responseDb (frequency, sampleRate);
    return 0.0;
}

double EqDynamics::responseDb (double frequency) const noexcept
{
    // Returns 0 while the equaliser is flat, even though the band filters stay designed.
    if (!eqActive)
        return 0.0;
    double sum = 0.0;
    for (int band = 0; band < EqSettings::numBands; ++band)
        if (bandActive[band])
            sum += bandResponseDb (band, frequency);
    return sum;
}
