// The sample map and the analysis derived with it: Autolevel, taming requests,
// gains and ceilings, auto-tune, start frames, ranks, roles, snares and the
// pedal choice; the processed copy; settings equality; the pool's views.

#include "samples/SampleMapBuilder.h"
#include "samples/SamplePool.h"
#include "samples/SamplePoolProcessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Measurements that makeSample injects into a fake sample. The defaults describe an unpitched hit
// whose -6 dB peak sits well under the -0.3 dBFS ceiling, so nothing is limited unless a test asks
// for it.
struct Spec
{
    const char* name = "perc";
    float loudnessDb = -20.0f;
    float peakDb = -6.0f;
    float zeroCrossingHz = 1000.0f;
    float lengthMs = 100.0f;
    float pitchHz = 0.0f;
    float confidence = 0.0f;
    int frames = 1000;
    int onset = 10;
};

// Builds a silent mono 48 kHz sample whose measurements come from the spec rather than from its
// audio, so each test sets loudness, peak, pitch and onset directly. The processed buffer and
// processed measure are copies of the source ones, so both sides hold the same values.
std::unique_ptr<PoolSample> makeSample (const Spec& spec)
{
    auto s = std::make_unique<PoolSample>();
    s->name = spec.name;
    s->rate = 48000.0;
    s->source.setSize (1, spec.frames);
    s->source.clear();
    s->processed = s->source;
    SampleMeasurement m;
    m.onset = spec.onset;
    m.loudnessDb = spec.loudnessDb;
    m.peakDb = spec.peakDb;
    m.zeroCrossingHz = spec.zeroCrossingHz;
    m.lengthMs = spec.lengthMs;
    m.pitchHz = spec.pitchHz;
    m.pitchConfidence = spec.confidence;
    s->sourceMeasure = m;
    s->processedMeasure = m;
    return s;
}

// Holds every input and output of buildSampleMap. Settings and analysis start empty and are sized
// to the pool by the build itself, as the first test checks.
struct MapFixture
{
    SamplePool pool;
    std::vector<SampleSettings> settings;
    std::vector<SampleAnalysis> analysis;
    std::unique_ptr<SampleMap> map = std::make_unique<SampleMap>();
    tw::core::SampleProcessingRequest request;
    tw::core::SampleMapParameters parameters;

    void add (const Spec& spec) { pool.samples.push_back (makeSample (spec)); }

    // Views are rebuilt first so they cover samples added since the last call. Settings persist
    // between calls, so a test can build, edit f.settings and build again.
    void build()
    {
        pool.rebuildViews();
        tw::core::buildSampleMap (&pool, settings, parameters, analysis, *map, request);
    }
};

// Gives a spec with default measurements and only the name changed; the role and snare tests rely
// on the name alone to settle each sample's section.
Spec named (const char* name)
{
    Spec s;
    s.name = name;
    return s;
}
} // namespace

// The build resizes a stale, longer settings list down to the pool's two samples and sizes the
// analysis to match; the map records the count and points back at the pool it was built from.
TEST (SampleMap, SettingsAndAnalysisFollowThePoolSize)
{
    MapFixture f;
    f.add ({});
    f.add ({});
    f.settings.resize (5); // stale longer list
    f.build();
    EXPECT_EQ (f.settings.size(), 2u);
    EXPECT_EQ (f.analysis.size(), 2u);
    EXPECT_EQ (f.map->count, 2);
    EXPECT_EQ (f.map->pool, &f.pool);
}

// The median takes index size / 2 of the sorted loudness values, and each suggestion is median
// minus own loudness. With four samples, index 2 of (-20, -18, -15, -10) is -15, so sample 0 at
// -10 gets -5 and sample 1 at -20 gets +5.
TEST (SampleMap, MedianLoudnessIsTheUpperMiddleOfTheSamplesInUse)
{
    MapFixture f;
    for (float loudness : { -10.0f, -20.0f, -15.0f, -18.0f })
    {
        Spec s;
        s.loudnessDb = loudness;
        // With the peak at -40 the ceiling is -0.3 - (-40) = 39.7 dB, far above any suggestion
        // here, so suggestions alone are compared.
        s.peakDb = -40.0f; // far from the ceiling
        f.add (s);
    }
    f.build();
    // Sorted -20, -18, -15, -10: index 2 = -15.
    EXPECT_FLOAT_EQ (f.analysis[0].suggestDb, -15.0f - -10.0f);
    EXPECT_FLOAT_EQ (f.analysis[1].suggestDb, 5.0f);

    // A muted sample and one of weight 0 leave the median: -15, -10 -> -10.
    f.settings[1].mute = true;
    // With samples 1 and 3 left out, the values are (-15, -10) and index 1 gives -10, so sample
    // 0's suggestion becomes 0.
    f.settings[3].weight = 0.0f;
    f.build();
    EXPECT_FLOAT_EQ (f.analysis[0].suggestDb, 0.0f);

    // All muted: every sample counts again.
    for (auto& s : f.settings)
        s.mute = true;
    // Every sample muted brings all four back, so the median is -15 again and sample 0's
    // suggestion is -5.
    f.build();
    EXPECT_FLOAT_EQ (f.analysis[0].suggestDb, -5.0f);
}

