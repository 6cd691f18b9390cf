#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Typed text back to a value: one reader for each kind of value text of
// ParameterTexts.h, so that whatever a parameter shows, typed back into a knob
// or a host's field, lands where it was shown ("37 %" gives 0.37, "-inf" the
// bottom of a level). Each reader takes what the text says: the text's own
// words, or a number, bare or with the text's unit (or a related one: "1.2 s"
// on a time in ms, "12 kHz" on a frequency). A bare number counts in the unit
// the text shows ("37" on a percentage is 37 %). Case and blanks do not
// matter, and a decimal comma reads as a point.
//
// Each returns the value in the parameter's own units, which the parameter
// then clamps to its range, or nothing when the text is none of these: a
// parameter keeps its value for such a text.

namespace tw::core
{
using ReadValue = std::optional<float>;

// Percentages of an amount ("37 %", "37"), with the word of each text.
ReadValue percentFromText (const juce::String& text);
ReadValue percentOrOffFromText (const juce::String& text);   // and "off"
ReadValue percentOrDryFromText (const juce::String& text);   // and "dry"
ReadValue percentOrCleanFromText (const juce::String& text); // and "clean"
ReadValue pedalFromText (const juce::String& text);          // and "off"
ReadValue captureFromText (const juce::String& text);        // "style", "40 % loop"

// Words at the ends, percentages between.
ReadValue chokeFromText (const juce::String& text);     // "ring", "cut"
ReadValue curveFromText (const juce::String& text);     // "exponential", "straight", "held"
ReadValue opensFromText (const juce::String& text);     // "closed only", "the style's", 0..200 %
ReadValue snareFromText (const juce::String& text);     // "off", 1..100 %, "ghosts 40 %"
ReadValue clipCurveFromText (const juce::String& text); // "soft", "hard", "40 % hard"
ReadValue biteFromText (const juce::String& text);      // "as is", "30 % soft", "30 % hard"

// Times and swing.
ReadValue msFromText (const juce::String& text);      // "250 ms", "1.2 s"
ReadValue secondsFromText (const juce::String& text); // "1.2 s", "350 ms"
ReadValue swingFromText (const juce::String& text);   // "straight", "57.5 %"

// Levels.
ReadValue outputGainFromText (const juce::String& text);   // "-inf", "-6 dB"
ReadValue sectionLevelFromText (const juce::String& text); // "off", "+1.5 dB"
ReadValue dbFromText (const juce::String& text);           // "-6 dB", "+3.0 dB"
ReadValue ceilingFromText (const juce::String& text);      // "-0.1 dBFS"

// Frequencies and Q.
ReadValue frequencyFromText (const juce::String& text); // "640 Hz", "12 kHz", "12k"
ReadValue lowCutFromText (const juce::String& text);    // and "off"
ReadValue highCutFromText (const juce::String& text);   // and "off"
ReadValue delayToneFromText (const juce::String& text); // a frequency, as the 0..1 tone it is shown from
ReadValue qFromText (const juce::String& text);         // "Q 0.71", "0.71"

// Semitones ("+1.5 st", "-12").
ReadValue pitchFromText (const juce::String& text);

// Step positions of the two-bar pattern: bar.beat.sixteenth ("1.2.2" is step
// 5), or a bare step index; the loop end also reads "end" (32).
std::optional<int> loopStartFromText (const juce::String& text);
std::optional<int> loopEndFromText (const juce::String& text);

/** A typed note: a note name of notes 24..96 ("A1", "d3", any case), also at
    the start of the note's whole text ("A1  110 Hz"); a frequency ("110 Hz")
    gives its nearest note; a bare number is a note number. */
std::optional<int> noteFromText (const juce::String& text);

// The framework's own texts: switches ("On", "Off"; also yes/no, true/false,
// and a number, 0 being off) and choices (a choice's name, as its index).
ReadValue switchFromText (const juce::String& text);
ReadValue choiceFromText (const juce::StringArray& choices, const juce::String& text);
} // namespace tw::core
