// The pool in the host state: user samples round-trip as 16-bit audio with
// their settings, the kit as a flag with its settings, and damaged or foreign
// trees never crash, hang or misalign settings with samples.

#include "EditingFixtures.h"

#include "samples/BuiltInKit.h"
#include "samples/editing/SampleSettingsState.h"
#include "samples/editing/SamplesState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace editing_test;
using namespace tw::core;

namespace
{
/** One 16-bit step: the most a float sample may move through the stored stream. */
constexpr float quantum = 1.0f / 32768.0f;

// Every field is moved off its default so a round trip shows each one is written and read back.
// `variant` changes `start`, `mute`, `role` and `section`, so two settings built from it differ
// and cannot be swapped unnoticed.
SampleSettings editedSettings (int variant)
{
    SampleSettings s;
    s.start = 120 + variant;
    s.mute = variant % 2 == 1;
    s.weight = 0.25f;
    s.trimDb = -4.5f;
    s.manualTrim = true;
    s.tame = true;
    s.semis = -7;
    s.cents = 33;
    s.note = 61;
    s.role = variant == 0 ? roleMainOpen : roleNone;
    s.section = variant == 0 ? sectionOpenHats : sectionSnares;
    s.clipDb = -6.0f;
    s.lowCut = 180.0f;
    s.highCut = 9000.0f;
    s.decay = false;
    // A three-point envelope with interior values, so points beyond the first must survive storage
    // too.
    s.envelope.count = 3;
    s.envelope.x[1] = 0.5f;
    s.envelope.x[2] = 1.0f;
    s.envelope.level[1] = 0.25f;
    s.envelope.level[2] = 0.0f;
    s.envelope.bend[0] = 0.5f;
    return s;
}

/** Through XML text and back, as the host stores it. */
juce::ValueTree throughXml (const juce::ValueTree& tree)
{
    // Going through text turns numbers and flags into strings. Readers must therefore parse string
    // properties, not only typed vars.
    const auto xml = tree.toXmlString();
    return juce::ValueTree::fromXml (xml);
}

// A bare child with a fixed name and a chosen stream text, so a test can plant any encoded or
// damaged audio text.
juce::ValueTree sampleChild (const juce::String& flac)
{
    juce::ValueTree child ("Sample");
    child.setProperty ("name", "n", nullptr);
    child.setProperty ("flac", flac, nullptr);
    return child;
}
} // namespace

// Three samples at three rates go through save, XML and restore. Audio may move by at most one
// 16-bit step per frame. With only two settings given, the third child carries no settings
// properties and restores with defaults.
TEST (SamplesState, UserSamplesRoundTripWithinSixteenBitsAndKeepTheirSettings)
{
    auto pool = std::make_unique<SamplePool>();
    pool->addSample ("hat one", "Folder A", bufferOf (hitSignal (9000, 44100.0, 900.0)), 44100.0, false);
    pool->addSample ("hat two", "Folder B", bufferOf (hitSignal (7000, 48000.0, 400.0)), 48000.0, false);
    pool->addSample ("third", "", bufferOf (hitSignal (3000, 22050.0, 300.0)), 22050.0, false);
    // Views are rebuilt after adding so the saved pool is consistent before it is written.
    pool->rebuildViews();

    // Only two settings: the third sample gets none written and restores with defaults.
    const std::vector<SampleSettings> settings{ editedSettings (0), editedSettings (1) };

    const auto tree = throughXml (saveSamplesState (*pool, settings));
    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_FALSE (tree.hasProperty ("builtIn"));
    EXPECT_FALSE (tree.getChild (2).hasProperty ("mute"));

    // Pre-filled with one entry to show that restore replaces the vector and does not append to
    // it.
    std::vector<SampleSettings> restoredSettings{ SampleSettings{} }; // cleared first
    const auto restored = restoreSamplesState (tree, restoredSettings);
    ASSERT_NE (restored, nullptr);
    ASSERT_EQ (restored->size(), 3);
    EXPECT_EQ ((int)restored->views.size(), 3);
    EXPECT_FALSE (restored->builtIn);

    for (int i = 0; i < 3; ++i)
    {
        const auto& a = *pool->samples[(size_t)i];
        const auto& b = *restored->samples[(size_t)i];
        SCOPED_TRACE (a.name);
        EXPECT_EQ (b.name, a.name);
        EXPECT_EQ (b.group, a.group);
        EXPECT_EQ (b.rate, a.rate);
        ASSERT_EQ (b.source.getNumSamples(), a.source.getNumSamples());
        float worst = 0.0f;
        for (int f = 0; f < a.source.getNumSamples(); ++f)
            worst = std::max (worst, std::abs (a.source.getSample (0, f) - b.source.getSample (0, f)));
        // One quantum plus 1% of slack for float rounding in the conversion.
        EXPECT_LE (worst, 1.01f * quantum);
        // Restore also produces the processed buffer, with the same length as the source.
        EXPECT_EQ (b.processed.getNumSamples(), b.source.getNumSamples());
    }

    ASSERT_EQ (restoredSettings.size(), 3u);
    EXPECT_EQ (restoredSettings[0], settings[0]);
    EXPECT_EQ (restoredSettings[1], settings[1]);
    EXPECT_EQ (restoredSettings[2], SampleSettings{});
}