// Two samples sorted as (-16, -10) put the median at index 1, -10. The quiet sample wants +6 dB,
// but its ceiling is -0.3 - (-2) = 1.7 dB, so its gain stops there and it is flagged. No
// processing request is made while tame is off.
TEST (SampleMap, AutolevelGainStopsAtThePeakCeilingAndAsksForTaming)
{
    MapFixture f;
    Spec loud;
    loud.loudnessDb = -10.0f;
    loud.peakDb = -20.0f;
    Spec quiet;
    quiet.loudnessDb = -16.0f; // 6 dB under the median (-10, upper middle of two)
    quiet.peakDb = -2.0f;
    f.add (quiet);
    f.add (loud);
    f.parameters.autoLevel = true;
    f.build();

    const auto& a = f.analysis[0];
    EXPECT_FLOAT_EQ (a.trimDb, 6.0f);
    EXPECT_NEAR (a.gainDb, 1.7f, 1e-5f); // ceiling -0.3 - (-2)
    EXPECT_TRUE (a.cantReach);
    EXPECT_FALSE (f.request.requested);
    // Linear play gain is 10^(gainDb / 20): here 10^(1.7 / 20) ≈ 1.216.
    EXPECT_NEAR (f.map->plays[0].gain, std::pow (10.0, 1.7 / 20.0), 1e-5);

    // Taming on with 6 dB allowed: the source peak would pass -0.3 dBFS by 4.3 dB.
    f.settings[0].tame = true;
    // The full +6 dB trim would lift the -2 dB peak to +4 dBFS, which is 4.3 dB over the ceiling.
    // That fits inside the 6 dB allowed, so the request asks for 4.3 dB. The loud sample asks for
    // 0, and each sample gets a filter entry at the default high cut.
    f.parameters.maxTamingDb = 6.0f;
    f.build();
    ASSERT_TRUE (f.request.requested);
    ASSERT_EQ (f.request.tameDb.size(), 2u);
    EXPECT_NEAR (f.request.tameDb[0], 4.3f, 1e-5f);
    EXPECT_EQ (f.request.tameDb[1], 0.0f);
    ASSERT_EQ (f.request.filters.size(), 2u);
    EXPECT_EQ (f.request.filters[0].highCut, 20000.0f);

    // A manual trim is kept even with Autolevel on.
    f.settings[0].tame = false;
    // A hand-set trim of -3 dB replaces the automatic one while the +6 suggestion is still
    // reported. Since -3 is under the 1.7 dB ceiling, nothing is flagged.
    f.settings[0].manualTrim = true;
    f.settings[0].trimDb = -3.0f;
    f.build();
    EXPECT_FLOAT_EQ (f.analysis[0].trimDb, -3.0f);
    EXPECT_FLOAT_EQ (f.analysis[0].suggestDb, 6.0f);
    EXPECT_FALSE (f.analysis[0].cantReach);
}

