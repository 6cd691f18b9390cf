#pragma once

// A captured groove: the four 32-step lists the generator leans towards (the
// part that travels to the audio thread, CaptureSteps) plus what the user is
// shown and what the host state keeps: the loop's name, its bars, tempo and
// the number of steps heard as hits. Message thread only.

#include "pattern/CaptureSteps.h"

#include <juce_data_structures/juce_data_structures.h>

struct Capture : CaptureSteps
{
    juce::String name; // the loop file's name without folder and extension
    int bars = 0;      // 1, 2, 4 or 8
    int hits = 0;      // steps counted as hits
    double bpm = 0.0;  // the loop's tempo at that bar count

    /** Not valid, the four lists 0; name, bars, hits and bpm stay. */
    void clear() noexcept;

    /** Not valid, lists 0, no name, bars, hits and bpm 0: the state before any
        loop is captured and after the user forgets it. */
    void reset() noexcept;

    /** The part the audio thread reads (the valid flag and the four lists). */
    const CaptureSteps& steps() const noexcept { return *this; }
};

namespace tw::core
{
/** Empty when no capture is valid; else the name, a line feed, then e.g.
    "2 bars, 96.0 BPM, 37 hits" (" bar, " for one bar). */
juce::String getCaptureSummary (const Capture& capture);

/** Writes "name", "bars", "bpm" and "hits", in this order, into the state's
    "Capture" child (the four step lists are written beside them). */
void writeCaptureDetails (const Capture& capture, juce::ValueTree& child);

/** Reads "name", "bars", "bpm" and "hits" from the state's "Capture" child.
    A value that is missing, no number or not finite reads 0; bars are
    clamped to 0..8, hits to 0..32 and bpm to 0..1000. */
void readCaptureDetails (const juce::ValueTree& child, Capture& capture);
} // namespace tw::core
