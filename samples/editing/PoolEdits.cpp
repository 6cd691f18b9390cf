/*
 * Builds the pool and settings that each sample edit would install, without changing the current
 * pool. Adding loads files on top of any kept samples, then either keeps them all or, when
 * replacing sections, keeps a subset through subsetPool. Removal also goes through subsetPool, and
 * clearing makes a fresh pool. The settings are built in the same order as the samples of the
 * resulting pool.
 */
#include "samples/editing/PoolEdits.h"

#include "samples/SampleFiles.h"
#include "samples/editing/PoolSubset.h"

#include <algorithm>
#include <array>

namespace tw::core
{
namespace
{
/** A stored section as the section rules compare it: unassigned counts as closed hats. */
SampleSection comparedSection (SampleSection section) noexcept
{
    // Negative (unassigned) is compared as closed hats, and values above snares as snares.
    return section < 0 ? sectionClosedHats : std::min (section, sectionSnares);
}

SampleSettings settingsAt (const std::vector<SampleSettings>& settings, int index)
{
    return index >= 0 && index < (int)settings.size() ? settings[(size_t)index] : SampleSettings{};
}

/** Replacing sections: keeps the old samples of every section no new file lands
    in, then every new sample. `loaded` holds the old samples first. */
PoolEdit keepUnhitSections (const SamplePool& loaded, int oldCount, const std::vector<SampleSettings>& settings,
                            int section)
{
    std::array<bool, 3> hit{};

    // First pass: marks the sections the new samples land in, from oldCount on. Each takes the
    // given section, or a guess from its name and processed length.
    for (int i = oldCount; i < loaded.size(); ++i)
    {
        const auto& sample = *loaded.samples[(size_t)i];
        const SampleSection landsIn =
            section >= 0 ? section : guessSection (sample.name, sample.processedMeasure.lengthMs);
        hit[(size_t)comparedSection (landsIn)] = true;
    }

    std::vector<int> kept;
    PoolEdit edit;

    for (int i = 0; i < oldCount; ++i)
    {
        const auto old = settingsAt (settings, i);

        // An old sample stays only when no new sample lands in its section; dropping one snare
        // removes every old snare but keeps the hats.
        if (!hit[(size_t)comparedSection (old.section)])
        {
            kept.push_back (i);
            edit.settings.push_back (old);
        }
    }

    for (int i = oldCount; i < loaded.size(); ++i)
    {
        kept.push_back (i);
        edit.settings.emplace_back();
        if (section >= 0)
            edit.settings.back().section = section;
    }

    edit.pool = subsetPool (loaded, kept);
    if (edit.pool != nullptr)
        edit.settings.resize ((size_t)edit.pool->size());
    return edit;
}
} // namespace

AddMode chooseAddMode (const SamplePool* current, bool append, bool replaceAll) noexcept
{
    if (append)
        return AddMode::append;

    // A built-in kit is never replaced section by section; it always goes whole.
    if (replaceAll || current == nullptr || current->builtIn)
        return AddMode::replaceAll;

    return AddMode::replaceSections;
}

PoolEdit addSampleFiles (const SamplePool* current, const std::vector<SampleSettings>& settings,
                         const juce::StringArray& droppedPaths, juce::AudioFormatManager& formatManager, AddMode mode,
                         int section)
{
    if (section > sectionSnares)
        section = sectionSnares;
    if (section < 0)
        section = sectionUnassigned;

    // replaceAll loads with no base pool, so oldCount is 0 and every loaded sample counts as new.
    const bool keepsOld = mode != AddMode::replaceAll && current != nullptr;
    const int oldCount = keepsOld ? current->size() : 0;

    juce::StringArray messages;
    auto loaded = SamplePool::loadFiles (droppedPaths, formatManager, keepsOld ? current : nullptr, messages);

    // Nothing new loaded: whatever the mode, the pool stays as it is.
    if (loaded == nullptr || loaded->size() <= oldCount)
    {
        PoolEdit unchanged;
        unchanged.messages = messages;
        return unchanged;
    }

    PoolEdit edit;

    if (mode == AddMode::replaceSections)
    {
        edit = keepUnhitSections (*loaded, oldCount, settings, section);
    }
    else
    {
        for (int i = 0; i < oldCount; ++i)
            edit.settings.push_back (settingsAt (settings, i));

        // Pads with default settings for the new samples; the old settings were copied first
        // because the loaded pool holds the old samples first.
        edit.settings.resize ((size_t)loaded->size());

        // Only the new samples take the given section; kept ones keep theirs.
        if (section >= 0)
            for (size_t i = (size_t)oldCount; i < edit.settings.size(); ++i)
                edit.settings[i].section = section;

        edit.pool = std::move (loaded);
    }

    edit.messages = messages;
    return edit;
}

PoolEdit clearedPool (bool emptyPoolAllowed)
{
    PoolEdit edit;
    edit.pool = emptyPoolAllowed ? SamplePool::createEmpty() : SamplePool::createBuiltInKit();
    return edit;
}

PoolEdit removeSamples (const SamplePool& current, const std::vector<SampleSettings>& settings,
                        const std::vector<int>& indices, bool emptyPoolAllowed)
{
    // Flags rather than a list, so a repeated index removes its sample only once.
    std::vector<bool> removed ((size_t)current.size(), false);
    bool any = false;

    for (const int index : indices)
    {
        if (index >= 0 && index < current.size())
        {
            removed[(size_t)index] = true;
            any = true;
        }
    }

    // A default PoolEdit has a null pool, which the caller takes to mean no change.
    if (!any)
        return {};

    PoolEdit edit;
    std::vector<int> kept;

    for (int i = 0; i < current.size(); ++i)
    {
        if (!removed[(size_t)i])
        {
            kept.push_back (i);
            edit.settings.push_back (settingsAt (settings, i));
        }
    }

    edit.pool = subsetPool (current, kept);

    // Null here means every sample was removed.
    if (edit.pool == nullptr)
        return clearedPool (emptyPoolAllowed);

    return edit;
}
} // namespace tw::core
