/*
 * Pure edits on the per-sample settings: each function first checks whether anything would change
 * and returns nullopt if not. Otherwise it edits a copy of the whole vector and returns that, so
 * the input is never touched. Indices outside the vector are skipped throughout. After a section
 * move, dropRoleNotFitting keeps each role consistent with its section.
 */
#include "samples/editing/SettingsEdits.h"

#include <algorithm>

namespace tw::core
{
namespace
{
bool inRange (const std::vector<SampleSettings>& settings, int index) noexcept
{
    return index >= 0 && index < (int)settings.size();
}

/** Clears a role that the section cannot hold. */
void dropRoleNotFitting (SampleSettings& s) noexcept
{
    // The snare role is never kept in any section, because withSampleRole turns it into a section
    // move. The main open hat stays only in the open hats, and the pedal only in the closed hats.
    if ((s.role == roleMainOpen && s.section != sectionOpenHats) ||
        (s.role == rolePedal && s.section != sectionClosedHats) || s.role == roleSnare)
        s.role = roleNone;
}
} // namespace

std::optional<std::vector<SampleSettings>> withSampleRole (const std::vector<SampleSettings>& settings, int index,
                                                           int role)
{
    if (!inRange (settings, index))
        return std::nullopt;

    // An out-of-range request such as 7 becomes rolePedal, and a negative one becomes roleNone.
    role = std::clamp (role, (int)roleNone, (int)rolePedal);
    const auto& current = settings[(size_t)index];

    if (role == roleSnare)
    {
        if (current.section == sectionSnares)
            return std::nullopt;

        auto result = settings;
        result[(size_t)index].section = sectionSnares;
        result[(size_t)index].role = roleNone;
        return result;
    }

    // This also catches clearing a role that is not there: roleNone on a roleless sample changes
    // nothing.
    if (current.role == role)
        return std::nullopt;

    auto result = settings;

    // One main open hat and one pedal at most: the new holder takes the role over.
    if (role != roleNone)
        for (auto& s : result)
            if (s.role == role)
                s.role = roleNone;

    auto& target = result[(size_t)index];
    target.role = role;
    if (role == roleMainOpen)
        target.section = sectionOpenHats;
    else if (role == rolePedal)
        target.section = sectionClosedHats;

    return result;
}

std::optional<std::vector<SampleSettings>> withSampleSection (const std::vector<SampleSettings>& settings,
                                                              const std::vector<int>& indices, int section)
{
    section = std::clamp (section, (int)sectionClosedHats, (int)sectionSnares);

    // Only an in-range index whose section differs counts, so moving samples that already sit
    // there yields nullopt.
    const bool anyMoves =
        std::any_of (indices.begin(), indices.end(),
                     [&] (int i) { return inRange (settings, i) && settings[(size_t)i].section != section; });
    if (!anyMoves)
        return std::nullopt;

    auto result = settings;

    for (const int i : indices)
    {
        if (!inRange (result, i))
            continue;

        auto& s = result[(size_t)i];
        s.section = section;
        // This runs for every in-range index, including those already in the section, so an
        // unfitting role is cleared there too.
        dropRoleNotFitting (s);
    }

    return result;
}

std::optional<std::vector<SampleSettings>> withSampleSettings (const std::vector<SampleSettings>& settings,
                                                               const std::vector<std::pair<int, SampleSettings>>& edits)
{
    const bool anyDiffers =
        std::any_of (edits.begin(), edits.end(),
                     [&] (const auto& edit)
                     { return inRange (settings, edit.first) && settings[(size_t)edit.first] != edit.second; });
    if (!anyDiffers)
        return std::nullopt;

    auto result = settings;

    // With a repeated index, the later entry overwrites the earlier one.
    for (const auto& [index, edited] : edits)
        if (inRange (result, index))
            result[(size_t)index] = edited;

    return result;
}
} // namespace tw::core
