/*
 * Builds pools of mono samples: dropped files are opened, optionally prepared, cut to one channel,
 * measured from their onset and appended, and rebuildViews then turns each sample's played buffer
 * into a flat view with mip levels. createEmpty and loadFiles call rebuildViews last, before the
 * pool is returned. clone leaves the views empty and drops the pitch render and mip levels, so a
 * clone needs rebuildViews before it can play. loadFiles appends copies of a base pool first, so
 * the base itself stays unchanged.
 */
#include "samples/SamplePool.h"

#include "samples/MipLevels.h"
#include "samples/SampleFiles.h"
#include "samples/SampleMeasurement.h"

bool SamplePool::followsPitch (int index) const noexcept
{
    // Any index outside `follows`, including every index when it is empty, counts as following.
    return index < 0 || index >= (int) follows.size() || follows[(size_t) index];
}

std::unique_ptr<SamplePool> SamplePool::createEmpty()
{
    auto pool = std::make_unique<SamplePool>();
    pool->rebuildViews();
    return pool;
}

void SamplePool::addCopy (const PoolSample& sample)
{
    samples.push_back (std::make_unique<PoolSample> (sample));
}

void SamplePool::addSample (const juce::String& name, const juce::String& group,
                            juce::AudioBuffer<float>&& buffer, double sampleRate, bool prepare)
{
    juce::AudioBuffer<float> audio (prepare ? tw::core::prepareSample (buffer, sampleRate)
                                            : std::move (buffer));

    // Audio with no channel or with 15 frames or fewer is dropped here. loadFiles sees the
    // unchanged size and reports the file as silent.
    if (audio.getNumChannels() < 1 || audio.getNumSamples() <= 15)
        return;

    // One channel is what the pool keeps; anything beyond it is not played.
    if (audio.getNumChannels() > 1)
        audio.setSize (1, audio.getNumSamples(), true, false, false);

    auto sample = std::make_unique<PoolSample>();
    sample->name = name;
    sample->group = group;
    sample->rate = sampleRate;

    const float* data = audio.getReadPointer (0);
    const int frames = audio.getNumSamples();
    // The processed audio starts as an exact copy of the source, so one measurement serves both.
    sample->sourceMeasure = tw::core::measureSample (data, frames, sampleRate, tw::core::findOnset (data, frames));
    sample->processedMeasure = sample->sourceMeasure;

    // The copy must come before the move; in the other order `processed` would copy an already
    // emptied buffer.
    sample->processed = audio;
    sample->source = std::move (audio);

    samples.push_back (std::move (sample));
}

void SamplePool::rebuildViews()
{
    views.clear();
    views.reserve (samples.size());

    for (auto& sample : samples)
    {
        const auto& played = sample->playedBuffer();
        const bool hasAudio = played.getNumChannels() > 0 && played.getNumSamples() > 0;
        // A sample without audio gets a null pointer and zero frames, and its mip levels are built
        // from the same.
        const float* data = hasAudio ? played.getReadPointer (0) : nullptr;
        const int frames = hasAudio ? played.getNumSamples() : 0;

        tw::core::buildMipLevels (sample->mipLevels, data, frames);

        SampleView view;
        view.data = data;
        view.length = frames;
        view.rate = sample->rate;
        view.lengthMs = sample->processedMeasure.lengthMs;
        view.onset = sample->processedMeasure.onset;

        for (int level = 0; level < SampleView::numMipLevels; ++level)
        {
            const auto& mip = sample->mipLevels[(size_t) level];
            // An empty level becomes null, and voices step down past null levels when they choose
            // one.
            view.mip[level] = mip.empty() ? nullptr : mip.data();
            view.mipLength[level] = (int32_t) mip.size();
        }

        // Only samples that play pitched carry the rendered shift, which voices divide back out of
        // their step.
        view.renderedSemis = sample->playsPitched() ? semis : 0.0f;
        views.push_back (view);
    }
}

std::unique_ptr<SamplePool> SamplePool::clone() const
{
    auto copy = std::make_unique<SamplePool>();
    copy->samples.reserve (samples.size());

    for (const auto& sample : samples)
    {
        // Only the sample copies and the built-in flag carry over. semis, pitchMode and follows
        // keep their defaults, so in the copy every sample counts as following.
        auto s = std::make_unique<PoolSample> (*sample);
        s->pitched.setSize (0, 0);
        for (auto& level : s->mipLevels)
            level = {};
        copy->samples.push_back (std::move (s));
    }

    copy->builtIn = builtIn;
    return copy;
}

std::unique_ptr<SamplePool> SamplePool::loadFiles (const juce::StringArray& droppedPaths,
                                                   juce::AudioFormatManager& formatManager,
                                                   const SamplePool* base,
                                                   juce::StringArray& messages)
{
    auto pool = std::make_unique<SamplePool>();

    if (base != nullptr)
        for (const auto& sample : base->samples)
            pool->addCopy (*sample);

    for (const auto& path : tw::core::expandDroppedPaths (droppedPaths, formatManager))
    {
        // Only an absolute path names a file; any other path opens a default File.
        const juce::File file (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
        const auto fileName = path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);

        // Base samples count toward the capacity. Each refused file adds its own message, and the
        // loop goes on with the rest.
        if (pool->size() >= poolCapacity)
        {
            messages.add (fileName + " (the pool is full: " + juce::String (poolCapacity) + " samples)");
            continue;
        }

        // A header that promises absurd sizes is refused like one that cannot be read.
        const auto reader = tw::core::openSampleReader (file, formatManager);

        if (reader == nullptr)
        {
            messages.add (fileName);
            continue;
        }

        const auto before = pool->size();
        pool->addSample (file.getFileNameWithoutExtension(), file.getParentDirectory().getFileName(),
                         tw::core::readMono (*reader), reader->sampleRate, true);

        if (pool->size() == before)
            messages.add (fileName + " (silent)");
    }

    // When nothing was added and the base was null or empty, the result is null, never an empty
    // pool.
    if (pool->size() == 0)
        return nullptr;

    pool->rebuildViews();
    return pool;
}
