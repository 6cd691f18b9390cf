/*
 * Turns a pattern's genes and the generator settings into one StepEvent per step. Each chance
 * function reads the effective style's table row, bends it by groove, leans it towards a captured
 * groove and may raise it in the fill zone. The step's gene then fires whenever it lies below the
 * chance. decideStep brings these together. A drawn or offbeat level takes over when present;
 * otherwise the chances choose hit, level class, openness, velocity, decay, sample and ratchets.
 * Fills replay decideStep on a copy whose step was re-rolled from the fill seed, and no state is
 * kept between calls.
 */
#include "pattern/StepGenerator.h"

#include "pattern/CaptureSteps.h"
#include "common/Random.h"
#include "pattern/StyleTables.h"
#include "samples/SampleMap.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
namespace
{
constexpr int numSteps = Pattern::numSteps;
// Real open scores are dice/f and stay below 1. decideOpen rejects anything not below 1e8, so this
// value marks a step that may not open.
constexpr float notOpenWorthy = 1.0e9f;

/** Clamps to 0..1; a NaN reads as 0, so bad input can never index or loop. */
float clamp01 (float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

/** Clamps to low..high; a NaN reads as `low`. */
float clampTo (float x, float low, float high) noexcept
{
    return x > low ? (x < high ? x : high) : low;
}

float frac (float x) noexcept
{
    // Gives a fraction in [0, 1), negatives included: frac(-0.25) = 0.75.
    return x - std::floor (x);
}

float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

int wrapStep (int step) noexcept
{
    return ((step % numSteps) + numSteps) % numSteps;
}

int column (int s) noexcept
{
    return s % numStyleColumns;
}

float globalGene (const Pattern& pattern, int index) noexcept
{
    return finiteOrZero (pattern.globalGenes[index]);
}

using CaptureList = float (CaptureSteps::*)[CaptureSteps::numSteps];

/** Leans a chance towards the captured groove by the capture amount. */
float blendWithCapture (const StepContext& context, float x, CaptureList list, int s) noexcept
{
    const auto& settings = context.settings;
    // With no capture, an invalid capture, or an amount of 0 or NaN, the chance is left as it is.
    if (settings.capture == nullptr || ! settings.capture->valid || ! (settings.captureAmount > 0.0f))
        return x;

    const float c = finiteOrZero ((settings.capture->*list)[s]);
    // Chance 0.2 with a captured 0.8 at amount 0.5 gives 0.5.
    return clamp01 (x + (c - x) * clamp01 (settings.captureAmount));
}

/** The pick table's usable length: never more entries than a sample map holds. */
int pickCount (const GeneratorSettings& settings) noexcept
{
    // The count is held to the map's capacity, so an oversized sampleCount cannot index past the
    // picks table.
    return std::min (settings.sampleCount, static_cast<std::int32_t> (SampleMap::maxSamples));
}

float weightOf (const SamplePick& pick) noexcept
{
    return clamp01 (pick.weight);
}

/** The pick used without a table: the gene spread over the pool's indices. */
int pickWithoutTable (int count, float gene) noexcept
{
    // Count 4 with gene 0.6 gives int(2.4) = 2; gene 1 gives 4, which is clamped to 3. Callers
    // return early when the count is 0 or less.
    const float scaled = static_cast<float> (count) * clamp01 (gene);
    return std::clamp (static_cast<int> (scaled), 0, count - 1);
}

/** Among `isCandidate` samples, the one whose brightness lies nearest the
    level's place between the darkest and the brightest candidate. */
template <typename Predicate>
int nearestByBrightness (const GeneratorSettings& settings, float level, Predicate isCandidate) noexcept
{
    // Works in two passes: the first finds the candidates' brightness range, the second the
    // candidate nearest the level's place in it. Only a strictly smaller distance replaces the
    // best, so ties keep the lower index. Returns -1 when no pick qualifies.
    const int count = pickCount (settings);
    float lowest = 0.0f, highest = 0.0f;
    bool any = false;

    for (int i = 0; i < count; ++i)
    {
        if (! isCandidate (settings.picks[i]))
            continue;

        const float b = finiteOrZero (settings.picks[i].brightness);
        lowest = any ? std::min (lowest, b) : b;
        highest = any ? std::max (highest, b) : b;
        any = true;
    }

    if (! any)
        return -1;

    // Brightness 0.2..0.6 with level 0.5 targets 0.4.
    const float target = lowest + clamp01 (level) * (highest - lowest);
    int best = -1;
    float bestDistance = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        if (! isCandidate (settings.picks[i]))
            continue;

        const float distance = std::abs (finiteOrZero (settings.picks[i].brightness) - target);
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}

float decayFor (const StepContext& context, const Pattern& pattern, int s, bool open, int levelClass) noexcept
{
    const auto& settings = context.settings;
    const float base = open ? settings.openDecayMs : settings.decayMs;
    // The decay gene scales the base by up to e^spread either way. Spread 1 with gene 1 gives
    // about 2.72 times the base; gene 0.5 leaves it unchanged.
    const float variation = std::exp ((2.0f * readGene (pattern, s, gene::decay) - 1.0f) * clamp01 (settings.spread));
    // Ghosts are shorter and accents longer; the result is held to 5..1200 ms.
    const float classFactor = levelClass == 0 ? 0.7f : (levelClass == 2 ? 1.15f : 1.0f);
    return clampTo (base * variation * classFactor, 5.0f, 1200.0f);
}

void setRandomValues (StepEvent& event, const Pattern& pattern, int s) noexcept
{
    const auto g = [&] (int index) { return readGene (pattern, s, index); };
    // Each value keeps the fraction of a weighted mix of several genes, giving fixed per-step
    // values in [0, 1).
    event.pitchRandom = frac (13.7f * g (4) + 3.1f * g (6));
    event.toneRandom = frac (7.3f * g (5) + 5.9f * g (0));
    event.panRandom = frac (11.3f * g (3) + 2.7f * g (2) + 4.1f * g (1));
}

/** How many open hats a half bar may hold under the "opens" amount. */
int allowedOpens (const StepContext& context) noexcept
{
    const float table = static_cast<float> (getStyleTables().opensPer16[context.row]);
    const float opens = finiteOrZero (context.settings.opens);
    // Up to opens 0.5 the count scales from 0 to the table value; above that it adds up to 4 more.
    // With a table value of 2, opens 0.25 gives 1 and opens 1 gives 6.
    const float k = opens <= 0.5f ? std::round (table * 2.0f * opens)
                                  : std::round (table + (opens - 0.5f) * 8.0f);
    return static_cast<int> (clampTo (k, 0.0f, 32.0f));
}

/** Whether a normal or accent hit on step s opens: it must rank among the
    allowed number of open-worthy hits of its half bar and have no better
    ranked open-worthy hit right beside it. */
bool decideOpen (const StepContext& context, const Pattern& pattern, int s) noexcept
{
    const float score = openScore (context, pattern, s);
    const int allowed = allowedOpens (context);
    // A step that is not open-worthy, or a row that allows no opens, never opens.
    if (! (score < 1.0e8f) || allowed <= 0)
        return false;

    // Ranking happens only within the step's own half bar, 0..15 or 16..31.
    const int halfStart = s < 16 ? 0 : 16;
    int better = 0;
    bool betterNeighbour = false;

    for (int i = halfStart; i < halfStart + 16; ++i)
    {
        // Only other hits outside the ghost class compete. Steps that are not open-worthy score
        // 1e9 and never rank better.
        if (i == s || ! isHit (context, pattern, i) || levelClass (context, pattern, i) == 0)
            continue;

        const float other = openScore (context, pattern, i);
        // The lower score ranks better, and an equal score goes to the earlier step. So of two
        // adjacent competing hits, the worse one always sees a better neighbour, and the two never
        // both open.
        if (other < score || (other == score && i < s))
        {
            ++better;
            betterNeighbour = betterNeighbour || i == s - 1 || i == s + 1;
        }
    }

    return better < allowed && ! betterNeighbour;
}
} // namespace

// Works out the effective style and its table row once per decision, and clamps groove here so the
// chance functions can use it as it is.
StepContext::StepContext (const GeneratorSettings& s, int rolledStyle, bool fill) noexcept
    : settings (s),
      style (effectiveStyle (s.style, rolledStyle)),
      row (styleRow (style)),
      inFill (fill),
      groove (clamp01 (s.groove))
{
}

float readGene (const Pattern& pattern, int step, int gene) noexcept
{
    return finiteOrZero (pattern.steps[wrapStep (step)][gene]);
}

float hitChance (const StepContext& context, int s) noexcept
{
    s = wrapStep (s);
    const auto& row = getStyleTables().hit[context.row];
    const float t = row[column (s)];
    const float g = context.groove;

    float x;
    // Groove 0..0.5 moves the row between its mean (at 0) and the table itself (at 0.5). Above 0.5
    // every step is pushed towards 1: t = 0.4 at groove 0.75 gives 0.55.
    if (g <= 0.5f)
    {
        float sum = 0.0f;
        for (float value : row)
            sum += value;
        const float mean = sum / static_cast<float> (numStyleColumns);
        x = mean + 2.0f * g * (t - mean);
    }
    else
    {
        x = t + (g - 0.5f) * (1.0f - t);
    }

    x = clamp01 (x);
    x = blendWithCapture (context, x, &CaptureSteps::hit, s);

    // In the fill zone the fill amount sets a floor: 0.5 gives at least 0.92.
    if (context.inFillZone (s))
        x = std::max (x, clamp01 (1.84f * context.settings.fillAmount));

    return x;
}

float accentChance (const StepContext& context, int s) noexcept
{
    s = wrapStep (s);
    const float t = getStyleTables().accent[context.row][column (s)];
    const float g = context.groove;
    const bool odd = (s % 2) != 0;

    float x;
    // Above groove 0.5 accents rise, odd steps more than even ones. Below it, odd-step accents
    // fade with groove towards 0, while even steps keep the table value.
    if (g > 0.5f)
        x = t + (g - 0.5f) * 2.0f * (1.0f - t) * (odd ? 0.25f : 0.1f);
    else
        x = odd ? 2.0f * g * t : t;

    x = blendWithCapture (context, x, &CaptureSteps::accent, s);

    // In a fill, the accent chance climbs by 0.16 x fillAmount for each step past fillStart.
    if (context.inFillZone (s))
        x = clamp01 (x + static_cast<float> (s - context.settings.fillStart) * 0.16f * context.settings.fillAmount);

    return x;
}

float ghostChance (const StepContext& context, int s) noexcept
{
    s = wrapStep (s);
    const float t = getStyleTables().ghost[context.row][column (s)];
    const float g = context.groove;

    // Groove 0 removes ghosts; groove 1 moves the table value 90 % of the way to 1.
    float x = g <= 0.5f ? 2.0f * g * t : t + (g - 0.5f) * (1.0f - t) * 2.0f * 0.9f;

    x = blendWithCapture (context, x, &CaptureSteps::ghost, s);

    return x;
}

float openChance (const StepContext& context, int s) noexcept
{
    s = wrapStep (s);
    const float t = getStyleTables().open[context.row][column (s)];
    // Groove scales the table from 0.3 times at groove 0 to 1.7 times at groove 1.
    float x = t * (1.4f * context.groove + 0.3f);

    x = blendWithCapture (context, x, &CaptureSteps::open, s);

    // The last four steps open 1.6 times as often, before the final clamp.
    if (s >= 28)
        x *= 1.6f;

    if (s == 30 && context.inFillZone (s))
        x = std::max (x, clamp01 (1.2f * context.settings.fillAmount));

    return clamp01 (x);
}

bool isHit (const StepContext& context, const Pattern& pattern, int s) noexcept
{
    s = wrapStep (s);
    float p = hitChance (context, s);

    if (p > 0.0f)
    {
        const float d = clamp01 (context.settings.density);
        // Density 0.5 leaves p as it is. Density 1 raises it to p^(e^-2), which is larger. Density
        // 0 gives p^(e^2) and also scales by 0.3.
        p = std::pow (p, std::exp ((0.5f - d) * 4.0f));
        if (d < 0.5f)
            p *= 1.4f * d + 0.3f;
    }

    // Fill amount 1 fills every step: the factor lifts p just above any gene.
    if (context.inFillZone (s))
        p = std::max (p, clamp01 (2.0f * context.settings.fillAmount - 1.0f) * 1.0001f);

    // A hit gene of 0.3 fires at any chance above 0.3.
    return p > readGene (pattern, s, gene::hit);
}

int levelClass (const StepContext& context, const Pattern& pattern, int s) noexcept
{
    s = wrapStep (s);
    // Accent is tested first, so a step whose accent and ghost genes both pass is class 2.
    if (accentChance (context, s) > readGene (pattern, s, gene::accent))
        return 2;
    if (ghostChance (context, s) > readGene (pattern, s, gene::ghost))
        return 0;
    return 1;
}

float openScore (const StepContext& context, const Pattern& pattern, int s) noexcept
{
    s = wrapStep (s);
    const float opens = context.settings.opens;
    // Opens above 0.5 add up to 0.35 to the chance, capped at 1.
    const float f = std::min (1.0f, openChance (context, s) + (opens > 0.5f ? (opens - 0.5f) * 0.7f : 0.0f));
    // A dice of 0.1 against a chance of 0.4 scores 0.25; lower scores are more open-worthy.
    const float dice = readGene (pattern, s, gene::open);

    // A zero chance never divides: such a step is simply not open-worthy.
    return (f > 0.0f && dice < f) ? dice / f : notOpenWorthy;
}

float offbeatOpenLevel (const StepContext& context, const Pattern& pattern, int s) noexcept
{
    s = wrapStep (s);
    const float u = clamp01 (context.settings.offbeatOpen);
    // Only the third sixteenth of each beat can take an offbeat open, and only with the knob above
    // 0.
    if (! (u > 0.0f) || s % 4 != 2)
        return -1.0f;

    const auto g = [&] (int index) { return readGene (pattern, s, index); };
    const float d = 3.17f * g (9) + 7.31f * g (0) + 1.73f * g (4);

    // Below knob 0.5 the step's mixed-gene fraction must fall under 2u; from 0.5 on, every such
    // step qualifies.
    if (! (frac (d) < (u >= 0.5f ? 1.0f : 2.0f * u)))
        return -1.0f;

    // The knob sets a level of 0.3..1, nudged by up to 0.05 either way from gene 6 unless the knob
    // is full. u = 0.5 with gene 6 at 1 gives 0.7.
    return clamp01 (0.7f * u + 0.3f + (u >= 1.0f ? 0.0f : 0.05f * (2.0f * g (6) - 1.0f)));
}

bool pickGlitch (const StepContext& context, const Pattern& pattern, StepEvent& event, int s) noexcept
{
    s = wrapStep (s);
    const auto& settings = context.settings;
    // A hand pick in the stutter..crush range plays as it is. Any other value that is not none is
    // left to the glitch knob, the enabled kinds and the genes.
    const int pick = pattern.glitchPick[s] & Pattern::glitchKindMask;
    int kind = 0;

    if (pick == Pattern::glitchNone)
        return false;

    if (pick >= Pattern::glitchStutter && pick <= Pattern::glitchCrush)
    {
        kind = pick;
    }
    else
    {
        if (! (settings.glitch > 0.0f) || (settings.glitchKinds & 0xf) == 0)
            return false;

        float weight = 1.0f;
        // Fill amount 1 gives weight 5, so a glitch knob of 1 passes every gene (0.3 x 5 = 1.5).
        if (context.inFillZone (s))
            weight = clamp01 (settings.fillAmount) * 4.0f + 1.0f;
        else if (s >= 28)
            weight = 2.2f;
        else if (s >= 24)
            weight = 1.3f;
        else if (s % 2 != 0)
            weight = 1.2f;

        if (! (std::min (1.0f, settings.glitch) * 0.3f * weight > readGene (pattern, s, gene::glitch)))
            return false;

        // The low four bits enable kinds 1..4, and the gene picks evenly among the enabled ones.
        // With kinds 1 and 3 and gene 0.6, int(1.2) = 1 selects kind 3. The check above ensures n
        // > 0.
        int enabled[4] {};
        int n = 0;
        for (int bit = 0; bit < 4; ++bit)
            if ((settings.glitchKinds & (1 << bit)) != 0)
                enabled[n++] = bit + 1;

        const float scaled = static_cast<float> (n) * clamp01 (readGene (pattern, s, gene::glitchKind));
        kind = enabled[std::clamp (static_cast<int> (scaled), 0, n - 1)];
    }

    event.glitch = kind;
    event.glitchVariation = readGene (pattern, s, gene::variation);
    return true;
}

int getRatchetCount (const StepContext& context, const Pattern& pattern, int s) noexcept
{
    s = wrapStep (s);
    const auto& settings = context.settings;

    if (context.inFillZone (s))
    {
        const auto g = [&] (int index) { return readGene (pattern, s, index); };
        const float r = clamp01 (settings.fillAmount);
        // q is the step's place in the fill, 0 at fillStart: with fillStart 24, step 28 has q =
        // 0.5.
        const float q = settings.fillStart >= numSteps
                          ? 1.0f
                          : static_cast<float> (s - settings.fillStart) / static_cast<float> (numSteps - settings.fillStart);

        const float dice = frac (5.1f * g (1) + 17.3f * g (0) + 0.37f * static_cast<float> (s));
        // fillRatchetWeight 0 turns fill ratchets off, and 0.5 leaves the base chance unchanged.
        if (! (dice < (0.45f * r + 0.15f + 0.25f * q) * 2.0f * clamp01 (settings.fillRatchetWeight)))
            return 1;

        const float w = frac (9.7f * g (4) + 3.3f * g (2));
        // Near the fill's end a full fill amount gives 3..6 strokes (3 + int(4w)); earlier steps
        // get 2 or 3.
        if (q > 0.8f)
            return 3 + static_cast<int> ((3.0f * r + 1.0f) * w);
        return w < 0.65f ? 2 : 3;
    }

    // Outside a fill, the stored count is held to 1..8.
    return std::clamp (static_cast<int> (pattern.ratchets[s]), 1, 8);
}

int pickSample (const GeneratorSettings& settings, float gene, int kind) noexcept
{
    if (settings.sampleCount <= 0)
        return 0;
    if (settings.picks == nullptr)
        return pickWithoutTable (settings.sampleCount, gene);

    const int count = pickCount (settings);
    const int wanted = kind == sampleOpen ? 1 : 0;

    // When any weighted pick lies in the wanted section (1 for open, 0 otherwise), picks from
    // other sections get no share.
    bool wantedExists = false;
    for (int i = 0; i < count; ++i)
        wantedExists = wantedExists || (weightOf (settings.picks[i]) > 0.0f && settings.picks[i].section == wanted);

    const auto shareOf = [&] (const SamplePick& pick) -> float
    {
        const float weight = weightOf (pick);
        if (weight <= 0.0f || (pick.section != wanted && wantedExists))
            return 0.0f;

        const float b = clamp01 (finiteOrZero (pick.brightness));
        const float length = clamp01 (finiteOrZero (pick.lengthRank));
        float factor = 1.0f;

        // An open with no open section favours long samples, ghosts favour dark ones and accents
        // bright ones. The 0.05 and 0.08 floors keep every weighted pick reachable.
        if (kind == sampleOpen)
            factor = wantedExists ? 1.0f : length * length + 0.05f;
        else if (kind == sampleGhost)
            factor = (1.0f - b) * (1.0f - b) + 0.08f;
        else if (kind == sampleAccent)
            factor = b * b + 0.08f;

        return weight * factor;
    };

    float total = 0.0f;
    for (int i = 0; i < count; ++i)
        total += shareOf (settings.picks[i]);

    // Returns -1 when no pick carries weight.
    if (! (total > 0.0f))
        return -1;

    // Shares 1 and 3 with gene 0.5 give x = 2, and the running sum first passes it at the second
    // pick.
    const float x = clamp01 (gene) * total;
    float running = 0.0f;
    int lastWithShare = -1;

    for (int i = 0; i < count; ++i)
    {
        const float share = shareOf (settings.picks[i]);
        if (share <= 0.0f)
            continue;

        running += share;
        lastWithShare = i;
        if (running > x)
            return i;
    }

    // Gene 1 puts x at the total, which the running sum never exceeds, so the last pick with a
    // share is used.
    return lastWithShare;
}

int pickSampleByLevel (const GeneratorSettings& settings, float level, float gene) noexcept
{
    if (settings.sampleCount <= 0)
        return 0;
    if (settings.picks == nullptr)
        return pickWithoutTable (settings.sampleCount, gene);

    const int count = pickCount (settings);
    bool closedExists = false;
    for (int i = 0; i < count; ++i)
        closedExists = closedExists || (weightOf (settings.picks[i]) > 0.0f && settings.picks[i].section == 0);

    // Closed picks are chosen by brightness; with no weighted closed pick, every weighted pick
    // competes.
    return nearestByBrightness (settings, level, [closedExists] (const SamplePick& pick)
    {
        return weightOf (pick) > 0.0f && (pick.section == 0 || ! closedExists);
    });
}

int pickOpenSampleByLevel (const GeneratorSettings& settings, float level, float gene) noexcept
{
    if (settings.sampleCount <= 0)
        return 0;
    if (settings.picks == nullptr)
        return pickWithoutTable (settings.sampleCount, gene);

    const int count = pickCount (settings);
    bool openExists = false, longExists = false;
    for (int i = 0; i < count; ++i)
    {
        const auto& pick = settings.picks[i];
        if (weightOf (pick) <= 0.0f)
            continue;
        openExists = openExists || pick.section == 1;
        longExists = longExists || pick.lengthRank >= 0.5f;
    }

    // Open-section picks come first, then long ones (lengthRank 0.5 or more), then any weighted
    // pick.
    return nearestByBrightness (settings, level, [openExists, longExists] (const SamplePick& pick)
    {
        if (weightOf (pick) <= 0.0f)
            return false;
        if (openExists)
            return pick.section == 1;
        if (longExists)
            return pick.lengthRank >= 0.5f;
        return true;
    });
}

void rollFillGenes (StepGenes& genes, std::uint32_t seed, int s, bool lockSamples) noexcept
{
    // A local splitmix state seeded from the step and the fill seed, so the same seed and step
    // always give the same genes and the roll state is left as it was.
    std::uint64_t state = (static_cast<std::uint64_t> (s) + 1u) * splitmixGolden
                        ^ (static_cast<std::uint64_t> (seed) << 32);

    for (int g = 0; g < StepGenes::numGenes; ++g)
    {
        const float value = nextSplitmixFloat (state);
        // With lockSamples the sample-variant value is drawn and thrown away, so the lock does not
        // shift the other genes.
        if (! (lockSamples && g == gene::sampleVariant))
            genes[g] = value;
    }
}

StepEvent decideStep (const Pattern& pattern, int step, const GeneratorSettings& settings,
                      bool inFill, bool forced) noexcept
{
    const int s = wrapStep (step);

    // A fill plays the plain decision of a copy whose step s was re-rolled
    // from the fill seed; the stored pattern is never touched.
    if (settings.fillSeed != 0 && inFill && s >= settings.fillStart)
    {
        // The recursive call has fillSeed 0, so it recurses only once.
        Pattern filled = pattern;
        rollFillGenes (filled.steps[s], settings.fillSeed, s, pattern.lockSamples);
        GeneratorSettings plain = settings;
        plain.fillSeed = 0;
        return decideStep (filled, s, plain, inFill, forced);
    }

    const StepContext context (settings, pattern.rolledStyle, inFill);

    const float offbeat = offbeatOpenLevel (context, pattern, s);
    const float level = offbeat >= 0.0f ? offbeat : finiteOrZero (pattern.drawnLevel[s]);

    StepEvent event;
    event.inFill = context.inFillZone (s);

    // A negative level gives an empty event unless the step is forced. A level of 0 falls through
    // to the gene-based decision, and a positive level plays as drawn.
    if (level < 0.0f && ! forced)
        return event;

    if (offbeat >= 0.0f || level > 0.0f)
    {
        // A drawn or offbeat hit: the level decides class and loudness.
        event.hit = true;
        // Level 0.3 is a ghost, 0.5 normal, and 0.8 or more an accent.
        event.levelClass = level < 0.4f ? 0 : (level >= 0.8f ? 2 : 1);
        event.open = (offbeat >= 0.0f && settings.opens > 0.0f) || pattern.drawnOpen[s];
        event.level = clamp01 (level);
        // Velocity keeps a floor of 0.08: level 0.5 gives 0.54.
        event.velocity = 0.92f * clamp01 (level) + 0.08f;
        event.decayMs = decayFor (context, pattern, s, event.open, event.levelClass);

        // An offbeat open uses the main open sample when its index is in range, and otherwise the
        // open sample nearest the level's brightness.
        if (offbeat >= 0.0f && event.open)
            event.sample = (settings.mainOpen >= 0 && settings.mainOpen < settings.sampleCount)
                             ? settings.mainOpen
                             : pickOpenSampleByLevel (settings, level, globalGene (pattern, 3));
        else if (event.open)
            event.sample = pickSample (settings, globalGene (pattern, 3), sampleOpen);
        else
            event.sample = pickSampleByLevel (settings, level, globalGene (pattern, 0));

        setRandomValues (event, pattern, s);
        // The glitch result is ignored here: a glitch can be added but never turns a drawn hit
        // off.
        pickGlitch (context, pattern, event, s);
    }
    else
    {
        // A forced step hits whatever its hit gene says.
        event.hit = forced || isHit (context, pattern, s);
        event.levelClass = levelClass (context, pattern, s);

        const bool glitches = pickGlitch (context, pattern, event, s);
        if (! event.hit)
        {
            if (! glitches)
                return event;

            // A glitch on a rest turns it into a normal hit.
            event.hit = true;
            event.levelClass = 1;
        }

        // Ghost-class hits stay closed.
        if (event.levelClass != 0)
            event.open = decideOpen (context, pattern, s);

        // Ghost velocity falls with groove from 0.45 to 0.19, and the velocity gene then spreads
        // it by up to 1.5 dB either way.
        const float base = event.levelClass == 0 ? 0.45f - 0.26f * context.groove
                                                 : (event.levelClass == 2 ? 1.0f : 0.6f);
        const float spreadDb = (2.0f * readGene (pattern, s, gene::velocity) - 1.0f) * 1.5f;
        event.velocity = base * std::pow (10.0f, spreadDb / 20.0f);
        event.decayMs = decayFor (context, pattern, s, event.open, event.levelClass);

        // Global gene 3 is the dice for opens, 1 for accents and 0 for ghosts. Normal hits use 2
        // when the step's sample-variant gene is 0.7 or more, and 0 otherwise.
        if (event.open)
            event.sample = pickSample (settings, globalGene (pattern, 3), sampleOpen);
        else if (event.levelClass == 2)
            event.sample = pickSample (settings, globalGene (pattern, 1), sampleAccent);
        else if (event.levelClass == 0)
            event.sample = pickSample (settings, globalGene (pattern, 0), sampleGhost);
        else
            event.sample = pickSample (settings,
                                       globalGene (pattern, readGene (pattern, s, gene::sampleVariant) >= 0.7f ? 2 : 0),
                                       sampleNormal);

        setRandomValues (event, pattern, s);
    }

    // Every path that reaches here, drawn or gene-based, gets a ratchet count.
    event.ratchets = getRatchetCount (context, pattern, s);
    return event;
}

void getStepEvents (const Pattern& pattern, const GeneratorSettings& settings,
                    StepEvent (&events)[Pattern::numSteps]) noexcept
{
    // The plain view: no fill and nothing forced.
    for (int s = 0; s < numSteps; ++s)
        events[s] = decideStep (pattern, s, settings, false, false);
}

void getStepEventsWithFill (const Pattern& pattern, const GeneratorSettings& settings, std::uint32_t fillSeed,
                            StepEvent (&events)[Pattern::numSteps], bool (&inFill)[Pattern::numSteps]) noexcept
{
    GeneratorSettings fill = settings;
    fill.fillStart = fillStartForLoop (settings.loopStart, settings.loopEnd);
    fill.fillSeed = fillSeed;

    const bool loopSet = settings.loopStart > 0 || settings.loopEnd < numSteps;

    for (int s = 0; s < numSteps; ++s)
    {
        // Without a loop set, the fill runs from fillStart to step 31; with one, it stops before
        // loopEnd.
        inFill[s] = s >= fill.fillStart && (! loopSet || s < settings.loopEnd);
        events[s] = decideStep (pattern, s, fill, inFill[s], false);
    }
}
} // namespace tw::core
