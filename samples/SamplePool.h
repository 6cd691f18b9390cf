#pragma once

// A pool of up to 100 samples with their audio. A pool is never changed once
// it is installed as the current pool: the audio thread reads its views
// without a lock, so every change of the audio builds a new pool instead.

#include "samples/PoolSample.h"
#include "samples/SampleSettings.h"
#include "samples/SampleView.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

class SamplePool
{
public:
    /** The most samples a pool built from files holds. */
    static constexpr int poolCapacity = 100;

    /** The group of every sample of the synthesized kit. */
    static constexpr const char* builtInGroup = "built-in";

    std::vector<std::unique_ptr<PoolSample>> samples;
    std::vector<SampleView> views; // one per sample once rebuildViews has run, in pool order

    float semis = 0.0f;           // pitch-follow shift rendered into the pitched buffers, 0 = none
    int32_t pitchMode = 0;        // pitch algorithm of that render
    std::vector<bool> follows;    // per sample: the pitch-follow render applies
    bool builtIn = false;         // the pool is the synthesized kit, unchanged

    SamplePool() = default;
    ~SamplePool() = default;
    SamplePool (const SamplePool&) = delete;
    SamplePool& operator= (const SamplePool&) = delete;

    int size() const noexcept { return (int) samples.size(); }

    /** Whether sample `index` follows the global pitch; an index beyond the
        list counts as following. */
    bool followsPitch (int index) const noexcept;

    /** An empty pool with its (empty) views built. */
    static std::unique_ptr<SamplePool> createEmpty();

    /** The synthesized kit of six hi-hats and three snares, the same audio on
        every run, with the built-in flag set and the views built. */
    static std::unique_ptr<SamplePool> createBuiltInKit();

    /** Appends a full copy of `sample`. */
    void addCopy (const PoolSample& sample);

    /** Appends a sample made from `buffer` (one channel, taken over). With
        `prepare` the buffer is first cut and normalised as a hit; a result of
        15 frames or fewer adds nothing. */
    void addSample (const juce::String& name, const juce::String& group,
                    juce::AudioBuffer<float>&& buffer, double sampleRate, bool prepare);

    /** Chooses each sample's played buffer, rebuilds its mip levels and
        replaces the views. Every builder of a pool calls it before installing. */
    void rebuildViews();

    /** A copy of every sample without the pitch-follow render and mip levels,
        with no views; keeps the built-in flag. For undo backups, the
        pitch-follow job's working copy and restoring a backup. */
    std::unique_ptr<SamplePool> clone() const;

    /** A new pool (copies of `base`'s samples first, when given) with the
        audio files of the dropped paths appended, folders expanded to two
        levels. Every file that cannot be taken adds one message. Null when the
        new pool holds no sample. */
    static std::unique_ptr<SamplePool> loadFiles (const juce::StringArray& droppedPaths,
                                                  juce::AudioFormatManager& formatManager,
                                                  const SamplePool* base,
                                                  juce::StringArray& messages);

    /** A new pool whose processed audio is remade from each source with the
        wanted taming and clip and filter settings (index for index; missing
        entries mean none). Has no pitch-follow renders; its views are built. */
    std::unique_ptr<SamplePool> processedCopy (const std::vector<float>& tameDb,
                                               const std::vector<SampleFilters>& filters) const;
};