TEST (SampleMap, TheBuiltInKitAsItShipsHasNoIssueAndKeepsItsGains)
{
    // A fresh instance showed "issues (2)": the kit's hits peak at 0.9, so
    // "Closed hat tight" and "Snare tight" stop at the ceiling some 0.3 dB
    // short of the median. That is the kit's sound, not the user's problem.
    const auto kit = SamplePool::createBuiltInKit();
    // The built-in kit holds nine samples; the loop below indexes them 0 to 8.
    ASSERT_EQ (kit->size(), 9);

    // The levelling, computed here from the kit's own measurements.
    std::vector<float> loudness;
    for (const auto& sample : kit->samples)
        loudness.push_back (sample->sourceMeasure.loudnessDb);
    auto sorted = loudness;
    std::sort (sorted.begin(), sorted.end());
    const float median = sorted[sorted.size() / 2];
    // A peak of 0.9 is about -0.915 dBFS, so each kit hit's ceiling comes to about +0.615 dB.
    const float ceiling = -0.3f - 20.0f * std::log10 (0.9f); // every kit hit peaks at 0.9

    // Each call starts from a fresh request and default parameters with Autolevel on. Settings and
    // analysis are passed by reference, so the settings filled by the first call carry the
    // manual-trim edit into the last call.
    const auto build = [] (const SamplePool& pool, std::vector<SampleSettings>& settings,
                           std::vector<SampleAnalysis>& analysis, SampleMap& map)
    {
        tw::core::SampleProcessingRequest request;
        tw::core::SampleMapParameters parameters;
        parameters.autoLevel = true; // as a fresh instance has it
        tw::core::buildSampleMap (&pool, settings, parameters, analysis, map, request);
    };

    std::vector<SampleSettings> settings;
    std::vector<SampleAnalysis> analysis;
    auto map = std::make_unique<SampleMap>();
    build (*kit, settings, analysis, *map);

    // Counts the hits whose wanted gain passes the ceiling by more than 0.1 dB; the kit is
    // expected to have exactly two such hits. Their gain is cut to the ceiling, yet they are not
    // flagged because the pool is built in.
    int stoppedAtCeiling = 0;
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE (kit->samples[(size_t) i]->name);
        const float wanted = median - loudness[(size_t) i];
        EXPECT_FALSE (analysis[(size_t) i].cantReach);
        // Gain is the lower of the ceiling and the distance to the median, both for the reported
        // dB value and for the linear play gain.
        EXPECT_NEAR (analysis[(size_t) i].gainDb, std::min (ceiling, wanted), 1e-4f);
        EXPECT_NEAR (map->plays[i].gain, std::pow (10.0, std::min (ceiling, wanted) / 20.0), 1e-5);
        stoppedAtCeiling += wanted - 0.1f > ceiling ? 1 : 0;
    }
    EXPECT_EQ (stoppedAtCeiling, 2);

    // The same audio as the user's own samples is flagged as before.
    const auto own = kit->clone();
    own->builtIn = false;
    own->rebuildViews();
    std::vector<SampleSettings> ownSettings;
    build (*own, ownSettings, analysis, *map);
    EXPECT_TRUE (analysis[0].cantReach);
    EXPECT_TRUE (analysis[6].cantReach);

    // And a kit sample trimmed by hand past its ceiling is flagged.
    settings[1].manualTrim = true;
    settings[1].trimDb = 3.0f;
    build (*kit, settings, analysis, *map);
    EXPECT_TRUE (analysis[1].cantReach);
    EXPECT_NEAR (analysis[1].gainDb, ceiling, 1e-4f);
}

// With a -120 dB peak the ceiling is 119.7 dB and does not limit. A -100 dB trim passes through as
// gainDb, and the linear gain is then exactly 0 rather than 10^-5.
TEST (SampleMap, GainOfMinus100DbOrLessIsSilence)
{
    MapFixture f;
    Spec s;
    s.peakDb = -120.0f;
    f.add (s);
    f.settings.resize (1);
    f.settings[0].trimDb = -100.0f;
    f.build();
    EXPECT_FLOAT_EQ (f.analysis[0].gainDb, -100.0f);
    EXPECT_EQ (f.map->plays[0].gain, 0.0f);
}

