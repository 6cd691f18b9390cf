/*
 * Empties captures and moves a capture's shown details to and from a juce::ValueTree child. clear
 * drops the valid flag and zeroes the four step lists but keeps name, bars, hits and bpm; reset
 * does the same and then wipes those details too. writeCaptureDetails stores the four details as
 * properties. readCaptureDetails reads them back through readNumber, so a damaged or hand-edited
 * state still gives in-range numbers.
 */
#include "pattern/capture/Capture.h"

#include <algorithm>
#include <cmath>

void Capture::clear() noexcept
{
    valid = false;
    std::fill (std::begin (hit), std::end (hit), 0.0f);
    std::fill (std::begin (accent), std::end (accent), 0.0f);
    std::fill (std::begin (ghost), std::end (ghost), 0.0f);
    std::fill (std::begin (open), std::end (open), 0.0f);
}

void Capture::reset() noexcept
{
    // Calling clear first means reset also drops the valid flag and the lists, not only the
    // details.
    clear();
    name.clear();
    bars = 0;
    hits = 0;
    bpm = 0.0;
}

namespace tw::core
{
namespace
{
constexpr int maxStoredBars = 8;
constexpr double maxStoredBpm = 1000.0;

const juce::Identifier nameId ("name");
const juce::Identifier barsId ("bars");
const juce::Identifier bpmId ("bpm");
const juce::Identifier hitsId ("hits");

/** A stored number, or 0 when it is missing, no number or not finite (a
    NaN must never reach an int conversion). Clamped to low..high. */
double readNumber (const juce::ValueTree& child, const juce::Identifier& id, double low, double high)
{
    const auto& value = child.getProperty (id);
    // A string is trimmed and parsed, and text that is no number parses to 0. A bool reads as 1 or
    // 0, and any other variant type reads as 0.
    const double number = value.isString() ? value.toString().trim().getDoubleValue()
                          : (value.isInt() || value.isInt64() || value.isDouble() || value.isBool()) ? (double)value
                                                                                                     : 0.0;
    // Clamping only applies to finite values, so a stored bars of 12 reads 8 and a bpm of -5 reads
    // 0.
    return std::isfinite (number) ? std::clamp (number, low, high) : 0.0;
}
} // namespace

juce::String getCaptureSummary (const Capture& capture)
{
    if (!capture.valid)
        return {};

    return capture.name + "\n" + juce::String (capture.bars) + (capture.bars == 1 ? " bar, " : " bars, ") +
           juce::String (capture.bpm, 1) + " BPM, " + juce::String (capture.hits) + " hits";
}

void writeCaptureDetails (const Capture& capture, juce::ValueTree& child)
{
    child.setProperty (nameId, capture.name, nullptr);
    child.setProperty (barsId, capture.bars, nullptr);
    child.setProperty (bpmId, capture.bpm, nullptr);
    child.setProperty (hitsId, capture.hits, nullptr);
}

void readCaptureDetails (const juce::ValueTree& child, Capture& capture)
{
    capture.name = child.getProperty (nameId).toString();
    // Rounded after clamping, so a stored 2.6 becomes 3 bars.
    capture.bars = (int)std::lround (readNumber (child, barsId, 0.0, maxStoredBars));
    capture.bpm = readNumber (child, bpmId, 0.0, maxStoredBpm);
    capture.hits = (int)std::lround (readNumber (child, hitsId, 0.0, CaptureSteps::numSteps));
}
} // namespace tw::core
