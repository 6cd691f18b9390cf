#include "samples/editing/SampleSettingsState.h"

#include <cmath>
#include <limits>

namespace tw::core
{
namespace
{
/** The property as a number, or `fallback` when it is missing or not finite.
    Text converts as juce::var converts it (a text that is no number reads as 0). */
double numberOr (const juce::ValueTree& tree, const juce::Identifier& id, double fallback)
{
    const auto* value = tree.getPropertyPointer (id);
    if (value == nullptr || value->isVoid() || value->isUndefined())
        return fallback;

    const double number = (double)*value;
    return std::isfinite (number) ? number : fallback;
}

double clampedNumber (const juce::ValueTree& tree, const juce::Identifier& id, double fallback, double low, double high)
{
    return juce::jlimit (low, high, numberOr (tree, id, fallback));
}

/** Whole numbers are cut towards zero, as juce::var turns a fraction into an int. */
int32_t clampedInt (const juce::ValueTree& tree, const juce::Identifier& id, int fallback, int low, int high)
{
    return (int32_t)std::trunc (clampedNumber (tree, id, fallback, low, high));
}

bool flagOr (const juce::ValueTree& tree, const juce::Identifier& id, bool fallback)
{
    const auto* value = tree.getPropertyPointer (id);
    if (value == nullptr || value->isVoid() || value->isUndefined())
        return fallback;

    // A NaN would read as true: count it as missing like any non-finite number,
    // also when it arrives as text (as it does after the XML round trip).
    if ((value->isDouble() || value->isString()) && !std::isfinite ((double)*value))
        return fallback;

    return (bool)*value;
}
} // namespace

void writeSampleSettings (const SampleSettings& s, juce::ValueTree tree)
{
    tree.setProperty ("start", (int)s.start, nullptr);
    tree.setProperty ("mute", s.mute, nullptr);
    tree.setProperty ("weight", (double)s.weight, nullptr);
    tree.setProperty ("trimDb", (double)s.trimDb, nullptr);
    tree.setProperty ("manualTrim", s.manualTrim, nullptr);
    tree.setProperty ("tame", s.tame, nullptr);
    tree.setProperty ("semis", (int)s.semis, nullptr);
    tree.setProperty ("cents", (int)s.cents, nullptr);
    tree.setProperty ("note", (int)s.note, nullptr);
    tree.setProperty ("role", (int)s.role, nullptr);
    tree.setProperty ("section", (int)s.section, nullptr);
    tree.setProperty ("clipDb", (double)s.clipDb, nullptr);
    tree.setProperty ("lowCut", (double)s.lowCut, nullptr);
    tree.setProperty ("highCut", (double)s.highCut, nullptr);
    tree.setProperty ("decay", s.decay, nullptr);
    s.envelope.toState (tree);
}

SampleSettings readSampleSettings (const juce::ValueTree& tree)
{
    constexpr int intMax = std::numeric_limits<int32_t>::max();

    SampleSettings s;
    s.start = clampedInt (tree, "start", -1, -1, intMax);
    s.mute = flagOr (tree, "mute", false);
    s.weight = (float)clampedNumber (tree, "weight", 1.0, 0.0, 1.0);
    s.trimDb = (float)clampedNumber (tree, "trimDb", 0.0, -36.0, 24.0);
    s.manualTrim = flagOr (tree, "manualTrim", false);
    s.tame = flagOr (tree, "tame", false);
    s.semis = clampedInt (tree, "semis", 0, -24, 24);
    s.cents = clampedInt (tree, "cents", 0, -100, 100);
    s.note = clampedInt (tree, "note", -1, -1, 127);
    s.role = clampedInt (tree, "role", 0, 0, 3);
    s.section = clampedInt (tree, "section", -1, -1, 2);
    s.clipDb = (float)clampedNumber (tree, "clipDb", 0.0, -36.0, 0.0);
    s.lowCut = (float)clampedNumber (tree, "lowCut", 20.0, 20.0, 2000.0);
    s.highCut = (float)clampedNumber (tree, "highCut", 20000.0, 1000.0, 20000.0);
    s.decay = flagOr (tree, "decay", !flagOr (tree, "oneShot", false));
    s.envelope = EnvelopeCurve::fromState (tree);
    return s;
}
} // namespace tw::core
