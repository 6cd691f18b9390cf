/*
 * Turns the raw pitch parameters into the render the pool should hold, and compares a pool's
 * recorded render with it, so the pitch-follow poller can start a render only when the two differ.
 */
#include "samples/editing/PitchFollowWanted.h"

#include "samples/PitchShift.h"

#include <cmath>

namespace tw::core
{
PitchFollowWanted wantedPitchFollow (const PitchFollowInputs& inputs, const std::vector<SampleSettings>& settings,
                                     int poolSize)
{
    PitchFollowWanted wanted;

    if (std::isfinite (inputs.pitchMode))
    {
        const long mode = std::lround (inputs.pitchMode);
        // The float is rounded first, so 2.6 selects algorithm 3; a result outside 0 to
        // numPitchAlgorithms - 1 falls back to 0.
        wanted.mode = mode >= 0 && mode < numPitchAlgorithms ? (int)mode : 0;
    }

    if (std::isfinite (inputs.pitch))
        wanted.pitch = (float)(std::round ((double)inputs.pitch * 100.0) / 100.0);

    // Algorithm 0 renders nothing, so semis stays 0 whatever the pitch.
    wanted.semis = wanted.mode != 0 ? wanted.pitch : 0.0f;

    const bool openFollows = inputs.openFollowsPitch > 0.5f;
    const bool snareFollows = inputs.snareFollowsPitch > 0.5f;

    wanted.follows.assign ((size_t)std::max (0, poolSize), true);

    for (size_t i = 0; i < wanted.follows.size() && i < settings.size(); ++i)
    {
        const auto section = settings[i].section;
        if (section == sectionOpenHats)
            wanted.follows[i] = openFollows;
        else if (section == sectionSnares)
            wanted.follows[i] = snareFollows;
    }

    return wanted;
}

bool pitchRenderDue (const SamplePool& pool, const PitchFollowWanted& wanted)
{
    if (pool.semis != wanted.semis)
        return true;

    // With no shift wanted, a pool at 0 semis matches whatever algorithm or flags it records, so
    // changing only those starts no render.
    return wanted.semis != 0.0f && (pool.pitchMode != wanted.mode || pool.follows != wanted.follows);
}
} // namespace tw::core
