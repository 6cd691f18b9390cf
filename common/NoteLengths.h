#pragma once

// The sixteen note lengths offered wherever a length is chosen by name (the
// echo's synced time, "delayNote"). Lengths are in quarter notes.

namespace tw::core
{
struct NoteLength
{
    const char* name;
    double quarters;
};

inline constexpr int numNoteLengths = 16;

inline constexpr NoteLength noteLengths[numNoteLengths] = {
    { "1/64", 0.0625 },    { "1/32T", 1.0 / 12.0 }, { "1/32", 0.125 },  { "1/16T", 1.0 / 6.0 },
    { "1/16", 0.25 },      { "1/8T", 1.0 / 3.0 },   { "1/16D", 0.375 }, { "1/8", 0.5 },
    { "1/4T", 2.0 / 3.0 }, { "1/8D", 0.75 },        { "1/4", 1.0 },     { "1/2T", 4.0 / 3.0 },
    { "1/4D", 1.5 },       { "1/2", 2.0 },          { "1/2D", 3.0 },    { "1/1", 4.0 },
};

inline constexpr int clampNoteLengthIndex (int index) noexcept
{
    return index < 0 ? 0 : (index >= numNoteLengths ? numNoteLengths - 1 : index);
}

/** The name of note length `index`; indices outside 0..15 give the nearest end. */
inline constexpr const char* getNoteLengthName (int index) noexcept
{
    return noteLengths[clampNoteLengthIndex (index)].name;
}

/** The length in quarter notes of note length `index`, clamped like the name. */
inline constexpr double getNoteLengthQuarters (int index) noexcept
{
    return noteLengths[clampNoteLengthIndex (index)].quarters;
}
} // namespace tw::core