// Each pair of cases brackets one tolerance. A low cut is requested once it rises between 0.4 and
// 1 Hz over 20 Hz, a clip once it falls between 0.05 and 0.06 dB under 0, and a high cut once it
// drops between 4 and 10 Hz under 20 kHz.
TEST (SampleMap, ProcessingRequestThresholds)
{
    struct Case
    {
        const char* what;
        float clipDb, lowCut, highCut;
        bool requested;
    };
    const Case cases[] = {
        { "defaults", 0.0f, 20.0f, 20000.0f, false },  { "low cut 20.4", 0.0f, 20.4f, 20000.0f, false },
        { "low cut 21", 0.0f, 21.0f, 20000.0f, true }, { "clip -0.05", -0.05f, 20.0f, 20000.0f, false },
        { "clip -0.06", -0.06f, 20.0f, 20000.0f, true }, { "high cut 19996", 0.0f, 20.0f, 19996.0f, false },
        { "high cut 19990", 0.0f, 20.0f, 19990.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MapFixture f;
        f.add ({});
        f.settings.resize (1);
        f.settings[0].clipDb = c.clipDb;
        f.settings[0].lowCut = c.lowCut;
        f.settings[0].highCut = c.highCut;
        f.build();
        // When requested, the filter entry carries the settings' values unchanged.
        EXPECT_EQ (f.request.requested, c.requested);
        if (c.requested)
        {
            EXPECT_EQ (f.request.filters[0].lowCut, c.lowCut);
            EXPECT_EQ (f.request.filters[0].clipDb, c.clipDb);
        }
    }
}

TEST (SampleMap, AutoTuneMovesToTheNearestNoteOfTheScale)
{
    struct Case
    {
        float detectedNote; // from the pitch
        int ownNote;        // the settings' note, -1 = detected
        int key, scale;
        float shift;
    };
    const Case cases[] = {
        { 61.4f, -1, 0, 0, 0.6f },  // C major: 62 is nearer than 60
        { 61.0f, -1, 0, 0, -1.0f }, // a tie goes to the lower note
        { 61.4f, -1, 1, 0, -0.4f }, // C sharp major holds 61
        { 61.4f, 64, 0, 0, 0.0f },  // the sample's own note wins over the detected one
        { 61.4f, 66, 0, 6, -1.0f }, // F sharp in C minor pentatonic (0 3 5 7 10): 65 and 67 tie, the lower wins
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.detectedNote);
        MapFixture f;
        Spec s;
        // Turns the note into Hz with A4 = 440 Hz at note 69. The 0.9 confidence clears the
        // threshold that 0.59 fails in the next test.
        s.pitchHz = (float) (440.0 * std::pow (2.0, (c.detectedNote - 69.0) / 12.0));
        s.confidence = 0.9f;
        f.add (s);
        f.settings.resize (1);
        f.settings[0].note = c.ownNote;
        // The manual +2 semitones and -50 cents add to the auto-tune shift. For example, a 0.6
        // shift gives a pitch ratio of 2^((2 + 0.6 - 0.5) / 12) = 2^(2.1 / 12).
        f.settings[0].semis = 2;
        f.settings[0].cents = -50;
        f.parameters.autoTune = true;
        f.parameters.key = c.key;
        f.parameters.scale = c.scale;
        f.build();

        EXPECT_NEAR (f.analysis[0].note, c.detectedNote, 1e-3f);
        EXPECT_NEAR (f.analysis[0].autoTuneSemis, c.shift, 2e-3);
        EXPECT_NEAR (f.map->plays[0].pitchRatio, std::pow (2.0, (2.0 + f.analysis[0].autoTuneSemis - 0.5) / 12.0), 1e-5);
    }
}

// A 440 Hz pitch at 0.59 confidence gives no note (-1) and so no auto-tune shift. A 0 Hz pitch at
// high confidence reports note 0.
TEST (SampleMap, NoteNeedsConfidenceAndAutoTuneNeedsANote)
{
    MapFixture f;
    Spec unsure;
    unsure.pitchHz = 440.0f;
    unsure.confidence = 0.59f;
    Spec noPitch;
    noPitch.confidence = 0.9f;
    f.add (unsure);
    f.add (noPitch);
    f.parameters.autoTune = true;
    f.build();
    EXPECT_EQ (f.analysis[0].note, -1.0f);
    EXPECT_EQ (f.analysis[0].autoTuneSemis, 0.0f);
    EXPECT_EQ (f.analysis[1].note, 0.0f);
}

// Default settings take the measured onset. An explicit start is kept while it is inside the
// audio; 5000 on a 500-frame sample becomes 498, and the play carries the same value.
TEST (SampleMap, StartFrameIsTheOnsetOrTheSettingKeptInsideTheAudio)
{
    MapFixture f;
    Spec s;
    s.frames = 500;
    s.onset = 42;
    f.add (s);
    f.add (s);
    f.add (s);
    f.settings.resize (3);
    f.settings[1].start = 100;
    f.settings[2].start = 5000;
    f.build();
    EXPECT_EQ (f.analysis[0].start, 42);
    EXPECT_EQ (f.analysis[1].start, 100);
    EXPECT_EQ (f.analysis[2].start, 498);
    EXPECT_EQ (f.map->plays[2].start, 498);
}