// The kit is saved as a flag with settings children that carry no audio. Restore rebuilds the
// whole kit and pads the settings to its size, so index 5 reads back as defaults.
TEST (SamplesState, TheKitTravelsAsAFlagWithItsSettings)
{
    const auto kit = SamplePool::createBuiltInKit();
    std::vector<SampleSettings> settings (2);
    settings[0].mute = true;
    settings[1].trimDb = 5.0f;

    const auto tree = throughXml (saveSamplesState (*kit, settings));
    EXPECT_TRUE ((bool)tree.getProperty ("builtIn"));
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_FALSE (tree.getChild (0).hasProperty ("flac"));

    std::vector<SampleSettings> restoredSettings;
    const auto restored = restoreSamplesState (tree, restoredSettings);
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->builtIn);
    EXPECT_EQ (restored->size(), builtInKitSize);
    ASSERT_EQ ((int)restoredSettings.size(), builtInKitSize);
    EXPECT_TRUE (restoredSettings[0].mute);
    EXPECT_EQ (restoredSettings[1].trimDb, 5.0f);
    EXPECT_EQ (restoredSettings[5], SampleSettings{});
}

// An empty pool is saved with an `empty` flag. It restores as a real, non-null pool of size 0 and
// is not confused with the kit.
TEST (SamplesState, AnEmptyPoolRestoresEmpty)
{
    const auto empty = SamplePool::createEmpty();
    const auto tree = throughXml (saveSamplesState (*empty, {}));
    EXPECT_TRUE ((bool)tree.getProperty ("empty"));

    std::vector<SampleSettings> settings;
    const auto restored = restoreSamplesState (tree, settings);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->size(), 0);
    EXPECT_FALSE (restored->builtIn);
}

// A state holding 103 samples restores only the first 100, with settings cut to match. Cents are
// `i % 100`, so the last kept sample (index 99) must read back 99.
TEST (SamplesState, MoreThanAPoolsCapacityRestoresTheFirstHundred)
{
    std::vector<juce::String> names;
    for (int i = 0; i < 103; ++i)
        names.push_back ("s" + juce::String (i));
    const auto big = poolOf (names); // only a hand-made state could hold this many
    std::vector<SampleSettings> settings (103);
    for (size_t i = 0; i < settings.size(); ++i)
        settings[i].cents = (int)i % 100;

    std::vector<SampleSettings> restoredSettings;
    const auto restored = restoreSamplesState (saveSamplesState (*big, settings), restoredSettings);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->size(), SamplePool::poolCapacity);
    EXPECT_EQ (restored->samples.back()->name, "s99");
    ASSERT_EQ ((int)restoredSettings.size(), SamplePool::poolCapacity);
    EXPECT_EQ (restoredSettings.back().cents, 99);
}

