#pragma once

#include "pattern/GeneratorSettings.h"
#include "pattern/Pattern.h"
#include "common/StepEvent.h"

#include <cstdint>

// The step generator: a pure function from a pattern, a step and the block's
// settings to that step's decision. No state and no random draws at play time
// (the dice were drawn into the genes when the pattern was rolled; fills draw
// theirs from a stream keyed by step and fill seed), so the same inputs always
// give the same event. The same code serves the player on the audio thread,
// the step grid and the MIDI export: nothing here allocates or locks.

namespace tw::core
{
/** What the chance functions read for one decision. */
struct StepContext
{
    StepContext (const GeneratorSettings& settings, int rolledStyle, bool inFill) noexcept;

    const GeneratorSettings& settings;
    int style;      // effective style 1..13
    int row;        // its table row 0..12
    bool inFill;    // the caller asks for fill treatment from fillStart on
    float groove;   // clamped 0..1

    /** Whether step s (0..31) lies in the fill zone. */
    bool inFillZone (int s) const noexcept { return inFill && s >= settings.fillStart; }
};

/** Sample kinds of the pick table. */
enum SampleKind
{
    sampleNormal = 0,
    sampleGhost = 1,
    sampleAccent = 2,
    sampleOpen = 3
};

// Every function taking a step takes it modulo 32 (negative steps wrap).

/** A gene as the generator reads it: a value that is not a finite number reads as 0. */
float readGene (const Pattern& pattern, int step, int gene) noexcept;

float hitChance (const StepContext& context, int s) noexcept;
float accentChance (const StepContext& context, int s) noexcept;
float ghostChance (const StepContext& context, int s) noexcept;
float openChance (const StepContext& context, int s) noexcept;

bool isHit (const StepContext& context, const Pattern& pattern, int s) noexcept;

/** 0 ghost, 1 normal, 2 accent. */
int levelClass (const StepContext& context, const Pattern& pattern, int s) noexcept;

/** Rank of a step for open hats, lower first; 1e9 when not open-worthy. */
float openScore (const StepContext& context, const Pattern& pattern, int s) noexcept;

/** The level of an offbeat open hat on the "and" of a beat, or -1 for none. */
float offbeatOpenLevel (const StepContext& context, const Pattern& pattern, int s) noexcept;

/** Decides the step's glitch; when it glitches, sets the event's glitch kind
    and variation and returns true. */
bool pickGlitch (const StepContext& context, const Pattern& pattern, StepEvent& event, int s) noexcept;

int getRatchetCount (const StepContext& context, const Pattern& pattern, int s) noexcept;

/** A pool sample for a hit of `kind`, chosen by `gene` among the samples'
    shares; 0 with no samples, -1 when no sample qualifies. */
int pickSample (const GeneratorSettings& settings, float gene, int kind) noexcept;

/** The closed hat whose brightness matches a drawn level best. */
int pickSampleByLevel (const GeneratorSettings& settings, float level, float gene) noexcept;

/** The open hat whose brightness matches a level best (falling back on long
    samples, then on any sample with a weight). */
int pickOpenSampleByLevel (const GeneratorSettings& settings, float level, float gene) noexcept;

/** Replaces a step's genes by the fill stream keyed by step `s` and `seed`;
    gene 5 keeps its value when `lockSamples` (its draw is still made). */
void rollFillGenes (StepGenes& genes, std::uint32_t seed, int s, bool lockSamples) noexcept;

/** The decision for one step (taken modulo 32; negative steps wrap). `inFill`
    asks for fill treatment of steps from fillStart on; `forced` makes the
    step a hit even where the generator or the drawing would rest. */
StepEvent decideStep (const Pattern& pattern, int step, const GeneratorSettings& settings,
                      bool inFill, bool forced) noexcept;

/** The 32 decisions of a pattern without fills, as the step grid shows them. */
void getStepEvents (const Pattern& pattern, const GeneratorSettings& settings,
                    StepEvent (&events)[Pattern::numSteps]) noexcept;

/** The 32 decisions with the fill zone applied as the player plays a fill of
    `fillSeed` (0 for none): the fill starts at fillStartForLoop of the
    settings' loop, and `inFill` tells which steps lie in the zone (within the
    loop when one is set). */
void getStepEventsWithFill (const Pattern& pattern, const GeneratorSettings& settings, std::uint32_t fillSeed,
                            StepEvent (&events)[Pattern::numSteps], bool (&inFill)[Pattern::numSteps]) noexcept;
} // namespace tw::core
