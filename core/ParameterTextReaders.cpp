/*
 * Parses typed parameter text back into a value. It first squeezes the text to lower case without
 * blanks, then tries the text's exact words, and failing those, a leading number. The suffix after
 * that number must equal one of the allowed unit names exactly. Each public reader only picks its
 * words and its unit table, and the unit's factor turns the number into the parameter's own units,
 * so "37" and "37 %" both give 0.37. Many readers invert a formatter in ParameterTexts.cpp and
 * must keep its scales and words. Anything unmatched gives an empty optional.
 */
#include "core/ParameterTextReaders.h"

#include "core/ParameterTexts.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace tw::core
{
namespace
{
constexpr float silentLevel = -60.0f;  // the bottom of every level range
constexpr float lowestCut = 20.0f;     // a low cut there is off
constexpr float highestCut = 20000.0f; // a high cut there is off
// 24..96 is the range noteFromText searches by name; with noteName's numbering this runs from C0
// to C6.
constexpr int lowestNamedNote = 24;
constexpr int highestNamedNote = 96;

/** Lower case without blanks, so "40 % Loop" and "40%loop" read alike. */
juce::String squeezed (const juce::String& text)
{
    // Reads character by character so that every whitespace character isWhitespace accepts is
    // dropped, not only spaces.
    juce::String result;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (!juce::CharacterFunctions::isWhitespace (*p))
            result += juce::CharacterFunctions::toLowerCase (*p);
    return result;
}

struct Number
{
    double value;
    juce::String unit; // what follows the number
};

/** A number at the start of a squeezed text: an optional sign, digits and a
    decimal point or comma; at least one digit. Read without the locale, as a
    host may run under one that writes a comma. */
std::optional<Number> leadingNumber (const juce::String& s)
{
    juce::String digits;
    int i = 0, count = 0;
    const int n = s.length();
    // A lone sign still fails below, since count only counts digits.
    if (i < n && (s[i] == '+' || s[i] == '-'))
        digits += s[i++];
    auto takeDigits = [&]
    {
        for (; i < n && juce::CharacterFunctions::isDigit (s[i]); ++i, ++count)
            digits += s[i];
    };
    takeDigits();
    // Only one separator is taken: "1.5.2" reads as 1.5 with the unit ".2", which no unit table
    // lists.
    if (i < n && (s[i] == '.' || s[i] == ','))
    {
        digits += '.';
        ++i;
        takeDigits();
    }
    // Example: ".5" has one digit and reads 0.5; "-" or "%" alone has none and gives nothing.
    if (count == 0)
        return {};
    // The unit is everything after the last character consumed, so "12khz" gives 12 with the unit
    // "khz".
    return Number{ digits.getDoubleValue(), s.substring (i) };
}

/** A value as the parameter takes it: huge numbers stay finite, so that they
    land at the end of the range rather than nowhere. */
ReadValue asValue (double v)
{
    // NaN has no place in any range, so it gives nothing instead of being clamped.
    if (std::isnan (v))
        return {};
    // Clamping in double before the cast keeps the float finite: "1e40" would be infinity as a
    // float but lands at 1e30 here, which the parameter then clamps to its top.
    return (float)juce::jlimit (-1.0e30, 1.0e30, v);
}

struct Unit
{
    const char* name; // squeezed: "", "%", "khz"
    double factor;    // to the parameter's own units
};

ReadValue numberIn (const juce::String& s, std::initializer_list<Unit> units)
{
    if (const auto number = leadingNumber (s))
        for (const auto& unit : units)
            if (number->unit == unit.name)
                return asValue (number->value * unit.factor);
    return {};
}

// A bare number and a "%" number scale alike, so the sign is optional.
const std::initializer_list<Unit> percentUnits{ { "", 0.01 }, { "%", 0.01 } };
// Example: "50 %" gives 0.25 and "200" gives 1.0.
const std::initializer_list<Unit> doublePercentUnits{ { "", 0.005 }, { "%", 0.005 } }; // 0..1 shown as 0..200 %
const std::initializer_list<Unit> dbUnits{ { "", 1.0 }, { "db", 1.0 } };
// "k" lets the short form "12k" read as 12000 Hz.
const std::initializer_list<Unit> hzUnits{ { "", 1.0 }, { "hz", 1.0 }, { "khz", 1000.0 }, { "k", 1000.0 } };

struct Word
{
    const char* text; // squeezed: "closedonly"
    float value;
};

/** One of a text's words, or a number in one of its units. */
ReadValue wordOrNumber (const juce::String& text, std::initializer_list<Word> words, std::initializer_list<Unit> units)
{
    const auto s = squeezed (text);
    // Words are compared whole against the squeezed text, so every word in a table must itself be
    // squeezed ("closedonly", not "closed only").
    for (const auto& word : words)
        if (s == word.text)
            return word.value;
    return numberIn (s, units);
}

std::optional<int> asInteger (ReadValue v)
{
    if (!v)
        return {};
    // Clamping to ±1e6 first keeps roundToInt inside the int range for the 1e30-sized values that
    // asValue allows.
    return juce::roundToInt (juce::jlimit (-1.0e6f, 1.0e6f, *v));
}
} // namespace

//==============================================================================
ReadValue percentFromText (const juce::String& text)
{
    return wordOrNumber (text, {}, percentUnits);
}

ReadValue percentOrOffFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "off", 0.0f } }, percentUnits);
}

