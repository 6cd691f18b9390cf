#include "samples/EnvelopeCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
// Levels this close to 1 count as full level: the editor's drag arithmetic
// rarely lands exactly on 1.
constexpr float fullLevel = 0.9999f;

// Clamps to lo..hi and maps NaN to lo, so a garbage value never reaches the
// audio as NaN.
inline float clampOrLow (float v, float lo, float hi) noexcept
{
    if (!(v > lo))
        return lo;
    return v < hi ? v : hi;
}

// The record may come from anywhere (a copied struct, a bad state): never
// index past the arrays.
inline int usablePoints (std::int32_t count) noexcept
{
    return std::min<int> (count, EnvelopeCurve::maxPoints);
}

// Numbers in our own texts carry exactly four decimals. Rounding first keeps a
// tiny negative value from printing as "-0.0000".
juce::String fourDecimals (float value)
{
    auto rounded = std::round ((double)value * 10000.0) / 10000.0;
    if (rounded == 0.0)
        rounded = 0.0;
    return juce::String (rounded, 4);
}

// A lenient number: a piece that is no number reads as 0, and so does one that
// reads as NaN or infinity (treated as missing rather than trusted).
double readNumber (const juce::String& piece)
{
    const auto v = piece.getDoubleValue();
    return std::isfinite (v) ? v : 0.0;
}
} // namespace

float EnvelopeCurve::segmentValue (int segment, float fraction, float bendAmount) const noexcept
{
    const int i = std::clamp (segment, 0, maxPoints - 2);
    const float l0 = level[i];
    const float l1 = level[i + 1];
    const float b = (bendAmount == bendAmount) ? std::clamp (bendAmount, -1.0f, 1.0f) : 0.0f;
    const float t = clampOrLow (fraction, 0.0f, 1.0f);
    const float amount = std::abs (b);

    // Control point: slides from the segment's middle towards the corner of its
    // box on the side of the higher (b > 0) or lower (b < 0) level.
    const float mid = 0.5f * (l0 + l1);
    const float extreme = b > 0.0f ? std::max (l0, l1) : std::min (l0, l1);
    const float cy = mid + (extreme - mid) * amount;
    const float side = ((b > 0.0f) == (l0 >= l1)) ? 1.0f : 0.0f;
    const float cx = 0.5f + (side - 0.5f) * amount;

    // Invert the Bezier's x(u) = h u^2 + g u so that t is a position along the
    // segment, not the curve parameter.
    const float g = 2.0f * cx;
    const float h = 1.0f - g;
    float u;
    if (std::abs (h) < 1.0e-5f)
        u = g > 1.0e-6f ? t / g : t;
    else
        u = (std::sqrt (std::max (0.0f, 4.0f * h * t + g * g)) - g) / (2.0f * h);
    u = clampOrLow (u, 0.0f, 1.0f);

    const float w = 1.0f - u;
    return clampOrLow (w * w * l0 + 2.0f * u * w * cy + u * u * l1, 0.0f, 1.0f);
}

float EnvelopeCurve::valueAt (float position, int& cursor) const noexcept
{
    const int n = usablePoints (count);
    if (n < 2)
        return 1.0f;

    const float t = clampOrLow (position, 0.0f, 1.0f);
    const int lastSegment = n - 2;

    if (cursor < 0 || cursor > lastSegment || t < x[cursor])
        cursor = 0;
    while (cursor < lastSegment && t > x[cursor + 1])
        ++cursor;

    const int i = cursor;
    const float width = x[i + 1] - x[i];
    const float fraction = width > 0.0f ? (t - x[i]) / width : 1.0f;
    return segmentValue (i, fraction, bend[i]);
}

bool EnvelopeCurve::isFlat() const noexcept
{
    const int n = usablePoints (count);
    for (int i = 0; i < n; ++i)
        if (!(level[i] >= fullLevel))
            return false;
    return true;
}

juce::String EnvelopeCurve::toText() const
{
    juce::StringArray points;
    const int n = std::max (0, usablePoints (count));
    for (int i = 0; i < n; ++i)
        points.add (fourDecimals (x[i]) + " " + fourDecimals (level[i]) + " " + fourDecimals (bend[i]));
    return points.joinIntoString (";");
}

EnvelopeCurve EnvelopeCurve::fromText (const juce::String& text)
{
    const EnvelopeCurve fallback;
    const auto parts = juce::StringArray::fromTokens (text, ";", "");
    const int n = parts.size();
    if (n < 2 || n > maxPoints)
        return fallback;

    EnvelopeCurve curve;
    curve.count = n;
    for (int i = 0; i < n; ++i)
    {
        auto pieces = juce::StringArray::fromTokens (parts[i], " ", "");
        // Repeated or stray blanks are not numbers; they must not shift the
        // remaining numbers into the wrong fields.
        pieces.removeEmptyStrings (true);
        if (pieces.size() < 2)
            return fallback;

        float px;
        if (i == 0)
            px = 0.0f;
        else if (i == n - 1)
            px = 1.0f;
        else
            px = (float)std::max ((double)curve.x[i - 1], std::min (readNumber (pieces[0]), 1.0));

        curve.x[i] = px;
        curve.level[i] = (float)std::clamp (readNumber (pieces[1]), 0.0, 1.0);
        curve.bend[i] = pieces.size() >= 3 ? (float)std::clamp (readNumber (pieces[2]), -1.0, 1.0) : 0.0f;
    }
    return curve;
}

EnvelopeCurve EnvelopeCurve::fromState (const juce::ValueTree& sampleTree)
{
    return fromText (sampleTree.getProperty (stateProperty).toString());
}

void EnvelopeCurve::toState (juce::ValueTree sampleTree) const
{
    const bool plainFullLevel = count == 2 && level[0] >= fullLevel && level[1] >= fullLevel;
    if (plainFullLevel)
    {
        // Such a curve reads back as the default; a stale text from an earlier
        // write must not survive into the tree.
        sampleTree.removeProperty (stateProperty, nullptr);
        return;
    }
    sampleTree.setProperty (stateProperty, toText(), nullptr);
}

bool EnvelopeCurve::operator== (const EnvelopeCurve& other) const noexcept
{
    if (count != other.count)
        return false;
    const int n = std::max (0, usablePoints (count));
    for (int i = 0; i < n; ++i)
        if (x[i] != other.x[i] || level[i] != other.level[i] || bend[i] != other.bend[i])
            return false;
    return true;
}