TEST (SampleMap, RanksSpreadFromZeroToOne)
{
    MapFixture f;
    // Three distinct values per measure put the ranks at 0, 0.5 and 1 by order. Brightness rises
    // with zero-crossing rate; lengthRank rises with length.
    const float zc[] = { 3000, 1000, 2000 };
    const float len[] = { 50, 300, 100 };
    for (int i = 0; i < 3; ++i)
    {
        Spec s;
        s.zeroCrossingHz = zc[i];
        s.lengthMs = len[i];
        f.add (s);
    }
    f.build();
    EXPECT_FLOAT_EQ (f.map->picks[0].brightness, 1.0f);
    EXPECT_FLOAT_EQ (f.map->picks[1].brightness, 0.0f);
    EXPECT_FLOAT_EQ (f.map->picks[2].brightness, 0.5f);
    EXPECT_FLOAT_EQ (f.map->picks[0].lengthRank, 0.0f);
    EXPECT_FLOAT_EQ (f.map->picks[1].lengthRank, 1.0f);
    EXPECT_FLOAT_EQ (f.map->picks[2].lengthRank, 0.5f);
    // The pedal: least 0.6 x length rank + 0.4 x brightness -> sample 2 (0.5) vs 0 (0.4) vs 1 (0.6).
    EXPECT_EQ (f.map->pedal, 0);
}

// With one sample there is nothing to rank against, so both ranks are 0.5. The sample becomes the
// pedal, and with no open hat or snare the map reports no main open, no first snare and the
// noSnare fallback.
TEST (SampleMap, ASingleSampleHasMiddleRanksAndIsThePedal)
{
    MapFixture f;
    f.add (named ("thing"));
    f.build();
    EXPECT_EQ (f.map->picks[0].brightness, 0.5f);
    EXPECT_EQ (f.map->picks[0].lengthRank, 0.5f);
    EXPECT_EQ (f.map->pedal, 0);
    EXPECT_EQ (f.map->mainOpen, -1);
    EXPECT_TRUE (f.map->noSnare);
    EXPECT_EQ (f.map->firstSnare, -1);
}

// The name-guessed sections settle the roles. Main open is kept only in section 1 and pedal only
// in section 0; such requests on samples 4 and 5, guessed into the other section, are cleared to
// role 0. A snare request moves "perc" into section 2 with role 0. The settled values are written
// back into f.settings.
TEST (SampleMap, SectionsAndRolesAreSettled)
{
    MapFixture f;
    f.add (named ("open hat")); // guessed 1
    f.add (named ("closed"));   // guessed 0
    f.add (named ("snare"));    // guessed 2
    f.add (named ("perc"));     // role 2 request
    f.add (named ("closed"));   // role 1 in the wrong section
    f.add (named ("open"));     // role 3 in the wrong section
    f.settings.resize (6);
    f.settings[0].role = tw::core::roleMainOpen;
    f.settings[1].role = tw::core::rolePedal;
    f.settings[3].role = tw::core::roleSnare;
    f.settings[4].role = tw::core::roleMainOpen;
    f.settings[5].role = tw::core::rolePedal;
    f.build();

    const SampleSection sections[] = { 1, 0, 2, 2, 0, 1 };
    const SampleRole roles[] = { 1, 3, 0, 0, 0, 0 };
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (f.settings[(size_t) i].section, sections[i]);
        EXPECT_EQ (f.settings[(size_t) i].role, roles[i]);
        EXPECT_EQ (f.map->picks[i].section, sections[i]);
    }
    EXPECT_EQ (f.map->mainOpen, 0);
    EXPECT_EQ (f.map->pedal, 1);
    // Snares are listed in pool order, so the named snare at 2 comes before the requested one at
    // 3.
    EXPECT_EQ (f.map->snareCount, 2);
    EXPECT_EQ (f.map->snares[0], 2);
    EXPECT_EQ (f.map->snares[1], 3);
    EXPECT_EQ (f.map->firstSnare, 2);
    EXPECT_FALSE (f.map->noSnare);
    EXPECT_EQ (f.map->picks[2].weight, 0.0f); // snares are never picked as hats
}

// Muting or a zero weight removes a sample from picking but not from its role. The pedal and
// main-open indices still point at those samples, and the muted one's pick weight is 0.
TEST (SampleMap, MutedRoleHoldersStillHoldTheirRoles)
{
    MapFixture f;
    f.add (named ("closed"));
    f.add (named ("open"));
    f.settings.resize (2);
    f.settings[0].role = tw::core::rolePedal;
    f.settings[0].mute = true;
    f.settings[1].role = tw::core::roleMainOpen;
    f.settings[1].weight = 0.0f;
    f.build();
    EXPECT_EQ (f.map->pedal, 0);
    EXPECT_EQ (f.map->mainOpen, 1);
    EXPECT_EQ (f.map->picks[0].weight, 0.0f);
}

