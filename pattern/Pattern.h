#pragma once

#include <cstdint>

// One two-bar hi-hat pattern of 32 sixteenth steps. It holds no notes: it
// holds per-step random genes from which the step generator decides, under
// the current style and parameters, whether and how each step plays, plus the
// user's hand edits. Because hits come from stored genes, a pattern plays the
// same on every pass until it is rolled, mutated or filled, and moving a knob
// re-shapes the same pattern instead of drawing a new one.
//
// A plain record: copied whole between the message and the audio thread.

/** The ten dice of one step, each in [0, 1), indexed by gene number. */
struct StepGenes
{
    static constexpr int numGenes = 10;

    float values[numGenes] {};

    float& operator[] (int gene) noexcept { return values[gene]; }
    float operator[] (int gene) const noexcept { return values[gene]; }
};

/** Gene numbers inside StepGenes, named by the decision they drive. */
namespace tw::core::gene
{
inline constexpr int hit = 0;            // the step plays when its hit chance exceeds it
inline constexpr int accent = 1;         // accent dice
inline constexpr int ghost = 2;          // ghost dice; also seeds the snare hash
inline constexpr int open = 3;           // ranks steps for open hats
inline constexpr int decay = 4;          // decay variation (and offbeat-open and ratchet mixing)
inline constexpr int sampleVariant = 5;  // at 0.7 or above a normal hit takes the variant sample
inline constexpr int velocity = 6;       // velocity variation, plus or minus 1.5 dB
inline constexpr int glitch = 7;         // glitch dice
inline constexpr int glitchKind = 8;     // which enabled glitch kind
inline constexpr int variation = 9;      // offbeat-open dice and glitch depth
} // namespace tw::core::gene

struct Pattern
{
    static constexpr int numSteps = 32;
    static constexpr int numGlobalGenes = 4;

    /** Glitch picks: the low 7 bits hold the kind, bit 7 marks a pick made by "lock all". */
    static constexpr std::uint8_t glitchLockMark = 0x80;
    static constexpr std::uint8_t glitchKindMask = 0x7f;

    enum GlitchPick : std::uint8_t
    {
        glitchFree = 0,
        glitchStutter = 1,
        glitchPitch = 2,
        glitchReverse = 3,
        glitchCrush = 4,
        glitchNone = 5
    };

    enum SnarePick : std::uint8_t
    {
        snareAsKnob = 0,
        snareHit = 1,
        snareGhost = 2,
        snareNone = 3
    };

    StepGenes steps[numSteps];              // genes of steps 0..31 (16 = first step of bar 2)
    float globalGenes[numGlobalGenes] {};   // sample picks: 0 normal and ghost, 1 accent, 2 variant, 3 open
    std::int32_t rolledStyle = 0;           // style row 0..12 drawn by the last roll or mutation
    float drawnLevel[numSteps] {};          // >0 forced hit at that level, <0 forced rest, 0 generator's
    bool drawnOpen[numSteps] {};            // hand-drawn open hat (only with a positive level)
    std::uint8_t glitchPick[numSteps] {};   // GlitchPick, optionally with glitchLockMark
    std::uint8_t ratchets[numSteps] {};     // hand-set count 1..8; 0 reads as 1
    std::uint8_t snarePick[numSteps] {};    // SnarePick
    bool lockSamples = false;               // rolls, mutations and fills keep the sample choice

    /** Every gene 0 except each step's glitch dice, which is 1 so that no step
        glitches by chance; no hand edits. */
    Pattern() noexcept;

    /** Field-by-field equality; floats compare exactly, so a NaN never equals. */
    static bool equals (const Pattern& a, const Pattern& b) noexcept;

    /** Forgets every drawn level and drawn open hat; genes, picks and ratchets stay. */
    void clearDrawing() noexcept;
};