// The stream itself decides the rate, and the child's `rate` property of 8000 is ignored. The 10 s
// sound is cut to 66166 frames, a little over 1.5 s at 44100 Hz (66150 frames).
TEST (SamplesState, StreamsAreReadAtTheirOwnRateAndCutToOneAndAHalfSeconds)
{
    const auto long44 = hitSignal (441000, 44100.0, 300.0, 2.0); // 10 s
    const auto flac = encodeSampleAudio (bufferOf (long44), 44100.0);
    ASSERT_TRUE (flac.isNotEmpty());

    auto child = sampleChild (flac);
    child.setProperty ("rate", 8000.0, nullptr); // for reference only
    juce::ValueTree tree ("Samples");
    tree.appendChild (child, nullptr);

    std::vector<SampleSettings> settings;
    const auto restored = restoreSamplesState (tree, settings);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->samples[0]->rate, 44100.0);
    EXPECT_EQ (restored->samples[0]->source.getNumSamples(), 66166);
}

// Child 0 has damaged text, and seven hand-made texts plus one child without audio follow child 2.
// However child 0 fares, every appended child must be dropped along with its settings. `b` and `c`
// must stay last and keep semis 2 and 3, which shows settings stay aligned with samples.
TEST (SamplesState, DamagedChildrenAreDroppedWithTheirSettings)
{
    const auto pool = poolOf ({ "a", "b", "c" });
    std::vector<SampleSettings> settings (3);
    for (size_t i = 0; i < 3; ++i)
        settings[i].semis = (int)i + 1;

    auto tree = saveSamplesState (*pool, settings);
    // A valid stream text from a real child. Its part after the first dot is reused below behind a
    // malformed count.
    const auto good = tree.getChild (2).getProperty ("flac").toString();

    // Child 0: text damaged in the middle; child 1 stays good.
    tree.getChild (0).setProperty ("flac", good.substring (0, 40) + "!!!!" + good.substring (60), nullptr);

    // Further children that must be dropped without harm.
    const juce::String bad[] = {
        "",
        "no dot here",
        "-5.AAAA",             // a negative count
        "2000000000.AAAA",     // a count the text cannot hold
        "12.AAAAAAAAAAAAAAAA", // valid text, but no FLAC
        "1x2." + good.fromFirstOccurrenceOf (".", false, false),
        "16.fLaC" + juce::String::repeatedString ("A", 40),
    };
    for (const auto& text : bad)
        tree.appendChild (sampleChild (text), nullptr);

    auto noFlac = juce::ValueTree ("Sample");
    noFlac.setProperty ("semis", 9, nullptr);
    tree.appendChild (noFlac, nullptr);

    std::vector<SampleSettings> restoredSettings;
    const auto restored = restoreSamplesState (tree, restoredSettings);
    ASSERT_NE (restored, nullptr);
    const auto names = namesOf (*restored);
    ASSERT_GE (names.size(), 2u);
    EXPECT_EQ (names[names.size() - 2], "b");
    EXPECT_EQ (names.back(), "c");
    ASSERT_EQ (restoredSettings.size(), names.size());
    EXPECT_EQ (restoredSettings[names.size() - 2].semis, 2);
    EXPECT_EQ (restoredSettings.back().semis, 3);
}

// An invalid tree, a tree of another type, an empty `Samples` tree, and one whose only children
// are unusable. Each gives no pool and clears the four pre-filled settings.
TEST (SamplesState, ForeignTreesGiveNoPool)
{
    std::vector<juce::ValueTree> trees{ juce::ValueTree(), juce::ValueTree ("Patterns"), juce::ValueTree ("Samples") };

    juce::ValueTree onlyBad ("Samples");
    onlyBad.appendChild (sampleChild ("3.AAAA"), nullptr);
    onlyBad.appendChild (juce::ValueTree ("Other"), nullptr);
    trees.push_back (onlyBad);

    for (const auto& tree : trees)
    {
        std::vector<SampleSettings> settings (4);
        EXPECT_EQ (restoreSamplesState (tree, settings), nullptr) << tree.getType().toString();
        EXPECT_TRUE (settings.empty());
    }
}

