/*
 * Formats parameter values as the texts shown on knobs and in hosts, one formatter for each kind
 * of value. Each takes the plain value in the parameter's own units and ignores the maximum-length
 * argument. Words replace numbers at or near the ends of many ranges, and scales such as ×100,
 * ×200 and kHz turn the value into its shown number. The readers in ParameterTextReaders.cpp parse
 * these texts back, so words and scales here must stay matched with them. noteName also serves
 * noteFromText when it recognises typed note names.
 */
#include "core/ParameterTexts.h"

#include "core/ParameterBorders.h"

#include <cmath>

namespace tw::core
{
namespace
{
// The product is formed in single precision (as the host's float value times a
// float factor) and then rounded half to even: 0.125 x 100 shows 12, 0.015 x 100
// shows 2. Texts near a border depend on this exact order of rounding.
juce::String integerOf (float product)
{
    return juce::String (juce::roundToInt (product));
}

juce::String withDecimals (double value, int decimals)
{
    return juce::String (value, decimals);
}

// At most six significant digits, no trailing zeros or point (12, 12.34, 130.813).
juce::String shortestForm (double value)
{
    return juce::String (value);
}

juce::String signIf (bool positive)
{
    return positive ? juce::String ("+") : juce::String();
}

juce::String percentWithWord (float x, const char* word, const char* suffix = " %")
{
    // Example: 0.37 shows "37 %"; a value under 0.005 shows the word, which the matching reader
    // turns back into 0.
    if (x < 0.005f)
        return word;
    return integerOf (x * 100.0f) + suffix;
}

const char* const noteNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
} // namespace

//==============================================================================
juce::String percentText (float x, int)
{
    return integerOf (x * 100.0f) + " %";
}

juce::String percentOrOffText (float x, int)
{
    return percentWithWord (x, "off");
}

juce::String percentOrDryText (float x, int)
{
    return percentWithWord (x, "dry");
}

juce::String percentOrCleanText (float x, int)
{
    return percentWithWord (x, "clean");
}

juce::String pedalText (float x, int)
{
    // Only values at or under 0.001 show "off", which pedalFromText reads as 0.
    if (x <= 0.001f)
        return "off";
    return integerOf (x * 100.0f) + " %";
}

juce::String captureText (float x, int)
{
    return percentWithWord (x, "style", " % loop");
}

//==============================================================================
juce::String chokeText (float x, int)
{
    // "cut" and "ring" mark the two ends, which chokeFromText reads back as 1 and 0.
    if (x > 0.995f)
        return "cut";
    if (x < 0.005f)
        return "ring";
    return integerOf (x * 100.0f) + " %";
}

juce::String curveText (float x, int)
{
    if (x < 0.005f)
        return "exponential";
    // A value near 0.5 shows "straight", which curveFromText reads back as exactly 0.5.
    if (std::abs (x - 0.5f) < 0.005f)
        return "straight";
    if (x > 0.995f)
        return "held";
    return integerOf (x * 100.0f) + " %";
}

juce::String opensText (float x, int)
{
    // 0.5 is the style's own amount of open hats, shown as its 100 %.
    if (x < 0.005f)
        return "closed only";
    if (std::abs (x - 0.5f) < 0.005f)
        return "the style's";
    // Example: 0.25 shows "50 %", which opensFromText reads back as 0.25 through its 0.005 factor.
    return integerOf (x * 200.0f) + " %";
}

juce::String snareText (float x, int)
{
    // The lower half sets how many backbeat snares play, the upper half adds ghosts.
    if (x < 0.005f)
        return "off";
    // 0.5 itself still shows "100 %" of the backbeat; above it, 0.7 shows "ghosts 40 %". For this
    // reason snareFromText places "ghosts 0 %" just above 0.5.
    if (x <= 0.5f)
        return integerOf (x * 200.0f) + " %";
    return "ghosts " + integerOf ((x - 0.5f) * 200.0f) + " %";
}

juce::String clipCurveText (float x, int)
{
    // The word bands here are 0.05 wide, ten times those of the other word texts.
    if (x < 0.05f)
        return "soft";
    if (x > 0.95f)
        return "hard";
    return integerOf (x * 100.0f) + " % hard";
}

juce::String biteText (float x, int)
{
    // Rounding the magnitude first decides "as is", so -0.004 shows "as is" and not "0 % soft";
    // -0.3 shows "30 % soft".
    const int n = juce::roundToInt (std::abs (x) * 100.0f);
    if (n == 0)
        return "as is";
    return juce::String (n) + (x < 0.0f ? " % soft" : " % hard");
}

//==============================================================================
juce::String msText (float x, int)
{
    return integerOf (x) + " ms";
}

juce::String delayTimeText (float x, int)
{
    // Example: below 10 ms one decimal is kept ("7.5 ms"); above that, shortestForm drops trailing
    // zeros ("250 ms", "12.5 ms").
    return (x < 10.0f ? withDecimals (x, 1) : shortestForm (x)) + " ms";
}

juce::String reverbDecayText (float x, int)
{
    // Example: 0.45 shows "0.45 s" and 2.5 shows "2.5 s".
    return withDecimals (x, x < 1.0f ? 2 : 1) + " s";
}

juce::String swingText (float x, int)
{
    // 50.04 would round to "50.0 %", so it shows "straight", which swingFromText reads as 50.
    if (x < 50.05f)
        return "straight";
    return withDecimals (x, 1) + " %";
}

//==============================================================================
juce::String outputGainText (float x, int)
{
    if (isSilentLevel (x))
        return "-inf";
    return withDecimals (x, 1) + " dB";
}

juce::String sectionLevelText (float x, int)
{
    if (isSilentLevel (x))
        return "off";
    // The plus appears only above 0.05, so a tiny positive level shows "0.0 dB" and not "+0.0 dB".
    return signIf (x > 0.05f) + withDecimals (x, 1) + " dB";
}

juce::String signedDbText (float x, int)
{
    return signIf (x > 0.0f) + withDecimals (x, 1) + " dB";
}

juce::String dbText (float x, int)
{
    return withDecimals (x, 1) + " dB";
}

juce::String ceilingText (float x, int)
{
    return withDecimals (x, 1) + " dBFS";
}

//==============================================================================
juce::String frequencyText (float x, int)
{
    if (x >= 1000.0f)
    {
        const float kHz = x / 1000.0f;
        // Example: 12000 shows "12.0 kHz", 1500 shows "1.50 kHz", and 640 shows "640 Hz".
        return withDecimals (kHz, x >= 10000.0f ? 1 : 2) + " kHz";
    }
    return integerOf (x) + " Hz";
}

juce::String lowCutText (float x, int maximumLength)
{
    if (isLowCutOff (x))
        return "off";
    return frequencyText (x, maximumLength);
}

juce::String highCutText (float x, int maximumLength)
{
    if (isHighCutOff (x))
        return "off";
    return frequencyText (x, maximumLength);
}

juce::String delayToneText (float x, int)
{
    // The echo's tone knob sweeps its low-pass exponentially from 1.5 to 20 kHz.
    const double f = 1500.0 * std::pow (13.333333333333334, (double)x);
    if (f >= 1000.0)
        return withDecimals (f / 1000.0, 1) + " kHz";
    return juce::String (juce::roundToInt (f)) + " Hz";
}

juce::String qText (float x, int)
{
    // qFromText drops the leading "Q" when this text is typed back.
    return "Q " + withDecimals (x, 2);
}

//==============================================================================
juce::String sectionPitchText (float x, int)
{
    // Values that would show "0.0" or "-0.0" with one decimal show "0 st" instead; pitchText does
    // the same at two decimals.
    if (std::abs (x) < 0.05f)
        return "0 st";
    return signIf (x > 0.0f) + withDecimals (x, 1) + " st";
}

juce::String pitchText (float x, int)
{
    if (std::abs (x) < 0.005f)
        return "0 st";
    return signIf (x > 0.0f) + withDecimals (x, 2) + " st";
}

//==============================================================================
juce::String loopStartText (int v, int)
{
    // bar.beat.sixteenth, counted from 1 as musicians count.
    const int bar = v / 16 + 1;
    // Example: step 18 gives bar 2, beat 1, sixteenth 3, shown as "2.1.3".
    const int beat = (v % 16) / 4 + 1;
    const int sixteenth = v % 4 + 1;
    return juce::String (bar) + "." + juce::String (beat) + "." + juce::String (sixteenth);
}

juce::String loopEndText (int v, int maximumLength)
{
    // The end is the first step after the loop; 32 is past the pattern's last step.
    if (v >= 32)
        return "end";
    return loopStartText (v, maximumLength);
}

juce::String noteText (int v, int)
{
    // Example: note 45 gives 110 Hz, shown as "110", and note 43 gives about 97.999 Hz, shown as
    // "98.0".
    const double hz = 440.0 * std::pow (2.0, (v - 69) / 12.0);
    const juce::String frequency = hz < 100.0 ? withDecimals (hz, 1) : shortestForm (hz);
    // The blanks after the name are the whitespace that noteFromText requires when this whole text
    // is typed back.
    return noteName (v) + "  " + frequency + " Hz";
}

juce::String noteName (int v)
{
    // The double modulo keeps the pitch class in 0..11 even for negative notes. Example: note 69
    // gives class 9 and octave 3, "A3", and note 24 gives "C0".
    const int pitchClass = ((v % 12) + 12) % 12;
    const int octave = (v - pitchClass) / 12 - 2;
    return juce::String (noteNames[pitchClass]) + juce::String (octave);
}
} // namespace tw::core
