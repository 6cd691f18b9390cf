#pragma once

#include <juce_core/juce_core.h>

// The texts every host parameter shows for its value (ParameterTextReaders.h
// reads them back). Each float text takes the value in the parameter's own
// units and the host's maximum length, which is ignored: a cut-off unit or word
// would mislead more than a long text does.
//
// The word borders are compared in single precision, the precision the host
// hands us, and they are the same borders the engine uses for the sound
// (silence at -59.9 dB, cuts off below 20.5 Hz / above 19999 Hz), so that what
// a text says and what is heard always agree.

namespace tw::core
{
// Percentages of a 0..1 amount, optionally with a word at the bottom.
juce::String percentText (float x, int maximumLength);
juce::String percentOrOffText (float x, int maximumLength);
juce::String percentOrDryText (float x, int maximumLength);
juce::String percentOrCleanText (float x, int maximumLength);
juce::String pedalText (float x, int maximumLength);
juce::String captureText (float x, int maximumLength);

// Words at one or both ends, a percentage between.
juce::String chokeText (float x, int maximumLength);
juce::String curveText (float x, int maximumLength);
juce::String opensText (float x, int maximumLength);
juce::String snareText (float x, int maximumLength);
juce::String clipCurveText (float x, int maximumLength);
juce::String biteText (float x, int maximumLength);

// Times.
juce::String msText (float x, int maximumLength);
juce::String delayTimeText (float x, int maximumLength);
juce::String reverbDecayText (float x, int maximumLength);
juce::String swingText (float x, int maximumLength);

// Levels.
juce::String outputGainText (float x, int maximumLength);
juce::String sectionLevelText (float x, int maximumLength);
juce::String signedDbText (float x, int maximumLength);
juce::String dbText (float x, int maximumLength);
juce::String ceilingText (float x, int maximumLength);

// Frequencies and Q.
juce::String frequencyText (float x, int maximumLength);
juce::String lowCutText (float x, int maximumLength);
juce::String highCutText (float x, int maximumLength);
juce::String delayToneText (float x, int maximumLength);
juce::String qText (float x, int maximumLength);

// Pitch.
juce::String sectionPitchText (float x, int maximumLength);
juce::String pitchText (float x, int maximumLength);

// Step positions of the two-bar pattern (integer parameters).
juce::String loopStartText (int v, int maximumLength);
juce::String loopEndText (int v, int maximumLength);

// MIDI notes (the integer parameter "rateNote").
juce::String noteText (int v, int maximumLength);

/** A note's name and octave as noteText begins, middle C (note 60) being C3. */
juce::String noteName (int note);
} // namespace tw::core