// Each case sets one property and checks `readSampleSettings` both directly and after XML, where
// values become strings. For example, semis 40 clamps to 24, the string "-30" to -24, and start
// 1e12 to the largest int32. Non-finite numbers and unparsable text give the field's default
// instead of a clamp.
TEST (SamplesState, SettingsAreClampedAndNonFiniteValuesCountAsMissing)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* property;
        juce::var value;
        std::function<bool (const SampleSettings&)> holds;
    };
    const Case cases[] = {
        { "semis", 40, [] (const SampleSettings& s) { return s.semis == 24; } },
        { "semis", "-30", [] (const SampleSettings& s) { return s.semis == -24; } },
        { "lowCut", 5.0, [] (const SampleSettings& s) { return s.lowCut == 20.0f; } },
        { "role", -3, [] (const SampleSettings& s) { return s.role == 0; } },
        { "weight", 1.7, [] (const SampleSettings& s) { return s.weight == 1.0f; } },
        { "trimDb", -50.0, [] (const SampleSettings& s) { return s.trimDb == -36.0f; } },
        { "cents", 150, [] (const SampleSettings& s) { return s.cents == 100; } },
        { "note", 300, [] (const SampleSettings& s) { return s.note == 127; } },
        { "section", 8, [] (const SampleSettings& s) { return s.section == 2; } },
        { "clipDb", 3.0, [] (const SampleSettings& s) { return s.clipDb == 0.0f; } },
        { "highCut", 10.0, [] (const SampleSettings& s) { return s.highCut == 1000.0f; } },
        { "start", 1.0e12, [] (const SampleSettings& s) { return s.start == std::numeric_limits<int32_t>::max(); } },
        { "semis", "abc", [] (const SampleSettings& s) { return s.semis == 0; } },
        // not finite: the default, not a clamp
        { "weight", nan, [] (const SampleSettings& s) { return s.weight == 1.0f; } },
        { "trimDb", inf, [] (const SampleSettings& s) { return s.trimDb == 0.0f; } },
        { "lowCut", -inf, [] (const SampleSettings& s) { return s.lowCut == 20.0f; } },
        { "highCut", nan, [] (const SampleSettings& s) { return s.highCut == 20000.0f; } },
        { "start", nan, [] (const SampleSettings& s) { return s.start == -1; } },
        { "note", inf, [] (const SampleSettings& s) { return s.note == -1; } },
        { "mute", nan, [] (const SampleSettings& s) { return !s.mute; } },
        { "decay", nan, [] (const SampleSettings& s) { return s.decay; } },
        { "weight", "nan", [] (const SampleSettings& s) { return s.weight == 1.0f; } },
        { "decay", "inf", [] (const SampleSettings& s) { return s.decay; } },
        { "envelope", "x;y;z", [] (const SampleSettings& s) { return s.envelope == EnvelopeCurve{}; } },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree child ("Sample");
        child.setProperty (c.property, c.value, nullptr);
        SCOPED_TRACE (juce::String (c.property) + " = " + c.value.toString());
        EXPECT_TRUE (c.holds (readSampleSettings (child)));
        EXPECT_TRUE (c.holds (readSampleSettings (throughXml (child)))) << "after XML";
    }
}

// A present `decay` wins. Without it, `oneShot` true means no decay. With neither present, decay
// is on.
TEST (SamplesState, DecayFallsBackToTheOlderOneShotFlag)
{
    struct Case
    {
        juce::var decay, oneShot;
        bool expected;
    };
    const Case cases[] = {
        { {}, {}, true }, { {}, true, false }, { {}, false, true }, { true, true, true }, { false, {}, false },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree child ("Sample");
        if (!c.decay.isVoid())
            child.setProperty ("decay", c.decay, nullptr);
        if (!c.oneShot.isVoid())
            child.setProperty ("oneShot", c.oneShot, nullptr);
        EXPECT_EQ (readSampleSettings (throughXml (child)).decay, c.expected);
    }
}

