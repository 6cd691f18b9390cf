/*
 * Field-by-field equality for a sample's settings.
 */
#include "samples/SampleSettings.h"

bool SampleSettings::operator== (const SampleSettings& other) const noexcept
{
    // Floats compare exactly, so a NaN field makes a settings object unequal even to itself.
    return start == other.start
        && mute == other.mute
        && weight == other.weight
        && trimDb == other.trimDb
        && manualTrim == other.manualTrim
        && tame == other.tame
        && semis == other.semis
        && cents == other.cents
        && note == other.note
        && role == other.role
        && section == other.section
        && clipDb == other.clipDb
        && lowCut == other.lowCut
        && highCut == other.highCut
        && decay == other.decay
        && envelope == other.envelope;
}
