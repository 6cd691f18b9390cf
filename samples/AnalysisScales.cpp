#include "samples/AnalysisScales.h"

#include <cmath>
#include <cstdlib>

namespace tw::core
{
namespace
{
// Pitch classes above the key, padded with -1.
constexpr int scaleSteps[numScales][8] = {
    { 0, 2, 4, 5, 7, 9, 11, -1 },   // Major
    { 0, 2, 3, 5, 7, 8, 10, -1 },   // Minor
    { 0, 2, 3, 5, 7, 9, 10, -1 },   // Dorian
    { 0, 1, 3, 5, 7, 8, 10, -1 },   // Phrygian
    { 0, 2, 4, 6, 7, 9, 11, -1 },   // Lydian
    { 0, 2, 4, 5, 7, 9, 10, -1 },   // Mixolydian
    { 0, 3, 5, 7, 10, -1, -1, -1 }, // Minor pentatonic
    { 0, 2, 4, 7, 9, -1, -1, -1 },  // Major pentatonic
};

constexpr const char* scaleNames[numScales] = {
    "Major", "Minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Minor pentatonic", "Major pentatonic",
};

bool scaleHolds (int scale, int pitchClass) noexcept
{
    for (int step : scaleSteps[scale])
        if (step == pitchClass)
            return true;
    return false;
}

int positiveModulo12 (int value) noexcept
{
    return ((value % 12) + 12) % 12;
}
} // namespace

float hzToNote (float hz) noexcept
{
    if (!(hz > 0.0f))
        return 0.0f;
    return 12.0f * std::log2 (hz / 440.0f) + 69.0f;
}

float snapToScale (float note, int key, int scale) noexcept
{
    // A note beyond any MIDI range has no neighbours worth searching.
    if (!std::isfinite (note) || std::abs (note) > 1.0e6f)
        return note;
    if (scale < 0 || scale >= numScales)
        scale = 0;
    key = positiveModulo12 (key);

    const int base = (int)std::floor (note);
    float result = note;
    float bestDistance = 0.0f;
    bool found = false;
    // Ascending order with a strict comparison keeps the lower note on a tie.
    for (int i = base - 13; i <= base + 13; ++i)
    {
        if (!scaleHolds (scale, positiveModulo12 (i - key)))
            continue;
        const float distance = std::abs ((float)i - note);
        if (!found || distance < bestDistance)
        {
            found = true;
            bestDistance = distance;
            result = (float)i;
        }
    }
    return result;
}

juce::String scaleName (int index)
{
    if (index < 0 || index >= numScales)
        return "?";
    return scaleNames[index];
}
} // namespace tw::core
