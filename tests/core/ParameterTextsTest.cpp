/*
 * Tests the functions that turn parameter values into display text, and the reader that turns
 * typed text back into a note number. Each float or int case pairs a function with its name, an
 * input value and the exact string it must return. Two value-parameterised suites run every case
 * with a maximum length of 0 and compare the whole string. A separate test passes small maximum
 * lengths to show that the text is never shortened. A loop test then checks noteFromText against
 * typed strings, expecting std::nullopt where no note should come back.
 */
#include "core/ParameterTexts.h"
#include "core/ParameterTextReaders.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace
{
using FloatText = juce::String (*) (float, int);
using IntText = juce::String (*) (int, int);

// One row of the float table, carrying everything a single parameterised test needs to call the
// function and report a failure.
struct FloatCase
{
    // The function's name as text, used only in failure output through PrintTo.
    const char* function;
    // The function under test, called with the value and the host's maximum length.
    FloatText text;
    float value;
    // The exact text wanted, compared character for character, spaces and signs included.
    const char* expected;
};

// One row of the int table, with the same layout as FloatCase but taking an int value.
struct IntCase
{
    const char* function;
    // Called with the int value and the host's maximum length, like the float texts.
    IntText text;
    int value;
    const char* expected;
};

// Lives in the same namespace as FloatCase, so GoogleTest finds it by argument-dependent lookup. A
// failing row is then named like "percentText (0.125)" rather than shown as raw bytes.
void PrintTo (const FloatCase& c, std::ostream* os)
{
    *os << c.function << " (" << c.value << ")";
}
// Names an int row the same way, for example "noteText (60)".
void PrintTo (const IntCase& c, std::ostream* os)
{
    *os << c.function << " (" << c.value << ")";
}

// Stringises fn with # and takes the function from tw::core by that same token. A row therefore
// cannot print one function's name while calling another.
#define TEXT_CASE(fn, value, expected)                                                                                 \
    FloatCase                                                                                                          \
    {                                                                                                                  \
#fn, tw::core::fn, value, expected                                                                             \
    }
// The int twin of TEXT_CASE: the same token gives both the name and the function.
#define INT_TEXT_CASE(fn, value, expected)                                                                             \
    IntCase                                                                                                            \
    {                                                                                                                  \
#fn, tw::core::fn, value, expected                                                                             \
    }

// Every expected text below is written out by hand from the formatting rules:
// a product formed in single precision and rounded half to even, fixed decimals,
// and the word borders compared in single precision.
const std::vector<FloatCase> floatCases = {
    // Percent family and the rounding rule.
    TEXT_CASE (percentText, 0.0f, "0 %"),
    TEXT_CASE (percentText, 0.125f, "12 %"), // 12.5 rounds to the even 12
    TEXT_CASE (percentText, 0.015f, "2 %"),  // 1.5 rounds to the even 2
    TEXT_CASE (percentText, 0.005f, "0 %"),  // 0.5 rounds to the even 0
    TEXT_CASE (percentText, 0.6f, "60 %"),
    TEXT_CASE (percentText, 1.1f, "110 %"), // the delay's feedback reaches 110 %
    TEXT_CASE (percentText, 2.0f, "200 %"), // widths reach 200 %
    TEXT_CASE (percentOrOffText, 0.0f, "off"),
    TEXT_CASE (percentOrOffText, 0.0049f, "off"),
    TEXT_CASE (percentOrOffText, 0.005f, "0 %"), // exactly the border: a number, not the word
    TEXT_CASE (percentOrOffText, 0.5f, "50 %"),
    TEXT_CASE (percentOrDryText, 0.0f, "dry"),
    TEXT_CASE (percentOrDryText, 0.005f, "0 %"),
    TEXT_CASE (percentOrDryText, 0.25f, "25 %"),
    TEXT_CASE (percentOrCleanText, 0.001f, "clean"),
    TEXT_CASE (percentOrCleanText, 1.0f, "100 %"),
    TEXT_CASE (pedalText, 0.0f, "off"),
    TEXT_CASE (pedalText, 0.001f, "off"),
    TEXT_CASE (pedalText, 0.002f, "0 %"),
    TEXT_CASE (pedalText, 0.5f, "50 %"),
    TEXT_CASE (captureText, 0.004f, "style"),
    TEXT_CASE (captureText, 0.005f, "0 % loop"),
    TEXT_CASE (captureText, 0.3f, "30 % loop"),

    // Three-way texts.
    TEXT_CASE (chokeText, 1.0f, "cut"),
    TEXT_CASE (chokeText, 0.996f, "cut"),
    TEXT_CASE (chokeText, 0.995f, "100 %"), // not above 0.995; 99.5 rounds to the even 100
    TEXT_CASE (chokeText, 0.5f, "50 %"),
    TEXT_CASE (chokeText, 0.004f, "ring"),
    TEXT_CASE (chokeText, 0.0f, "ring"),
    TEXT_CASE (curveText, 0.0f, "exponential"),
    TEXT_CASE (curveText, 0.25f, "25 %"),
    TEXT_CASE (curveText, 0.496f, "straight"),
    TEXT_CASE (curveText, 0.5f, "straight"),
    TEXT_CASE (curveText, 0.494f, "49 %"),
    TEXT_CASE (curveText, 0.99f, "99 %"),
    TEXT_CASE (curveText, 1.0f, "held"),
    TEXT_CASE (opensText, 0.0f, "closed only"),
    TEXT_CASE (opensText, 0.25f, "50 %"),
    TEXT_CASE (opensText, 0.5f, "the style's"),
    TEXT_CASE (opensText, 0.75f, "150 %"),
    TEXT_CASE (opensText, 1.0f, "200 %"),
    TEXT_CASE (snareText, 0.0f, "off"),
    TEXT_CASE (snareText, 0.005f, "1 %"),
    TEXT_CASE (snareText, 0.25f, "50 %"),
    TEXT_CASE (snareText, 0.5f, "100 %"),
    TEXT_CASE (snareText, 0.501f, "ghosts 0 %"),
    TEXT_CASE (snareText, 0.75f, "ghosts 50 %"),
    TEXT_CASE (snareText, 1.0f, "ghosts 100 %"),
    TEXT_CASE (clipCurveText, 0.04f, "soft"),
    TEXT_CASE (clipCurveText, 0.05f, "5 % hard"),
    TEXT_CASE (clipCurveText, 0.3f, "30 % hard"),
    TEXT_CASE (clipCurveText, 0.96f, "hard"),
    TEXT_CASE (biteText, -1.0f, "100 % soft"),
    TEXT_CASE (biteText, -0.006f, "1 % soft"),
    TEXT_CASE (biteText, -0.004f, "as is"),
    TEXT_CASE (biteText, 0.0f, "as is"),
    TEXT_CASE (biteText, 0.5f, "50 % hard"),
    TEXT_CASE (biteText, 1.0f, "100 % hard"),

    // Times.
    TEXT_CASE (msText, 45.0f, "45 ms"),
    TEXT_CASE (msText, 12.5f, "12 ms"),
    TEXT_CASE (msText, 13.5f, "14 ms"),
    TEXT_CASE (msText, 2000.0f, "2000 ms"),
    TEXT_CASE (delayTimeText, 2.5f, "2.5 ms"),
    TEXT_CASE (delayTimeText, 9.95f, "9.9 ms"), // its float lies just below 9.95
    TEXT_CASE (delayTimeText, 10.0f, "10 ms"),
    TEXT_CASE (delayTimeText, 12.34f, "12.34 ms"),
    TEXT_CASE (delayTimeText, 250.0f, "250 ms"),
    TEXT_CASE (delayTimeText, 1234.5678f, "1234.57 ms"),
    TEXT_CASE (reverbDecayText, 0.35f, "0.35 s"),
    TEXT_CASE (reverbDecayText, 0.1f, "0.10 s"),
    TEXT_CASE (reverbDecayText, 1.0f, "1.0 s"),
    TEXT_CASE (reverbDecayText, 1.2f, "1.2 s"),
    TEXT_CASE (reverbDecayText, 8.0f, "8.0 s"),
    TEXT_CASE (swingText, 50.0f, "straight"),
    TEXT_CASE (swingText, 50.1f, "50.1 %"),
    TEXT_CASE (swingText, 57.5f, "57.5 %"),
    TEXT_CASE (swingText, 75.0f, "75.0 %"),

    // Levels.
    TEXT_CASE (outputGainText, -60.0f, "-inf"),
    TEXT_CASE (outputGainText, -59.9f, "-inf"),
    TEXT_CASE (outputGainText, -59.8f, "-59.8 dB"),
    TEXT_CASE (outputGainText, 0.0f, "0.0 dB"),
    TEXT_CASE (outputGainText, 6.0f, "6.0 dB"), // no plus sign
    TEXT_CASE (sectionLevelText, -60.0f, "off"),
    TEXT_CASE (sectionLevelText, -59.9f, "off"),
    TEXT_CASE (sectionLevelText, -59.8f, "-59.8 dB"),
    TEXT_CASE (sectionLevelText, -6.0f, "-6.0 dB"),
    TEXT_CASE (sectionLevelText, -0.04f, "-0.0 dB"),
    TEXT_CASE (sectionLevelText, 0.0f, "0.0 dB"),
    TEXT_CASE (sectionLevelText, 0.05f, "0.1 dB"), // the sign starts above 0.05
    TEXT_CASE (sectionLevelText, 0.1f, "+0.1 dB"),
    TEXT_CASE (sectionLevelText, 1.5f, "+1.5 dB"),
    TEXT_CASE (signedDbText, -18.0f, "-18.0 dB"),
    TEXT_CASE (signedDbText, 0.0f, "0.0 dB"),
    TEXT_CASE (signedDbText, 3.0f, "+3.0 dB"),
    TEXT_CASE (dbText, 6.0f, "6.0 dB"),
    TEXT_CASE (dbText, 12.0f, "12.0 dB"),
    TEXT_CASE (ceilingText, -0.1f, "-0.1 dBFS"),
    TEXT_CASE (ceilingText, -12.0f, "-12.0 dBFS"),

    // Frequencies and Q.
    TEXT_CASE (frequencyText, 20.0f, "20 Hz"),
    TEXT_CASE (frequencyText, 640.0f, "640 Hz"),
    TEXT_CASE (frequencyText, 999.6f, "1000 Hz"), // the unit changes only from 1000
    TEXT_CASE (frequencyText, 1000.0f, "1.00 kHz"),
    TEXT_CASE (frequencyText, 1250.0f, "1.25 kHz"),
    TEXT_CASE (frequencyText, 12500.0f, "12.5 kHz"),
    TEXT_CASE (frequencyText, 20000.0f, "20.0 kHz"),
    TEXT_CASE (lowCutText, 20.0f, "off"),
    TEXT_CASE (lowCutText, 20.49f, "off"),
    TEXT_CASE (lowCutText, 20.5f, "20 Hz"), // 20.5 rounds to the even 20
    TEXT_CASE (lowCutText, 150.0f, "150 Hz"),
    TEXT_CASE (lowCutText, 2000.0f, "2.00 kHz"),
    TEXT_CASE (highCutText, 20000.0f, "off"),
    TEXT_CASE (highCutText, 19999.5f, "off"),
    TEXT_CASE (highCutText, 19999.0f, "20.0 kHz"),
    TEXT_CASE (highCutText, 6000.0f, "6.00 kHz"),
    TEXT_CASE (highCutText, 1000.0f, "1.00 kHz"),
    TEXT_CASE (delayToneText, 0.0f, "1.5 kHz"),
    TEXT_CASE (delayToneText, 0.25f, "2.9 kHz"), // 1500 x 13.33^0.25 = 2866.3 Hz
    TEXT_CASE (delayToneText, 0.5f, "5.5 kHz"),  // 5477.2 Hz
    TEXT_CASE (delayToneText, 0.7f, "9.2 kHz"),  // 9194.9 Hz
    TEXT_CASE (delayToneText, 1.0f, "20.0 kHz"),
    TEXT_CASE (qText, 0.7071f, "Q 0.71"),
    TEXT_CASE (qText, 1.0f, "Q 1.00"),
    TEXT_CASE (qText, 10.0f, "Q 10.00"),

    // Pitch.
    TEXT_CASE (sectionPitchText, 0.0f, "0 st"),
    TEXT_CASE (sectionPitchText, 0.04f, "0 st"),
    TEXT_CASE (sectionPitchText, -0.04f, "0 st"),
    TEXT_CASE (sectionPitchText, 0.05f, "+0.1 st"), // not below 0.05; its float lies above 0.05
    TEXT_CASE (sectionPitchText, 1.5f, "+1.5 st"),
    TEXT_CASE (sectionPitchText, -12.0f, "-12.0 st"),
    TEXT_CASE (pitchText, 0.0f, "0 st"),
    TEXT_CASE (pitchText, 0.004f, "0 st"),
    TEXT_CASE (pitchText, -0.25f, "-0.25 st"),
    TEXT_CASE (pitchText, 0.25f, "+0.25 st"),
    TEXT_CASE (pitchText, 48.0f, "+48.00 st"),
};

// Loop positions count from 1 as bar.beat.step with 16 steps to a bar, so 5 gives 1.2.2 (bar 1,
// beat 5/4+1, step 5%4+1). The loop end at 32 reads "end". Note texts put C3 at 60, followed by
// the pitch in Hz.
const std::vector<IntCase> intCases = {
    INT_TEXT_CASE (loopStartText, 0, "1.1.1"),       INT_TEXT_CASE (loopStartText, 5, "1.2.2"),
    INT_TEXT_CASE (loopStartText, 16, "2.1.1"),      INT_TEXT_CASE (loopStartText, 31, "2.4.4"),
    INT_TEXT_CASE (loopEndText, 1, "1.1.2"),         INT_TEXT_CASE (loopEndText, 31, "2.4.4"),
    INT_TEXT_CASE (loopEndText, 32, "end"),          INT_TEXT_CASE (noteText, 24, "C0  32.7 Hz"),
    INT_TEXT_CASE (noteText, 36, "C1  65.4 Hz"),     INT_TEXT_CASE (noteText, 45, "A1  110 Hz"),
    INT_TEXT_CASE (noteText, 57, "A2  220 Hz"),      INT_TEXT_CASE (noteText, 60, "C3  261.626 Hz"),
    INT_TEXT_CASE (noteText, 61, "C#3  277.183 Hz"), INT_TEXT_CASE (noteText, 96, "C6  2093 Hz"),
};

// Empty fixture; TestWithParam supplies GetParam, which hands each test one row of floatCases.
class FloatTexts : public ::testing::TestWithParam<FloatCase>
{
};
// The same empty fixture for intCases rows.
class IntTexts : public ::testing::TestWithParam<IntCase>
{
};

TEST_P (FloatTexts, ShowsTheExpectedText)
{
    // Refers to the row held by the suite rather than copying it for each test.
    const auto& c = GetParam();
    // Converting to std::string makes EXPECT_EQ compare the text's content against the const
    // char*, not two pointers. The 0 passed as maximum length does not matter, as the test below
    // shows.
    EXPECT_EQ (c.text (c.value, 0).toStdString(), c.expected);
}

TEST_P (IntTexts, ShowsTheExpectedText)
{
    // Gets the int row this instance runs.
    const auto& c = GetParam();
    // Compares the full text as in the float suite, again with a maximum length of 0.
    EXPECT_EQ (c.text (c.value, 0).toStdString(), c.expected);
}

// Every row becomes its own test, numbered by its place in floatCases and labelled through
// PrintTo.
INSTANTIATE_TEST_SUITE_P (ParameterTexts, FloatTexts, ::testing::ValuesIn (floatCases));
// Does the same for intCases, giving each int row its own numbered test.
INSTANTIATE_TEST_SUITE_P (ParameterTexts, IntTexts, ::testing::ValuesIn (intCases));

// Each limit passed here is shorter than the text expected, yet the whole text must come back.
TEST (ParameterTexts, IgnoreTheHostsMaximumLength)
{
    // A limit of 3 against the 10 characters of "A1  110 Hz".
    EXPECT_EQ (tw::core::noteText (45, 3).toStdString(), "A1  110 Hz");
    // A limit of 2 against the 11 characters of "exponential".
    EXPECT_EQ (tw::core::curveText (0.0f, 2).toStdString(), "exponential");
    // A limit of 1 against the 8 characters of "1.25 kHz".
    EXPECT_EQ (tw::core::frequencyText (1250.0f, 1).toStdString(), "1.25 kHz");
}

// One typed text and the note number noteFromText must give for it.
struct ParseCase
{
    // The raw text, including any leading or trailing spaces.
    const char* typed;
    std::optional<int> expected; // nothing: the text names no note
};

TEST (NoteFromText, ReadsNoteNamesFrequenciesAndNoteNumbers)
{
    // Numbers are returned as typed even outside the note range ("10" gives 10), and an overlong
    // number comes back capped at 1000000. Trailing junk, words, "C7", "B-1" and "0 Hz" all give
    // nothing.
    const ParseCase cases[] = {
        { "a1", 45 },
        { "A1", 45 },
        { " A2 ", 57 },
        { "a2", 57 },
        { "d3", 62 },
        { "c#3", 61 },
        { "C0", 24 },
        { "c6", 96 },
        { "60", 60 },
        { "10", 10 }, // the parameter clamps it
        { "+7", 7 },
        { "A1  110 Hz", 45 }, // the full shown text reads back
        { "C3  261.626 Hz", 60 },
        { "110 Hz", 45 }, // a frequency gives its nearest note
        { "0.44 kHz", 69 },
        { "  -5x", std::nullopt },
        { "", std::nullopt },
        { "off", std::nullopt },
        { "C7", std::nullopt }, // above the named notes
        { "B-1", std::nullopt },
        { "A1x", std::nullopt },
        { "0 Hz", std::nullopt },
        { "99999999999999999999", 1000000 }, // stays a number far beyond any note
    };
    // A plain loop does not label its cases, so each failure carries the typed text that caused
    // it.
    for (const auto& c : cases)
        EXPECT_EQ (tw::core::noteFromText (c.typed), c.expected) << "typed \"" << c.typed << "\"";
}
} // namespace
