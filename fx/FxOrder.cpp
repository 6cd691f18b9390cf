/*
 * Converts an effect running order between its index array, a 32-bit word of 3-bit fields, and a
 * comma list of unit names. Each decoded result is checked by isValid and replaced with the
 * default order when it fails. unitNames fixes which name belongs to each index, so it must stay
 * in step with the index constants.
 */
#include "fx/FxOrder.h"

namespace
{
constexpr const char* unitNames[FxOrder::numUnits] = { "grit",     "smear", "reverb",  "eq",
                                                       "dynamics", "width", "clipper", "delay" };

constexpr int bitsPerPosition = 3;
constexpr std::uint32_t positionMask = 0x7u;

int unitForName (const juce::String& name) noexcept
{
    for (int unit = 0; unit < FxOrder::numUnits; ++unit)
        if (name == unitNames[unit])
            return unit;
    return -1;
}
} // namespace

const char* FxOrder::getUnitName (int unit) noexcept
{
    return (unit >= 0 && unit < numUnits) ? unitNames[unit] : "";
}

bool FxOrder::isValid (const FxOrder& order) noexcept
{
    unsigned seen = 0;
    for (auto unit : order.units)
    {
        // Tested as unsigned so that negative entries fail as well.
        const auto u = (std::uint32_t)unit;
        // One bit per unit marks those already seen; an index of 8 or more, or any repeat, fails.
        if (u >= (std::uint32_t)numUnits || (seen & (1u << u)) != 0)
            return false;
        seen |= 1u << u;
    }
    return true;
}

std::int32_t FxOrder::pack (const FxOrder& order) noexcept
{
    std::uint32_t word = 0;
    for (int position = 0; position < numUnits; ++position)
        word |= ((std::uint32_t)order.units[(size_t)position] & positionMask) << (bitsPerPosition * position);
    return (std::int32_t)word;
}

FxOrder FxOrder::unpack (std::int32_t word) noexcept
{
    const auto bits = (std::uint32_t)word;
    FxOrder order;
    for (int position = 0; position < numUnits; ++position)
        order.units[(size_t)position] = (std::int32_t) ((bits >> (bitsPerPosition * position)) & positionMask);
    return isValid (order) ? order : getDefault();
}

juce::String FxOrder::toText (const FxOrder& order)
{
    juce::String text;
    for (int position = 0; position < numUnits; ++position)
    {
        if (position > 0)
            text << ",";
        text << getUnitName (order.units[(size_t)position]);
    }
    return text;
}

FxOrder FxOrder::fromText (const juce::String& text)
{
    // Every comma separates two tokens, empty ones included; no quoting.
    juce::StringArray tokens;
    if (text.isNotEmpty())
    {
        int start = 0;
        for (;;)
        {
            // Splits at every comma; a trailing comma adds an empty last token.
            const int comma = text.indexOfChar (start, ',');
            if (comma < 0)
            {
                tokens.add (text.substring (start));
                break;
            }
            tokens.add (text.substring (start, comma));
            start = comma + 1;
        }
    }

    // Lists saved before the delay block existed hold seven names; the delay
    // joined just before the reverb. Comparison here is on untrimmed tokens.
    if (tokens.size() == numUnits - 1 && !tokens.contains ("delay", false))
    {
        const int reverbAt = tokens.indexOf ("reverb", false);
        if (reverbAt >= 0)
            tokens.insert (reverbAt, "delay");
        else
            tokens.add ("delay");
    }

    if (tokens.size() != numUnits)
        return getDefault();

    FxOrder order;
    for (int position = 0; position < numUnits; ++position)
        order.units[(size_t)position] = unitForName (tokens[position].trim());

    return isValid (order) ? order : getDefault();
}