// A muted snare is left out of the playing snare list, so the count is 0 and there is no first
// snare. The only hat is muted too, and with no pedal role set there is no pedal.
TEST (SampleMap, AllMutedLeavesNothingToPick)
{
    MapFixture f;
    f.add (named ("closed"));
    f.add (named ("snare"));
    f.settings.resize (2);
    for (auto& s : f.settings)
        s.mute = true;
    f.build();
    EXPECT_EQ (f.map->picks[0].weight, 0.0f);
    EXPECT_EQ (f.map->snareCount, 0);
    EXPECT_EQ (f.map->firstSnare, -1);
    EXPECT_FALSE (f.map->noSnare); // a snare is present, only muted: no fallback
    EXPECT_EQ (f.map->pedal, -1);
}

// Of nine snares, only the first eight in pool order fill the list. With no hat-section sample
// there is no pedal.
TEST (SampleMap, AtMostEightSnaresPlay)
{
    MapFixture f;
    for (int i = 0; i < 9; ++i)
        f.add (named ("snare"));
    f.build();
    EXPECT_EQ (f.map->snareCount, 8);
    EXPECT_EQ (f.map->snares[7], 7);
    EXPECT_FALSE (f.map->noSnare);
    EXPECT_EQ (f.map->pedal, -1);
}

// Pick weight is clamped to [0, 1]; mute forces 0, and a NaN weight also gives 0. Turning decay
// off marks the play as noDecay, and the settings' envelope is copied into the play.
TEST (SampleMap, PickWeightsAndPlayValues)
{
    struct Case
    {
        float weight;
        bool mute;
        float expected;
    };
    const Case cases[] = { { 1.0f, false, 1.0f }, { 0.3f, false, 0.3f }, { 1.7f, false, 1.0f },
                           { -0.5f, false, 0.0f }, { 0.3f, true, 0.0f }, { std::nanf (""), false, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.weight);
        MapFixture f;
        f.add (named ("closed"));
        f.settings.resize (1);
        f.settings[0].weight = c.weight;
        f.settings[0].mute = c.mute;
        f.settings[0].decay = false;
        f.settings[0].envelope.level[1] = 0.25f;
        f.build();
        EXPECT_EQ (f.map->picks[0].weight, c.expected);
        EXPECT_TRUE (f.map->plays[0].noDecay);
        EXPECT_EQ (f.map->plays[0].envelope.level[1], 0.25f);
    }
}

// A null pool empties the settings and gives a map with no samples. noSnare stays false, since it
// is only set when a pool lacks a snare.
TEST (SampleMap, NullPoolGivesAnEmptyMap)
{
    std::vector<SampleSettings> settings (3);
    std::vector<SampleAnalysis> analysis (3);
    auto map = std::make_unique<SampleMap>();
    tw::core::SampleProcessingRequest request;
    tw::core::buildSampleMap (nullptr, settings, {}, analysis, *map, request);
    EXPECT_EQ (map->count, 0);
    EXPECT_TRUE (settings.empty());
    EXPECT_FALSE (map->noSnare);
}

// fromRaw turns raw float values into typed parameters. Here 0.6 switches a flag on and 0.4 leaves
// it off, key 13.9 is truncated to 13, and scale 9 comes out as 7. NaN or infinite values fall
// back to off or 0, and -3 for scale gives 0.
TEST (SampleMap, ParametersFromRawValues)
{
    const auto p = tw::core::SampleMapParameters::fromRaw (0.6f, 4.5f, 13.9f, 9.0f, 0.4f);
    EXPECT_TRUE (p.autoLevel);
    EXPECT_EQ (p.maxTamingDb, 4.5f);
    EXPECT_EQ (p.key, 13);
    EXPECT_EQ (p.scale, 7);
    EXPECT_FALSE (p.autoTune);

    const auto bad = tw::core::SampleMapParameters::fromRaw (std::nanf (""), INFINITY, std::nanf (""), -3.0f, INFINITY);
    EXPECT_FALSE (bad.autoLevel);
    EXPECT_EQ (bad.maxTamingDb, 0.0f);
    EXPECT_EQ (bad.key, 0);
    EXPECT_EQ (bad.scale, 0);
    EXPECT_FALSE (bad.autoTune);
}

// --- Settings equality ----------------------------------------------------------

TEST (SampleSettings, EqualityComparesEveryFieldButNotUnusedEnvelopePoints)
{
    // Default settings compare equal. Envelope points past the envelope's count are not compared,
    // while a change inside it is.
    SampleSettings a, b;
    EXPECT_TRUE (a == b);

    b.envelope.x[5] = 0.7f; // beyond count: ignored
    EXPECT_TRUE (a == b);

    b.envelope.level[1] = 0.5f;
    EXPECT_FALSE (a == b);

    SampleSettings c;
    // Floats are compared with ==, so a NaN weight makes a setting unequal even to itself.
    c.weight = std::nanf ("");
    EXPECT_FALSE (c == c); // NaN never equals

    SampleSettings d;
    d.highCut = 19999.0f;
    EXPECT_TRUE (a != d);
}

