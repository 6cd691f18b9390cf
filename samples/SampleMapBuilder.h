#pragma once

// Derives what the pool's samples play with (levelling, taming, tuning, start
// frames), settles sections and roles, ranks the samples and fills the
// playback map. A pure function of the pool, the per-sample settings and the
// five pool parameters, so the processor only publishes its result.

#include "samples/SampleAnalysis.h"
#include "samples/SampleMap.h"
#include "samples/SampleSettings.h"

#include <vector>

class SamplePool;

namespace tw::core
{
/** The five pool parameters as the map reads them. */
struct SampleMapParameters
{
    bool autoLevel = false;
    float maxTamingDb = 0.0f;
    int key = 0;        // pitch class source, any integer
    int scale = 0;      // 0..7
    bool autoTune = false;

    /** From the raw values of "autoLevel", "maxTaming", "key", "scale" and
        "autoTune": switches on above 0.5, key and scale truncated, the scale
        clamped to 0..7; a value that is not finite counts as 0. */
    static SampleMapParameters fromRaw (float autoLevel, float maxTaming, float key, float scale, float autoTune) noexcept;
};

/** A request for a processed copy of the pool, made when the wanted taming or a
    sample's clip or filters no longer match the audio the pool was made with. */
struct SampleProcessingRequest
{
    bool requested = false;
    std::vector<float> tameDb;          // wanted taming per sample
    std::vector<SampleFilters> filters; // wanted clip and filters per sample
};

/** Rebuilds everything derived from the pool:
    - `settings` is resized to the pool (new entries default) and its sections
      and roles are settled (a snare request moves the sample to the snares, an
      unassigned section is guessed, roles that do not fit the section go);
    - `analysis` becomes one fresh record per sample;
    - `map` is filled for the pool (a null pool gives an empty map);
    - `request` says whether a processed copy is wanted and with what.
    Message thread; allocates. */
void buildSampleMap (const SamplePool* pool,
                     std::vector<SampleSettings>& settings,
                     const SampleMapParameters& parameters,
                     std::vector<SampleAnalysis>& analysis,
                     SampleMap& map,
                     SampleProcessingRequest& request);
} // namespace tw::core
