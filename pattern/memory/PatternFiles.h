#pragma once

// Pattern files: one slot as an XML document with the root "TickwrenPattern"
// and the extension ".twpattern", kept in the data folder's "Presets".

#include "pattern/memory/Slot.h"

#include <juce_core/juce_core.h>

namespace tw::core
{
inline const char* const patternFileRootTag = "TickwrenPattern";
inline const char* const patternFileExtension = ".twpattern";
inline const char* const patternFilesFolderName = "Presets";

/** A pattern file holds a few kilobytes; anything this large is not one and is
    refused before it is read into memory. */
inline constexpr juce::int64 maxPatternFileBytes = 1 << 20;

/** The "Presets" folder inside `dataFolder`, created when missing. The
    processor side passes the data folder (getPatternFilesFolder). */
juce::File getPatternFilesFolderIn (const juce::File& dataFolder);

/** Writes the slot to `file` (name: the slot's, or the file's name without
    extension when the slot has none). The text goes to a temporary file that
    replaces `file` only once it was written whole, so a failed save never
    leaves a damaged file or loses the old one. True when written. */
bool writePatternFile (const Slot& slot, const juce::File& file);

/** Reads a pattern file into `slot`, whose values the caller has set to the
    defaults; the file's values are merged over them. On success the slot is
    replaced whole and used; without a "name" attribute the name is the file
    name up to its last dot. False, and the slot untouched, for a file that is
    missing, larger than maxPatternFileBytes, not XML, of another root, or
    without readable genes. */
bool readPatternFile (const juce::File& file, Slot& slot);
} // namespace tw::core
