#pragma once

// The edits that replace the pool: adding files, removing samples, clearing.
// Each returns the pool and settings to install and leaves the installed pool
// alone (the audio thread reads it without a lock). The caller notes the undo
// step, withdraws any waiting processing request, installs the pool and takes
// the settings, in that order, and only when a pool came back.

#include "samples/SamplePool.h"
#include "samples/SampleSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

namespace tw::core
{
/** A pool to install with the settings that belong to it, index for index.
    A null pool means the edit changes nothing: install nothing, note no undo. */
struct PoolEdit
{
    std::unique_ptr<SamplePool> pool;
    std::vector<SampleSettings> settings;
    juce::StringArray messages; // one per file that was not taken, in file order
};

/** How new files treat the samples already in the pool. */
enum class AddMode
{
    append,          // keep every present sample (a kit's too) and add the new ones after them
    replaceAll,      // the new files alone
    replaceSections, // drop the present samples of each section a new file lands in
};

/** The mode the arguments of an add choose: append when asked; otherwise the
    whole pool goes when asked or when it is the built-in kit, else only the
    sections the new files land in. */
AddMode chooseAddMode (const SamplePool* current, bool append, bool replaceAll) noexcept;

/** Loads the dropped files and folders into a new pool under `mode`.
    `section` 0..2 puts every new sample there (larger values count as 2); a
    negative one lets each sample's section be guessed from its name and length.
    `settings` are the current ones (any size; missing entries take defaults).
    When no file loads, the pool comes back null and only the messages are set,
    whatever the mode: an append of nothing would only add an undo step. */
PoolEdit addSampleFiles (const SamplePool* current, const std::vector<SampleSettings>& settings,
                         const juce::StringArray& droppedPaths, juce::AudioFormatManager& formatManager, AddMode mode,
                         int section);

/** What clearing installs: an empty pool when empty pools are allowed, else the
    built-in kit; both with no settings. */
PoolEdit clearedPool (bool emptyPoolAllowed);

/** The pool without the samples at `indices` (out-of-range and repeated indices
    are ignored) and the kept samples' settings in order. Null when no index is
    in range. Removing every sample gives clearedPool (emptyPoolAllowed). */
PoolEdit removeSamples (const SamplePool& current, const std::vector<SampleSettings>& settings,
                        const std::vector<int>& indices, bool emptyPoolAllowed);
} // namespace tw::core