namespace
{
/** A FLAC stream's opening: "fLaC" and one STREAMINFO block (the last
    metadata block) stating `rate`, `channels`, 16 bits and `totalFrames`. */
juce::MemoryBlock flacHeaderOnly (int rate, int channels, juce::int64 totalFrames)
{
    std::vector<uint8_t> bits; // one entry per bit, packed below
    const auto put = [&bits] (uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bits.push_back ((uint8_t)((value >> i) & 1u));
    };
    put (4096, 16); // min block size
    put (4096, 16); // max block size
    put (0, 24);    // min frame size: unknown
    put (0, 24);    // max frame size: unknown
    put ((uint64_t)rate, 20);
    // The field stores the channel count minus one, so mono is written as 0.
    put ((uint64_t)(channels - 1), 3);
    put (15, 5); // 16 bits per sample
    put ((uint64_t)totalFrames, 36);
    for (int i = 0; i < 16; ++i)
        put (0, 8); // no MD5

    juce::MemoryOutputStream out;
    out.write ("fLaC", 4);
    // The high bit marks this as the last metadata block, and the type bits are zero. The three
    // bytes after it give the body length of 34.
    out.writeByte ((char)0x80); // last block, STREAMINFO
    out.writeByte (0);
    out.writeByte (0);
    out.writeByte (34);
    for (size_t i = 0; i < bits.size(); i += 8)
    {
        uint8_t byte = 0;
        for (size_t b = 0; b < 8; ++b)
            byte = (uint8_t)((byte << 1) | bits[i + b]);
        out.writeByte ((char)byte);
    }
    return out.getMemoryBlock();
}

/** A decaying 1 kHz tone of `seconds` at `rate`, as the test computes it. */
double toneAt (double t)
{
    // Amplitude 0.7, decaying by e every 0.2 s. Tests compare stored audio against this formula at
    // any rate.
    return 0.7 * std::exp (-t / 0.2) * std::sin (2.0 * pi * 1000.0 * t);
}

juce::AudioBuffer<float> toneBuffer (double rate, double seconds)
{
    // The frame count is truncated. For example, 88201 Hz × 0.25 s gives 22050 frames.
    juce::AudioBuffer<float> buffer (1, (int)(rate * seconds));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, (float)toneAt (i / rate));
    return buffer;
}
} // namespace

// Three rates the encoder does not take are stored at another rate. The sound length, the start
// offset and the waveform all scale with the new rate. For example, a start of 76800 frames at 768
// kHz comes back near 38400 at 384 kHz.
TEST (SamplesState, SamplesAtRatesTheEncoderRefusesSurviveSaveAndRestore)
{
    struct Case
    {
        double rate, storedRate;
    };
    // The encoder states only some rates: these three are not among them and
    // are stored at the next rate it lists (or its highest).
    const Case cases[] = { { 768000.0, 384000.0 }, { 705600.0, 384000.0 }, { 88201.0, 96000.0 } };

    auto pool = std::make_unique<SamplePool>();
    std::vector<SampleSettings> settings;
    for (const auto& c : cases)
    {
        pool->addSample ("tone " + juce::String (c.rate), "high", toneBuffer (c.rate, 0.25), c.rate, false);
        SampleSettings s;
        s.start = (int)(0.1 * c.rate); // 100 ms in
        s.semis = 5;
        settings.push_back (s);
    }
    pool->rebuildViews();

    const auto tree = throughXml (saveSamplesState (*pool, settings));
    ASSERT_EQ (tree.getNumChildren(), 3);

    std::vector<SampleSettings> restoredSettings;
    const auto restored = restoreSamplesState (tree, restoredSettings);
    ASSERT_NE (restored, nullptr) << "every sample was left out";
    ASSERT_EQ (restored->size(), 3);
    ASSERT_EQ (restoredSettings.size(), 3u);

    for (int i = 0; i < 3; ++i)
    {
        const auto& c = cases[i];
        const auto& sample = *restored->samples[(size_t)i];
        SCOPED_TRACE (sample.name);
        EXPECT_EQ (sample.name, pool->samples[(size_t)i]->name);
        EXPECT_EQ (sample.rate, c.storedRate);
        // The same quarter second of sound at the new rate.
        EXPECT_NEAR (sample.source.getNumSamples(), 0.25 * c.storedRate, 2.0);
        EXPECT_NEAR (restoredSettings[(size_t)i].start, 0.1 * c.storedRate, 1.0);
        EXPECT_EQ (restoredSettings[(size_t)i].semis, 5);

        // Away from the ends the stored audio is the tone itself at the new rate.
        double worst = 0.0;
        // 64 frames are skipped at each end, where resampling cannot match the tone exactly.
        for (int f = 64; f < sample.source.getNumSamples() - 64; ++f)
            worst = std::max (worst, std::abs ((double)sample.source.getSample (0, f) - toneAt (f / c.storedRate)));
        EXPECT_LT (worst, 0.01);
    }
}