// --- Views and clones -------------------------------------------------------------

TEST (SamplePool, ViewsPlayThePitchedRenderOnlyWhenItFits)
{
    // A view plays the pitched render only when it is as long as the processed audio, and then
    // reports the pool's semitones. Sample 1's 700-frame render does not match, so its view falls
    // back to the processed buffer at 0 semitones, with the processed length and the measured
    // onset.
    SamplePool pool;
    pool.semis = 3.0f;
    Spec spec;
    spec.frames = 800;
    pool.samples.push_back (makeSample (spec));
    pool.samples.push_back (makeSample (spec));
    pool.samples[0]->pitched.setSize (1, 800);
    pool.samples[0]->pitched.clear();
    pool.samples[1]->pitched.setSize (1, 700); // made before the processed audio changed
    pool.samples[1]->pitched.clear();
    pool.rebuildViews();

    ASSERT_EQ (pool.views.size(), 2u);
    EXPECT_EQ (pool.views[0].data, pool.samples[0]->pitched.getReadPointer (0));
    EXPECT_EQ (pool.views[0].renderedSemis, 3.0f);
    EXPECT_EQ (pool.views[1].data, pool.samples[1]->processed.getReadPointer (0));
    EXPECT_EQ (pool.views[1].renderedSemis, 0.0f);
    EXPECT_EQ (pool.views[1].length, 800);
    EXPECT_EQ (pool.views[1].onset, spec.onset);

    // Mip levels halve the played audio: 400, 200, 100, 50, 25, 12 frames.
    const int lengths[] = { 400, 200, 100, 50, 25, 12 };
    for (int l = 0; l < 6; ++l)
    {
        EXPECT_EQ (pool.views[1].mipLength[l], lengths[l]);
        EXPECT_NE (pool.views[1].mip[l], nullptr);
    }

    // The clone keeps source and processed audio but drops pitched renders, mip levels and views,
    // and resets semis to 0. rebuildViews has to run on it before playback.
    const auto copy = pool.clone();
    EXPECT_EQ (copy->samples[0]->pitched.getNumSamples(), 0);
    EXPECT_TRUE (copy->samples[0]->mipLevels[0].empty());
    EXPECT_TRUE (copy->views.empty());
    EXPECT_EQ (copy->semis, 0.0f);
    EXPECT_EQ (copy->samples[1]->processed.getNumSamples(), 800);
}

TEST (SamplePool, FollowFlagsBeyondTheListCountAsFollowing)
{
    // Indices past the end of the follow list count as following pitch. An empty pool has no
    // views.
    SamplePool pool;
    pool.follows = { false, true };
    EXPECT_FALSE (pool.followsPitch (0));
    EXPECT_TRUE (pool.followsPitch (1));
    EXPECT_TRUE (pool.followsPitch (2));
    EXPECT_TRUE (SamplePool::createEmpty()->views.empty());
}

// --- Processed copies -------------------------------------------------------------

namespace
{
// Unlike makeSample, this measures the audio with measureFromOnset, so peaks and loudness match
// the real sine. Processed audio and its measure start as copies of the source.
std::unique_ptr<PoolSample> sineSample (double rate, int frames, double hz, float amplitude)
{
    auto s = std::make_unique<PoolSample>();
    s->name = "sine";
    s->rate = rate;
    s->source.setSize (1, frames);
    for (int i = 0; i < frames; ++i)
        s->source.setSample (0, i, amplitude * (float) std::sin (2.0 * 3.14159265358979 * hz * i / rate));
    s->processed = s->source;
    s->sourceMeasure = tw::core::measureFromOnset (s->source.getReadPointer (0), frames, rate);
    s->processedMeasure = s->sourceMeasure;
    return s;
}

// Largest absolute sample value over the whole of channel 0.
float peakOf (const juce::AudioBuffer<float>& b)
{
    return b.getMagnitude (0, 0, b.getNumSamples());
}
} // namespace