ReadValue percentOrDryFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "dry", 0.0f } }, percentUnits);
}

ReadValue percentOrCleanFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "clean", 0.0f } }, percentUnits);
}

ReadValue pedalFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "off", 0.0f } }, percentUnits);
}

ReadValue captureFromText (const juce::String& text)
{
    // "%loop" accepts the whole "40 % loop" that captureText shows, and "style" is its zero end.
    return wordOrNumber (text, { { "style", 0.0f } }, { { "", 0.01 }, { "%", 0.01 }, { "%loop", 0.01 } });
}

//==============================================================================
ReadValue chokeFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "ring", 0.0f }, { "cut", 1.0f } }, percentUnits);
}

ReadValue curveFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "exponential", 0.0f }, { "straight", 0.5f }, { "held", 1.0f } }, percentUnits);
}

ReadValue opensFromText (const juce::String& text)
{
    // The style's own amount (0.5) is shown as its 100 %.
    return wordOrNumber (text, { { "closedonly", 0.0f }, { "thestyle's", 0.5f }, { "thestyles", 0.5f } },
                         doublePercentUnits);
}

ReadValue snareFromText (const juce::String& text)
{
    // The lower half shows the backbeat's 0..100 %, the upper half the ghosts'.
    const auto s = squeezed (text);
    if (s == "off")
        return 0.0f;
    // "ghosts" is tried before "ghost", because the shorter prefix first would leave "s40%", which
    // no unit matches. Example: "ghosts 40 %" gives 0.2 past one half, 0.7.
    for (const char* ghosts : { "ghosts", "ghost" })
        if (s.startsWith (ghosts))
        {
            const auto amount = numberIn (s.substring ((int)std::strlen (ghosts)), doublePercentUnits);
            if (!amount)
                return {};
            // "ghosts 0 %" lies just above one half, where the ghosts begin.
            return juce::jmax (0.5f + *amount, std::nextafter (0.5f, 1.0f));
        }
    // Without the ghost prefix a number is on the backbeat half: "60 %" gives 0.3.
    return numberIn (s, doublePercentUnits);
}

ReadValue clipCurveFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "soft", 0.0f }, { "hard", 1.0f } },
                         { { "", 0.01 }, { "%", 0.01 }, { "%hard", 0.01 } });
}

ReadValue biteFromText (const juce::String& text)
{
    const auto s = squeezed (text);
    if (s == "asis")
        return 0.0f;
    const auto number = leadingNumber (s);
    if (!number)
        return {};
    // Example: "30 % soft" gives -0.3 and "-30 % hard" gives +0.3, because the word sets the sign
    // and abs drops the typed one; a bare or "%" number keeps its own sign.
    const double amount = number->value / 100.0;
    if (number->unit.isEmpty() || number->unit == "%")
        return asValue (amount);
    if (number->unit == "%soft" || number->unit == "soft")
        return asValue (-std::abs (amount));
    if (number->unit == "%hard" || number->unit == "hard")
        return asValue (std::abs (amount));
    return {};
}

//==============================================================================
ReadValue msFromText (const juce::String& text)
{
    // "1.2 s" gives 1200 ms here; secondsFromText scales the other way.
    return wordOrNumber (text, {}, { { "", 1.0 }, { "ms", 1.0 }, { "s", 1000.0 } });
}

ReadValue secondsFromText (const juce::String& text)
{
    return wordOrNumber (text, {}, { { "", 1.0 }, { "s", 1.0 }, { "ms", 0.001 } });
}

ReadValue swingFromText (const juce::String& text)
{
    // "straight" is 50, the value below which swingText shows that word.
    return wordOrNumber (text, { { "straight", 50.0f } }, { { "", 1.0 }, { "%", 1.0 } });
}

//==============================================================================
ReadValue outputGainFromText (const juce::String& text)
{
    // "-inf" is tried as a word first, since leadingNumber would take the "-" and then find no
    // digits.
    return wordOrNumber (text, { { "-inf", silentLevel } }, dbUnits);
}

ReadValue sectionLevelFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "off", silentLevel } }, dbUnits);
}

ReadValue dbFromText (const juce::String& text)
{
    return wordOrNumber (text, {}, dbUnits);
}

ReadValue ceilingFromText (const juce::String& text)
{
    return wordOrNumber (text, {}, { { "", 1.0 }, { "db", 1.0 }, { "dbfs", 1.0 } });
}

//==============================================================================
ReadValue frequencyFromText (const juce::String& text)
{
    return wordOrNumber (text, {}, hzUnits);
}

ReadValue lowCutFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "off", lowestCut } }, hzUnits);
}

