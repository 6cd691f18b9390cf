/*
 * Writes and reads the preset XML text. presetToXml emits one Param child per stored value, each
 * through formatPresetValue. parsePreset walks the reverse path: it matches the root tag, maps the
 * kind attribute back through findKindForKey and reads each value with readPresetValue. It refuses
 * the whole preset on the first bad number or out-of-range value. formatRangeBorder only shapes
 * the range borders quoted in those refusals.
 */
#include "core/presets/PresetXml.h"
#include "common/UntrustedXml.h"

#include "core/presets/ParameterAccess.h"
#include "core/presets/PresetKinds.h"

#include <charconv>
#include <cmath>

namespace tw::presets
{
namespace
{
constexpr const char* rootTag = "TickwrenPreset";
constexpr const char* paramTag = "Param";

// Range borders in messages: up to six significant digits, no exponent and
// no trailing zeros (0, 1, 20000, 0.5).
juce::String formatRangeBorder (float border)
{
    const auto value = static_cast<double> (border);
    if (value == 0.0 || !std::isfinite (value))
        return "0";

    // The digits before the point decide how many decimals keep six significant digits: 20000 has
    // 5, leaving 1 ("20000.0"); 0.5 has 0, leaving 6 ("0.500000"); tiny magnitudes are capped at
    // 12.
    const auto integerDigits = static_cast<int> (std::floor (std::log10 (std::abs (value)))) + 1;
    const auto decimals = juce::jlimit (0, 12, 6 - integerDigits);

    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, decimals);
    juce::String text (buffer, static_cast<size_t> (result.ptr - buffer));

    // Trailing zeros go, then a bare point, so "20000.0" becomes "20000" and "0.500000" becomes
    // "0.5".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    // A tiny negative border such as -1e-13 prints as "-0.000000000000" and trims to "-0".
    if (text == "-0")
        text = "0";
    return text;
}
} // namespace

juce::String formatPresetValue (float value)
{
    // to_chars ignores the process locale: a host that switched LC_NUMERIC to a
    // decimal comma must not make files that every reader then refuses.
    char buffer[400];
    const auto result =
        std::to_chars (buffer, buffer + sizeof (buffer), static_cast<double> (value), std::chars_format::fixed, 6);
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

bool readPresetValue (const juce::String& text, float& value)
{
    // The character screen comes first, so text such as "1,5" fails here instead of reaching the
    // numeric conversion.
    if (text.isEmpty() || !text.containsOnly ("0123456789.-+eE"))
        return false;
    return narrowToFiniteFloat (text.getDoubleValue(), value);
}

int findKindForKey (const juce::String& key)
{
    // The match is exact and case-sensitive, so "Groove" gives -1.
    for (int kind : { grooveKind, fxKind, everythingKind })
        if (key == getKindKey (kind))
            return kind;
    return -1;
}

bool isPresetRoot (const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase (rootTag);
}

bool isParamElement (const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase (paramTag);
}

juce::String presetToXml (const Preset& preset)
{
    juce::XmlElement root (rootTag);
    root.setAttribute ("version", "1");
    // A kind other than 0 or 1 is written as "everything".
    root.setAttribute ("kind", getKindKey (preset.kind));
    root.setAttribute ("name", preset.name);

    for (const auto& value : preset.values)
    {
        auto* param = root.createNewChildElement (paramTag);
        param->setAttribute ("id", value.id);
        param->setAttribute ("value", formatPresetValue (value.value));
    }

    return root.toString();
}

std::optional<Preset> parsePreset (const juce::String& xmlText, juce::AudioProcessorValueTreeState& parameters,
                                   juce::String& errorText)
{
    // Parsed from text with no input source, so a document cannot make the
    // parser read other files through external entities.
    const auto root = tw::core::parseUntrustedXml (xmlText);
    if (root == nullptr || !isPresetRoot (*root))
    {
        errorText = "not a Tickwren preset";
        return std::nullopt;
    }

    const auto kindText = root->getStringAttribute ("kind");
    const auto kind = findKindForKey (kindText);
    if (kind < 0)
    {
        errorText = "unknown kind \"" + kindText + "\"";
        return std::nullopt;
    }

    Preset preset;
    preset.kind = kind;
    // A missing name attribute leaves the name empty.
    preset.name = root->getStringAttribute ("name");

    for (const auto* param : root->getChildIterator())
    {
        // Children with other tags are skipped, not refused.
        if (!isParamElement (*param))
            continue;

        const auto id = param->getStringAttribute ("id");
        const auto valueText = param->getStringAttribute ("value").trim();

        float value = 0.0f;
        if (!readPresetValue (valueText, value))
        {
            errorText = id + ": \"" + valueText + "\" is not a number";
            return std::nullopt;
        }

        // Ids the parameters do not know stay: applying reports them.
        if (auto* parameter = parameters.getParameter (id))
        {
            const auto& range = parameter->getNormalisableRange();
            const auto number = static_cast<double> (value);
            // Values within 0.0001 outside the range still pass: with a 0..1 range, 1.00005 is
            // kept and 1.0002 refused.
            if (number < static_cast<double> (range.start) - 0.0001 ||
                number > static_cast<double> (range.end) + 0.0001)
            {
                errorText = id + ": " + valueText + " is outside " + formatRangeBorder (range.start) + " .. " +
                            formatRangeBorder (range.end);
                return std::nullopt;
            }
        }

        // Values keep document order, and a repeated id is stored once per occurrence.
        preset.values.push_back ({ id, value });
    }

    return preset;
}
} // namespace tw::presets
