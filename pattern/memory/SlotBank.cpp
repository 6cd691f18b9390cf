/*
 * Builds the audio thread's plain copy of the slots and sequence, and loads a slot from it during
 * playback. fillSlotBank copies the used flags, patterns and values, and the sequence as given.
 * loadSlotFromBank copies a stored pattern, rebuilds the generator settings from the stored values
 * through makeGeneratorSettings, then uses keepBlockSettings to restore the fields those values do
 * not determine.
 */
#include "pattern/memory/SlotBank.h"

#include <algorithm>
#include <iterator>

namespace tw::core
{
Sequence withClampedCount (const Sequence& sequence) noexcept
{
    Sequence stored = sequence;
    // Example: a count of 20 is stored as 16, and -3 as 0.
    stored.count = std::clamp (stored.count, 0, static_cast<int32_t> (Sequence::maxEntries));
    return stored;
}

void fillSlotBank (SlotBank& bank, const Slot (&slots)[Slot::numSlots], const Sequence& sequence) noexcept
{
    for (int i = 0; i < Slot::numSlots; ++i)
    {
        bank.used[i] = slots[i].used;
        bank.patterns[i] = slots[i].pattern;
        bank.values[i] = slots[i].values;
    }

    // The sequence is copied as given, without the clamp of withClampedCount.
    bank.sequence = sequence;
}

void keepBlockSettings (const GeneratorSettings& from, GeneratorSettings& to) noexcept
{
    to.sampleCount = from.sampleCount;
    to.picks = from.picks;
    to.plays = from.plays;
    to.pedalSample = from.pedalSample;
    to.mainOpen = from.mainOpen;
    to.firstSnare = from.firstSnare;
    std::copy (std::begin (from.snares), std::end (from.snares), std::begin (to.snares));
    to.snareCount = from.snareCount;

    to.capture = from.capture;
    to.fillSeed = from.fillSeed;
    to.fillStart = from.fillStart;

    to.voiceMode = from.voiceMode;
    std::copy (std::begin (from.decayCurve), std::end (from.decayCurve), std::begin (to.decayCurve));
    std::copy (std::begin (from.gate), std::end (from.gate), std::begin (to.gate));
    std::copy (std::begin (from.gateNext), std::end (from.gateNext), std::begin (to.gateNext));
    to.snareFills = from.snareFills;
    to.snareFillWeight = from.snareFillWeight;
    to.snareFillRatchets = from.snareFillRatchets;
    to.fillRatchetWeight = from.fillRatchetWeight;
    to.snareGlitches = from.snareGlitches;
    std::copy (std::begin (from.level), std::end (from.level), std::begin (to.level));
    to.openPitch = from.openPitch;
    to.openLowCut = from.openLowCut;
    to.openHighCut = from.openHighCut;
    to.closedPitch = from.closedPitch;
    to.closedLowCut = from.closedLowCut;
    to.closedHighCut = from.closedHighCut;
    to.snarePitch = from.snarePitch;
    to.snareLowCut = from.snareLowCut;
    to.snareHighCut = from.snareHighCut;
    to.openFollowsPitch = from.openFollowsPitch;
    to.snareFollowsPitch = from.snareFollowsPitch;
    to.panSpread = from.panSpread;
    to.pitch = from.pitch;
}

bool loadSlotFromBank (const SlotBank& bank, int slot, Pattern& destination, GeneratorSettings& settings,
                       PatternValues& recallValues) noexcept
{
    // A slot saved on the message side but not yet published reads as empty
    // here: the player then simply stays on its pattern.
    if (!isSlotIndex (slot) || !bank.used[slot])
        return false;

    destination = bank.patterns[slot];

    // The sample inputs come from the current settings rather than the slot, so the rebuilt
    // settings keep the samples the block is already using.
    SampleInputs inputs;
    inputs.sampleCount = settings.sampleCount;
    inputs.picks = settings.picks;
    inputs.plays = settings.plays;
    inputs.pedal = settings.pedalSample;
    inputs.mainOpen = settings.mainOpen;
    inputs.firstSnare = settings.firstSnare;
    inputs.snares = settings.snares;
    inputs.snareCount = settings.snareCount;

    GeneratorSettings rebuilt = makeGeneratorSettings (bank.values[slot], inputs);
    // Order matters: keepBlockSettings runs after the rebuild, so the block fields it copies
    // overwrite whatever makeGeneratorSettings filled in for them.
    keepBlockSettings (settings, rebuilt);
    // Settings are built in a local and assigned only once complete, and only after the early
    // return, so a refused load leaves them untouched.
    settings = rebuilt;

    recallValues = bank.values[slot];
    return true;
}
} // namespace tw::core