TEST (SamplesState, RatesTheEncoderTakesAreStoredUnchanged)
{
    for (const double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 22050.0 })
        EXPECT_EQ (getStoredSampleRate (rate), rate);
    // A rate of 44100.5 is not taken as-is and moves up to 48000.
    EXPECT_EQ (getStoredSampleRate (44100.5), 48000.0); // JUCE would pass it on cut to whole Hz
}

// A stream whose header promises audio it does not contain must not produce that much audio. A
// header with no frames fails and leaves the buffer empty. A real 1000-frame stream whose header
// claims ten million frames returns only the 1000 frames that decode.
TEST (SamplesState, AStreamKeepsOnlyTheFramesItsDataDecodes)
{
    // 42 bytes stating 10 s at 768 kHz: no frame follows the header.
    const auto header = flacHeaderOnly (768000, 1, 7680000);
    ASSERT_EQ (header.getSize(), 42u);
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    EXPECT_FALSE (decodeSampleAudio (header.toBase64Encoding(), audio, rate));
    EXPECT_EQ (audio.getNumSamples(), 0);

    // A real stream of 1000 frames whose header claims ten million: only the
    // 1000 frames that decode come back, not the 72016 the cap would allow.
    const auto real = encodeSampleAudio (bufferOf (hitSignal (1000, 48000.0)), 48000.0);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (bytes.fromBase64Encoding (real));
    // The encoded text is decoded to raw bytes so the header can be patched in place.
    auto* b = static_cast<uint8_t*> (bytes.getData());
    ASSERT_EQ (std::memcmp (b, "fLaC", 4), 0);
    // total samples: the low 4 bits of byte 21 and bytes 22..25 (after the
    // 4-byte marker and the 4-byte block header)
    const uint64_t claimed = 10000000;
    // The total-frames field starts 108 bits into STREAMINFO, which is byte 8 + 13 = 21 counting
    // from the stream's start, at its low nibble. Its high nibble belongs to the previous field
    // and is kept.
    b[21] = (uint8_t)((b[21] & 0xf0) | ((claimed >> 32) & 0x0f));
    b[22] = (uint8_t)(claimed >> 24);
    b[23] = (uint8_t)(claimed >> 16);
    b[24] = (uint8_t)(claimed >> 8);
    b[25] = (uint8_t)claimed;
    ASSERT_TRUE (decodeSampleAudio (bytes.toBase64Encoding(), audio, rate));
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (audio.getNumSamples(), 1000);
}

// 100 header-only children, each claiming 10 s at 768 kHz, decode to nothing. Together they give
// no pool and empty settings. Placed beside one real 2000-frame sample, they are all dropped, and
// that sample alone comes back at full length.
TEST (SamplesState, AHundredCraftedStreamsRestoreNothing)
{
    juce::ValueTree tree ("Samples");
    const auto text = flacHeaderOnly (768000, 1, 7680000).toBase64Encoding();
    for (int i = 0; i < 100; ++i)
        tree.appendChild (sampleChild (text), nullptr);

    std::vector<SampleSettings> settings;
    EXPECT_EQ (restoreSamplesState (throughXml (tree), settings), nullptr);
    EXPECT_TRUE (settings.empty());

    // Beside one real sample, the crafted children add no frame at all.
    tree.appendChild (sampleChild (encodeSampleAudio (bufferOf (hitSignal (2000, 44100.0)), 44100.0)), nullptr);
    const auto restored = restoreSamplesState (throughXml (tree), settings);
    ASSERT_NE (restored, nullptr);
    ASSERT_EQ (restored->size(), 1);
    EXPECT_EQ (restored->samples[0]->source.getNumSamples(), 2000);
}
