#pragma once

#include <juce_core/juce_core.h>

namespace tw::presets
{
/** True when `file` is `folder`'s direct child of a name matching `wildcard`
    (as the folder listings match it) and not a symbolic link. Rebuilding the
    path from the folder and the bare name rejects "..", sub-folders and every
    other folder, so a path from outside (a project made elsewhere) cannot
    aim a delete at any other file. */
bool liesDirectlyIn (const juce::File& folder, const juce::File& file, const juce::String& wildcard);

/** Deletes the existing file at absolute `path` when it lies directly in
    `folder` as above; false (nothing deleted) otherwise. */
bool deleteFileDirectlyIn (const juce::File& folder, const juce::String& path, const juce::String& wildcard);
} // namespace tw::presets
