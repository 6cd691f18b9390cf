#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Ranges shared by the parameter layout and the engine. Header-only on purpose:
// the pattern engine turns decay times into knob positions with the very same
// ranges, and it must not link the core library to do so.

namespace tw::core
{
/** A range from start to end with no step whose skew puts `centre` at
    mid-travel: skew = ln 0.5 / ln ((centre - start) / (end - start)). */
inline juce::NormalisableRange<float> makeSkewedRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range (start, end);
    range.setSkewForCentre (centre);
    return range;
}

/** The same operation under the name the knob code uses. */
inline juce::NormalisableRange<float> makeCentredRange (float start, float end, float centre)
{
    return makeSkewedRange (start, end, centre);
}

// The three decay ranges are built once (thread-safe static initialisation) and
// only read afterwards, so the audio thread may normalise against them freely.

/** Closed-hat decay: 10..250 ms, 50 ms at mid-travel. */
inline const juce::NormalisableRange<float>& decayRange()
{
    static const juce::NormalisableRange<float> range = makeSkewedRange (10.0f, 250.0f, 50.0f);
    return range;
}

/** Open-hat decay: 40..1000 ms, 160 ms at mid-travel. */
inline const juce::NormalisableRange<float>& openDecayRange()
{
    static const juce::NormalisableRange<float> range = makeSkewedRange (40.0f, 1000.0f, 160.0f);
    return range;
}

/** Snare decay: 40..2000 ms, 300 ms at mid-travel. */
inline const juce::NormalisableRange<float>& snareDecayRange()
{
    static const juce::NormalisableRange<float> range = makeSkewedRange (40.0f, 2000.0f, 300.0f);
    return range;
}

/** The 0..1 position of x on `range`, x first clamped to the range's ends. */
inline float normalisedIn (const juce::NormalisableRange<float>& range, float x)
{
    return range.convertTo0to1 (juce::jlimit (range.start, range.end, x));
}
} // namespace tw::core
