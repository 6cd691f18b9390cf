#include "samples/SampleMapBuilder.h"

#include "samples/AnalysisScales.h"
#include "samples/SampleFiles.h"
#include "samples/SamplePool.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tw::core
{
namespace
{
float finiteOr0 (float v) noexcept
{
    return std::isfinite (v) ? v : 0.0f;
}

/** Ascending order that stays a strict weak ordering when a value is NaN
    (NaN sorts last), so a broken measurement cannot upset the sort. */
bool lessWithNaNLast (float a, float b) noexcept
{
    const bool aNaN = std::isnan (a), bNaN = std::isnan (b);
    if (aNaN || bNaN)
        return ! aNaN && bNaN;
    return a < b;
}

bool isPlayable (const SampleSettings& s) noexcept
{
    return ! s.mute && s.weight > 0.0f;
}

/** The loudness every sample is levelled to: the median source loudness of the
    samples in use (of all samples when none is in use), the upper middle value
    for an even count; -12 dB for an empty pool. */
float medianLoudness (const SamplePool& pool, const std::vector<SampleSettings>& settings)
{
    std::vector<float> values;

    for (int i = 0; i < pool.size(); ++i)
        if (isPlayable (settings[(size_t) i]))
            values.push_back (pool.samples[(size_t) i]->sourceMeasure.loudnessDb);

    if (values.empty())
        for (const auto& sample : pool.samples)
            values.push_back (sample->sourceMeasure.loudnessDb);

    if (values.empty())
        return -12.0f;

    std::sort (values.begin(), values.end(), lessWithNaNLast);
    return values[values.size() / 2];
}

/** Rank 0..1 of each sample by a measure; a single sample gets 0.5. */
std::vector<float> ranksBy (const SamplePool& pool, float (*measure) (const PoolSample&))
{
    const int n = pool.size();
    std::vector<float> ranks ((size_t) n, 0.5f);

    if (n > 1)
    {
        std::vector<int> order ((size_t) n);
        std::iota (order.begin(), order.end(), 0);
        std::stable_sort (order.begin(), order.end(), [&] (int a, int b)
        {
            return lessWithNaNLast (measure (*pool.samples[(size_t) a]), measure (*pool.samples[(size_t) b]));
        });

        for (int j = 0; j < n; ++j)
            ranks[(size_t) order[(size_t) j]] = (float) j / (float) (n - 1);
    }

    return ranks;
}

/** The built-in kit levelled by Autolevel as it ships. Its hits are made at a
    0.9 peak, 0.6 dB under the ceiling, so its two peakiest ones ("Closed hat
    tight", "Snare tight") play about 0.3 dB short of the median: that is how
    the kit sounds, not something to flag on the factory sounds. A trim set
    by hand is the user's own target again. */
bool isKitLevelling (const SamplePool& pool, const SampleSettings& s) noexcept
{
    return pool.builtIn && ! s.manualTrim;
}

void settleSectionAndRole (SampleSettings& s, const PoolSample& sample)
{
    if (s.role == roleSnare)
    {
        s.section = sectionSnares;
        s.role = roleNone;
    }

    if (s.section < 0)
        s.section = guessSection (sample.name, sample.processedMeasure.lengthMs);

    if (s.role == roleMainOpen && s.section != sectionOpenHats)
        s.role = roleNone;

    if (s.role == rolePedal && s.section != sectionClosedHats)
        s.role = roleNone;
}
} // namespace

SampleMapParameters SampleMapParameters::fromRaw (float autoLevel, float maxTaming, float key, float scale, float autoTune) noexcept
{
    SampleMapParameters p;
    p.autoLevel = finiteOr0 (autoLevel) > 0.5f;
    p.maxTamingDb = finiteOr0 (maxTaming);
    p.key = (int) juce::jlimit (-1.0e6f, 1.0e6f, finiteOr0 (key));
    p.scale = juce::jlimit (0, numScales - 1, (int) juce::jlimit (-1.0e6f, 1.0e6f, finiteOr0 (scale)));
    p.autoTune = finiteOr0 (autoTune) > 0.5f;
    return p;
}

void buildSampleMap (const SamplePool* pool,
                     std::vector<SampleSettings>& settings,
                     const SampleMapParameters& parameters,
                     std::vector<SampleAnalysis>& analysis,
                     SampleMap& map,
                     SampleProcessingRequest& request)
{
    const int n = pool != nullptr ? pool->size() : 0;

    settings.resize ((size_t) n);
    analysis.assign ((size_t) n, SampleAnalysis {});
    request = SampleProcessingRequest {};
    map = SampleMap {};
    map.pool = pool;

    if (pool == nullptr)
        return;

    const float median = medianLoudness (*pool, settings);
    const int scale = juce::jlimit (0, numScales - 1, parameters.scale);

    std::vector<float> wantedTaming ((size_t) n, 0.0f);

    for (int i = 0; i < n; ++i)
    {
        const auto& p = *pool->samples[(size_t) i];
        const auto& s = settings[(size_t) i];
        auto& a = analysis[(size_t) i];

        a.suggestDb = median - p.sourceMeasure.loudnessDb;
        a.trimDb = (parameters.autoLevel && ! s.manualTrim) ? a.suggestDb : s.trimDb;

        // How far the trimmed source peak would pass -0.3 dBFS.
        float tame = 0.0f;
        if (s.tame)
        {
            const float excess = a.trimDb + p.sourceMeasure.peakDb + 0.3f;
            tame = excess < 0.0f ? 0.0f : std::min (parameters.maxTamingDb, excess);
        }
        wantedTaming[(size_t) i] = tame;

        if (! request.requested)
            request.requested = std::abs (tame - p.appliedTameDb) > 0.25f
                             || std::abs (s.clipDb - p.appliedClipDb) > 0.05f
                             || std::abs (s.lowCut - p.appliedLowCut) > 0.5f
                             || std::abs (s.highCut - p.appliedHighCut) > 5.0f;

        // The gain that gives the processed audio the trimmed loudness of the
        // source, held under the gain that puts its peak at -0.3 dBFS.
        const float wanted = p.sourceMeasure.loudnessDb - p.processedMeasure.loudnessDb + a.trimDb;
        const float ceiling = -0.3f - p.processedMeasure.peakDb;
        a.gainDb = std::min (ceiling, wanted);
        a.cantReach = wanted - 0.1f > a.gainDb && ! isKitLevelling (*pool, s);
        a.tameDb = p.appliedTameDb;

        if (p.sourceMeasure.pitchConfidence < 0.6f)
            a.note = -1.0f;
        else
            a.note = p.sourceMeasure.pitchHz > 0.0f ? hzToNote (p.sourceMeasure.pitchHz) : 0.0f;

        const float note = s.note >= 0 ? (float) s.note : a.note;
        a.autoTuneSemis = (parameters.autoTune && note >= 0.0f) ? snapToScale (note, parameters.key, scale) - note : 0.0f;

        const int processedFrames = p.processed.getNumSamples();
        a.start = s.start >= 0 ? std::min (s.start, std::max (0, processedFrames - 2)) : p.processedMeasure.onset;
    }

    if (request.requested)
    {
        request.tameDb = wantedTaming;
        request.filters.reserve ((size_t) n);
        for (const auto& s : settings)
            request.filters.push_back ({ s.clipDb, s.lowCut, s.highCut });
    }

    const auto brightness = ranksBy (*pool, [] (const PoolSample& p) { return p.sourceMeasure.zeroCrossingHz; });
    const auto lengthRank = ranksBy (*pool, [] (const PoolSample& p) { return p.processedMeasure.lengthMs; });

    for (int i = 0; i < n; ++i)
        settleSectionAndRole (settings[(size_t) i], *pool->samples[(size_t) i]);

    for (int i = 0; i < n; ++i)
    {
        const auto& s = settings[(size_t) i];

        if (s.role == roleMainOpen && map.mainOpen < 0)
            map.mainOpen = i;

        if (s.role == rolePedal && map.pedal < 0)
            map.pedal = i;

        if (s.section == sectionSnares && isPlayable (s) && map.snareCount < SampleMap::maxSnares)
            map.snares[map.snareCount++] = i;
    }

    map.firstSnare = map.snareCount > 0 ? map.snares[0] : -1;

    // Without a chosen pedal, the short, dark sample in use plays it.
    if (map.pedal < 0)
    {
        float best = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const auto& s = settings[(size_t) i];
            if (! isPlayable (s) || s.section == sectionSnares)
                continue;

            const float score = 0.6f * lengthRank[(size_t) i] + 0.4f * brightness[(size_t) i];
            if (map.pedal < 0 || score < best)
            {
                map.pedal = i;
                best = score;
            }
        }
    }

    map.noSnare = n > 0 && std::none_of (settings.begin(), settings.end(),
                                         [] (const SampleSettings& s) { return s.section == sectionSnares; });

    map.count = std::min (n, SampleMap::maxSamples);

    for (int i = 0; i < map.count; ++i)
    {
        const auto& s = settings[(size_t) i];
        const auto& a = analysis[(size_t) i];

        auto& pick = map.picks[i];
        pick.brightness = brightness[(size_t) i];
        pick.lengthRank = lengthRank[(size_t) i];
        pick.weight = (s.mute || s.section == sectionSnares || ! (s.weight > 0.0f)) ? 0.0f : std::min (1.0f, s.weight);
        pick.section = s.section == sectionOpenHats ? 1 : (s.section == sectionSnares ? 2 : 0);

        auto& play = map.plays[i];
        play.start = a.start;
        play.gain = a.gainDb <= -100.0f ? 0.0f : (float) std::pow (10.0, (double) a.gainDb / 20.0);
        play.pitchRatio = (float) std::pow (2.0, ((double) s.semis + (double) a.autoTuneSemis + (double) s.cents / 100.0) / 12.0);
        play.noDecay = ! s.decay;
        play.envelope = s.envelope;
    }
}
} // namespace tw::core
