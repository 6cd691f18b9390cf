#pragma once

// The edits that change only the per-sample settings: roles, sections and
// whole records from the samples page. Each returns the new settings, or
// nothing when the edit would change nothing, so the caller notes an undo step
// and rebuilds the map only for a real change.

#include "samples/SampleSettings.h"

#include <optional>
#include <utility>
#include <vector>

namespace tw::core
{
/** Gives sample `index` the role `role` (clamped to 0..3). The snare role is a
    request only: it moves the sample to the snares and clears its role. The main
    open hat and the pedal are held by one sample at most: the sample takes the
    role from whoever held it and moves to the open hats or closed hats.
    Nothing for an index outside the settings or a role the sample already has
    (a snare request on a snare). */
std::optional<std::vector<SampleSettings>> withSampleRole (const std::vector<SampleSettings>& settings, int index,
                                                           int role);

/** Moves the samples at `indices` to `section` (clamped to 0..2), clearing the
    roles that no longer fit. Nothing when no index in range changes section. */
std::optional<std::vector<SampleSettings>> withSampleSection (const std::vector<SampleSettings>& settings,
                                                              const std::vector<int>& indices, int section);

/** Stores edited records. Entries whose index lies outside the settings are
    ignored. Nothing when every remaining entry equals the stored one. */
std::optional<std::vector<SampleSettings>>
withSampleSettings (const std::vector<SampleSettings>& settings,
                    const std::vector<std::pair<int, SampleSettings>>& edits);
} // namespace tw::core