ReadValue highCutFromText (const juce::String& text)
{
    return wordOrNumber (text, { { "off", highestCut } }, hzUnits);
}

ReadValue delayToneFromText (const juce::String& text)
{
    // The inverse of the tone's sweep, 1500 Hz x 13.33 to the power of the tone.
    const auto hz = frequencyFromText (text);
    if (!hz)
        return {};
    // Clamping to the sweep's ends keeps the result in 0..1. Example: "6 kHz" gives log 4 / log
    // 13.33, about 0.535, and "500 Hz" gives 0.
    const double f = juce::jlimit (1500.0, 20000.0, (double)*hz);
    return asValue (std::log (f / 1500.0) / std::log (13.333333333333334));
}

ReadValue qFromText (const juce::String& text)
{
    auto s = squeezed (text);
    // Only one leading "q" is dropped, and a bare number must follow, so "Q 0.71" and "0.71" both
    // give 0.71.
    if (s.startsWith ("q"))
        s = s.substring (1);
    return numberIn (s, { { "", 1.0 } });
}

//==============================================================================
ReadValue pitchFromText (const juce::String& text)
{
    return wordOrNumber (text, {}, { { "", 1.0 }, { "st", 1.0 } });
}

//==============================================================================
std::optional<int> loopStartFromText (const juce::String& text)
{
    // One part means a bare step index; the dotted form is split on the trimmed text, and each
    // part is trimmed below.
    const auto parts = juce::StringArray::fromTokens (text.trim(), ".", {});
    if (parts.size() == 1)
    {
        const auto number = leadingNumber (squeezed (text));
        // Any suffix rejects the index, so "5 st" gives nothing and "5" gives step 5.
        if (!number || number->unit.isNotEmpty())
            return {};
        return asInteger (asValue (number->value));
    }
    if (parts.size() != 3)
        return {};

    int counted[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        const auto part = parts[i].trim();
        // At most three digits keeps getIntValue small, and a sign or a letter in any part rejects
        // the whole text.
        if (part.isEmpty() || !part.containsOnly ("0123456789") || part.length() > 3)
            return {};
        counted[i] = part.getIntValue();
    }
    const int bar = counted[0], beat = counted[1], sixteenth = counted[2];
    // The beat and the sixteenth must lie in 1..4, as loopStartText counts them; the bar only has
    // to be at least 1.
    if (bar < 1 || beat < 1 || beat > 4 || sixteenth < 1 || sixteenth > 4)
        return {};
    // Example: "2.1.3" gives 16 + 0 + 2 = 18.
    return (bar - 1) * 16 + (beat - 1) * 4 + (sixteenth - 1);
}

std::optional<int> loopEndFromText (const juce::String& text)
{
    // "end" is checked first, because neither of the step forms can read it.
    if (squeezed (text) == "end")
        return 32; // past the pattern's last step
    return loopStartFromText (text);
}

std::optional<int> noteFromText (const juce::String& text)
{
    const auto typed = text.trim();
    // A name matches only whole or when followed by whitespace, so "C1" does not take "C10", and
    // noteText's "A1  110 Hz" reads back as A1, note 45.
    for (int note = lowestNamedNote; note <= highestNamedNote; ++note)
    {
        const auto name = noteName (note);
        if (typed.equalsIgnoreCase (name) ||
            (typed.startsWithIgnoreCase (name) && juce::CharacterFunctions::isWhitespace (typed[name.length()])))
            return note;
    }

    const auto number = leadingNumber (squeezed (text));
    if (!number)
        return {};
    if (number->unit.isEmpty())
        return asInteger (asValue (number->value));

    // Only "hz" and "khz" count as frequencies. Any other suffix gives zero, which the next test
    // rejects along with negative and NaN frequencies.
    const double hz = number->value * (number->unit == "hz" ? 1.0 : number->unit == "khz" ? 1000.0 : 0.0);
    if (!(hz > 0.0))
        return {};
    // The nearest equal-tempered note, with 440 Hz at note 69: "110 Hz" gives 69 + 12 × log2
    // (0.25) = 45.
    return asInteger (asValue (69.0 + 12.0 * std::log2 (hz / 440.0)));
}

//==============================================================================
ReadValue switchFromText (const juce::String& text)
{
    const auto s = squeezed (text);
    for (const char* on : { "on", "yes", "true" })
        if (s == on)
            return 1.0f;
    for (const char* off : { "off", "no", "false" })
        if (s == off)
            return 0.0f;
    const auto number = numberIn (s, { { "", 1.0 } });
    if (!number)
        return {};
    // Any nonzero number means on, so "0.5" and "-1" both switch on.
    return *number != 0.0f ? 1.0f : 0.0f;
}

ReadValue choiceFromText (const juce::StringArray& choices, const juce::String& text)
{
    // Matches a whole choice name, ignoring case, after trimming; unlike the other readers, blanks
    // inside the name are kept.
    const int index = choices.indexOf (text.trim(), true);
    if (index < 0)
        return {};
    return (float)index;
}
} // namespace tw::core
