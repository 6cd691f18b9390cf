#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ParameterIds.h"
#include "fx/EffectSettings.h"
#include "pattern/GeneratorSettings.h"
#include "pattern/PatternValues.h"

#include <array>
#include <atomic>

// The audio thread reads nearly every parameter in every block. Looking each
// one up by id would mean string comparisons on the audio thread, so the table
// caches a pointer to every parameter's atomic value once, after the parameter
// tree exists, and the readers below turn those values into the plain records
// the engines take. Every reader is const, allocation-free and lock-free, and
// loads each value once; a record built while the host automates several
// parameters may mix values from before and after a change, which is harmless
// for these settings.

class ParameterTable
{
public:
    static constexpr int numSlots = tw::core::numParameterTableSlots; // 181

    /** Linear gains of the closed-hat, open-hat and snare voices. */
    using SectionLevels = std::array<float, GeneratorSettings::numKinds>;

    /** Every slot unbound. */
    ParameterTable() noexcept;

    /** Points each slot at its parameter's value in `tree`; a slot whose id the
        tree lacks stays unbound. Call once on the message thread, before the
        first block. */
    void bind (juce::AudioProcessorValueTreeState& tree);

    /** True when `slot` points at a parameter. */
    bool isBound (int slot) const noexcept;

    /** The plain value of `slot` in the parameter's own units (0 when unbound;
        the parameter's default when its value is not a finite number). */
    float read (int slot) const noexcept;

    /** The 38 pattern parameters, in their fixed order. */
    PatternValues readPatternValues() const noexcept;

    EqSettings readEqSettings() const noexcept;
    ReverbSettings readReverbSettings() const noexcept;
    DelaySettings readDelaySettings() const noexcept;

    /** The high smoother's flags: bit 0 dynamic high band, bit 1 softer attacks,
        bit 2 resonance smoothing (only while the smoother amount is above 0, so
        its latency goes away with it). */
    int readSmootherFlags() const noexcept;

    /** The grit block's amount, 0..1. */
    float readGritAmount() const noexcept;

    /** The smear block's amount, 0..1: smear plus half the rush. */
    float readSmearAmount() const noexcept;

    /** Whether effect unit `unit` (0 grit, 1 smear, 2 reverb, 3 eq, 4 dynamics,
        5 width, 6 clipper, 7 delay) runs; a unit without a switch always runs. */
    bool isFxOn (int unit) const noexcept;

    /** Bars until a quantized slot recall: 0 now, 1 next bar, 2 next two bars. */
    int recallQuantizeBars() const noexcept;

    /** The section levels as linear gains (0 at the silence border). */
    SectionLevels readSectionLevels() const noexcept;

    /** Fills the section pitch, cut and pitch-follow fields of `settings`
        (cuts at their "off" borders become 0). */
    void readSectionSounds (GeneratorSettings& settings) const noexcept;

    /** Generator settings from the pattern parameters and `inputs`, with the
        snare-fill fields filled in as well. */
    GeneratorSettings readGeneratorSettings (const SampleInputs& inputs) const noexcept;

    /** The fields the audio callback sets after making the generator settings
        from its block's pattern values (which may be a recalled slot's, so they
        are not read here): voice mode, decay curves, gates and gates to the
        next hit, the snare-fill fields, the section levels, the section pitches,
        cuts and follow switches, the pan spread and the global pitch. */
    void readBlockFields (GeneratorSettings& settings) const noexcept;

    /** A block's generator settings: made from `values` and `inputs`, then
        readBlockFields. What the player plays with, on either thread. */
    GeneratorSettings readBlockSettings (const PatternValues& values, const SampleInputs& inputs) const noexcept;

private:
    std::array<const std::atomic<float>*, numSlots> slots{};
    std::array<float, numSlots> defaults{};

    bool on (int slot) const noexcept;
    void readSnareFillFields (GeneratorSettings& settings) const noexcept;
};
