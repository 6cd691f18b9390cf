#pragma once

#include <array>
#include <cstdint>
#include <juce_core/juce_core.h>

/** The running order of the eight reorderable effect blocks.

    units[0] runs first. Each entry is a unit index; a valid order is a
    permutation of 0..7. The processor keeps the order packed in one atomic
    word (3 bits per position) so the audio thread reads it with one load; the
    host state and chain presets store it as a comma list of unit names.
    Every reader repairs bad or old data to the default order here, so no other
    code interprets the bits or the text. */
struct FxOrder
{
    // Unit indices. The index order is not the default running order.
    static constexpr int grit = 0;
    static constexpr int smear = 1;
    static constexpr int reverb = 2;
    static constexpr int eq = 3;
    static constexpr int dynamics = 4;
    static constexpr int width = 5;
    static constexpr int clipper = 6;
    static constexpr int delay = 7;

    static constexpr int numUnits = 8;

    std::array<std::int32_t, numUnits> units{ grit, smear, delay, reverb, eq, dynamics, width, clipper };

    std::int32_t operator[] (int position) const noexcept { return units[(size_t)position]; }
    std::int32_t& operator[] (int position) noexcept { return units[(size_t)position]; }

    bool operator== (const FxOrder& other) const noexcept { return units == other.units; }
    bool operator!= (const FxOrder& other) const noexcept { return units != other.units; }

    /** grit, smear, delay, reverb, eq, dynamics, width, clipper. */
    static FxOrder getDefault() noexcept { return {}; }

    /** The name of a unit in the comma list ("grit" .. "delay"); an empty
        string for an index outside 0..7. */
    static const char* getUnitName (int unit) noexcept;

    /** True when every entry lies in 0..7 and no index occurs twice. */
    static bool isValid (const FxOrder& order) noexcept;

    /** The index at position i in bits 3i..3i+2, bits 24..31 zero. Only
        meaningful for a valid order: the caller validates first. */
    static std::int32_t pack (const FxOrder& order) noexcept;

    /** The eight 3-bit fields of bits 0..23; the default order when they are
        not a permutation (which includes the word 0). */
    static FxOrder unpack (std::int32_t word) noexcept;

    /** The unit names joined by "," with no spaces; an out-of-range entry
        gives an empty field, so there are always eight fields. Allocates. */
    static juce::String toText (const FxOrder& order);

    /** Parses a comma list, migrating seven-name lists written before the
        delay block existed. Anything that is not a valid order gives the
        default order. Allocates. */
    static FxOrder fromText (const juce::String& text);
};