// Four samples share three filter entries, so sample 3 has tame but no filter entry. The copy
// keeps builtIn and comes with one view per sample.
TEST (SamplePool, ProcessedCopyAppliesClipCutsAndTaming)
{
    SamplePool pool;
    pool.builtIn = true;
    pool.samples.push_back (sineSample (48000.0, 4800, 440.0, 0.8f));
    pool.samples.push_back (sineSample (32000.0, 3200, 440.0, 0.8f));
    pool.samples.push_back (sineSample (48000.0, 4800, 440.0, 0.8f));
    pool.samples.push_back (sineSample (48000.0, 4800, 440.0, 0.8f));

    const std::vector<float> tame { 0.0f, 0.0f, 0.0f, 6.0f };
    const std::vector<SampleFilters> filters {
        { -6.0f, 20.0f, 20000.0f },  // clip 6 dB under the peak
        { 0.0f, 20.0f, 19000.0f },   // above 0.45 x 32 kHz: skipped
        { -0.05f, 20.0f, 20000.0f }, // runs the filter step but does not clip
    };

    const auto copy = pool.processedCopy (tame, filters);
    ASSERT_EQ (copy->size(), 4);
    EXPECT_TRUE (copy->builtIn);
    EXPECT_EQ (copy->views.size(), 4u);

    const float sourcePeak = peakOf (pool.samples[0]->source);
    // A -6 dB clip scales the peak by 10^(-6 / 20) ≈ 0.501. The processed measure is taken again,
    // so its peakDb drops by the same 6 dB.
    EXPECT_NEAR (peakOf (copy->samples[0]->processed), sourcePeak * std::pow (10.0f, -6.0f / 20.0f), 1e-6f);
    EXPECT_EQ (copy->samples[0]->appliedClipDb, -6.0f);
    EXPECT_NEAR (copy->samples[0]->processedMeasure.peakDb, 20.0f * std::log10 (sourcePeak) - 6.0f, 1e-3f);

    // Skipped high cut: the audio is unchanged but measured again.
    for (int i = 0; i < 3200; i += 97)
        EXPECT_EQ (copy->samples[1]->processed.getSample (0, i), pool.samples[1]->source.getSample (0, i));
    EXPECT_EQ (copy->samples[1]->appliedHighCut, 19000.0f);

    // A -0.05 dB clip leaves every checked sample value equal to the source.
    for (int i = 0; i < 4800; i += 97)
        EXPECT_EQ (copy->samples[2]->processed.getSample (0, i), pool.samples[2]->source.getSample (0, i));

    // Taming by 6 dB brings the peak down to 6 dB under the source's own peak.
    EXPECT_LE (peakOf (copy->samples[3]->processed), sourcePeak * std::pow (10.0f, -6.0f / 20.0f) + 1e-6f);
    // The source measure is carried over unchanged; only the processed side is measured again.
    EXPECT_EQ (copy->samples[3]->appliedTameDb, 6.0f);
    EXPECT_EQ (copy->samples[3]->sourceMeasure.peakDb, pool.samples[3]->sourceMeasure.peakDb);
}

TEST (SamplePool, ProcessedCopyLowCutRemovesLowFrequencies)
{
    SamplePool pool;
    pool.samples.push_back (sineSample (48000.0, 48000, 30.0, 0.5f));
    // A 2 kHz low cut is applied to one second of a 30 Hz sine at half amplitude.
    const auto copy = pool.processedCopy ({}, { { 0.0f, 2000.0f, 20000.0f } });
    // A 30 Hz sine through a 2 kHz second-order high-pass falls by about 80 dB;
    // after the first few milliseconds of settling it is well under -40 dB.
    const auto& out = copy->samples[0]->processed;
    // The check covers frames 24000 to 47999, the second half, after the filter has settled. The
    // bound of 0.005 is 1% of the 0.5 amplitude, which is -40 dB.
    EXPECT_LT (out.getMagnitude (0, 24000, 24000), 0.5f * 0.01f);
    EXPECT_EQ (copy->samples[0]->appliedLowCut, 2000.0f);
}

TEST (SamplePool, ProcessedCopyWithoutSettingsKeepsTheSourceMeasure)
{
    SamplePool pool;
    pool.samples.push_back (sineSample (48000.0, 4800, 440.0, 0.8f));
    pool.samples[0]->sourceMeasure.loudnessDb = -33.0f; // marker: copied, not measured again
    // With no filter entries, the -1 dB tame request is recorded as 0 applied, and the filters
    // stay at 20 Hz and 20 kHz. The processed measure is then the source measure copied, as the
    // -33 dB marker shows.
    const auto copy = pool.processedCopy ({ -1.0f, 5.0f }, {});
    EXPECT_EQ (copy->samples[0]->processedMeasure.loudnessDb, -33.0f);
    EXPECT_EQ (copy->samples[0]->appliedTameDb, 0.0f);
    EXPECT_EQ (copy->samples[0]->appliedLowCut, 20.0f);
    EXPECT_EQ (copy->samples[0]->appliedHighCut, 20000.0f);
}
