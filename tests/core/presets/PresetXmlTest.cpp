/*
 * Tests the preset XML writer and reader. formatPresetValue writes six decimals. presetToXml
 * writes a declaration, a TickwrenPreset root with version, kind key and escaped name, then one
 * Param per value in order. readPresetValue accepts only finite text that fits in a float.
 * parsePreset checks the root, the kind and each value against the tree's range for that id,
 * returning an empty optional and setting an error message when it refuses. The last test writes
 * each kind and parses it back.
 */
#include "core/presets/PresetXml.h"

#include "PresetTestSupport.h"

namespace
{
using PresetXmlTest = PresetFixture;

// Builds a minimal preset document around the given Param elements. Kind and name are inserted
// without escaping, so callers pass only plain text.
juce::String presetText (const char* kind, const juce::String& params, const char* name = "n")
{
    // The version attribute is always "1" here, so these tests never vary it.
    return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TickwrenPreset version=\"1\" kind=\"") + kind +
           "\" name=\"" + name + "\">" + params + "</TickwrenPreset>";
}
} // namespace

// 1.0e-7 comes out as "0.000000": anything under half a millionth is lost in writing.
TEST (PresetXml, ValuesAreWrittenWithSixDecimals)
{
    struct Case
    {
        float value;
        const char* text;
    };
    for (const auto& c : { Case{ 3.0f, "3.000000" }, Case{ 0.62f, "0.620000" }, Case{ -0.3f, "-0.300000" },
                           Case{ 20000.0f, "20000.000000" }, Case{ 0.0f, "0.000000" }, Case{ 1.0e-7f, "0.000000" } })
        EXPECT_EQ (tw::presets::formatPresetValue (c.value), c.text) << c.value;
}

TEST (PresetXml, DocumentHasDeclarationRootAttributesAndParamsInOrder)
{
    tw::presets::Preset preset;
    // The ampersand and the quotes must come out as &amp; and &quot; inside the name attribute.
    preset.name = "Tom & \"Jerry\"";
    preset.kind = 1;
    preset.values = { { "width", 1.5f }, { "verbMix", 0.22f } };

    const auto text = tw::presets::presetToXml (preset);
    // The expected text fixes CRLF line ends, an empty line after the declaration and two-space
    // indenting of each Param.
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "\r\n"
                                  "<TickwrenPreset version=\"1\" kind=\"fx\" name=\"Tom &amp; &quot;Jerry&quot;\">\r\n"
                                  "  <Param id=\"width\" value=\"1.500000\"/>\r\n"
                                  "  <Param id=\"verbMix\" value=\"0.220000\"/>\r\n"
                                  "</TickwrenPreset>\r\n";
    EXPECT_EQ (text, expected);
}

// A number too large for a float is refused even when a double could hold it: 1e39 and -1e39 are
// past the float limit of about 3.4e38. A decimal comma ("0,5") is refused, and a leading "+" is
// accepted.
TEST (PresetXml, NonFiniteAndNonNumericTextsAreMissingValues)
{
    struct Case
    {
        const char* text;
        bool ok;
        float value;
    };
    for (const auto& c :
         { Case{ "0.5", true, 0.5f }, Case{ "-1e2", true, -100.0f }, Case{ "+3", true, 3.0f }, Case{ "0,5", false, 0 },
           Case{ "", false, 0 }, Case{ "abc", false, 0 }, Case{ "nan", false, 0 }, Case{ "1e999", false, 0 },
           Case{ "1e39", false, 0 }, Case{ "-1e39", false, 0 } })
    {
        // The output value is checked only when reading succeeds, so what a failed read leaves in
        // it is not fixed.
        float value = 0.0f;
        EXPECT_EQ (tw::presets::readPresetValue (c.text, value), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_FLOAT_EQ (value, c.value) << c.text;
        }
    }
}

// Each case pairs a bad document with the exact message. The kind key is matched by case ("Groove"
// fails). A blank or missing value reports as "" and is treated as not a number. Range messages
// give the parameter's own bounds in plain units, such as 20 .. 20000 for lowCut.
TEST_F (PresetXmlTest, ParseRefusesBadTextsWithTheirMessages)
{
    struct Case
    {
        const char* label;
        juce::String text;
        const char* error;
    };
    const std::vector<Case> cases = {
        { "not xml", "this is not xml", "not a Tickwren preset" },
        { "empty", "", "not a Tickwren preset" },
        { "foreign root", "<FxChain order=\"grit\"/>", "not a Tickwren preset" },
        { "unknown kind", presetText ("drums", {}), "unknown kind \"drums\"" },
        { "kind case", presetText ("Groove", {}), "unknown kind \"Groove\"" },
        { "decimal comma", presetText ("groove", "<Param id=\"density\" value=\"0,5\"/>"),
          "density: \"0,5\" is not a number" },
        { "empty value", presetText ("groove", "<Param id=\"density\" value=\"  \"/>"),
          "density: \"\" is not a number" },
        { "missing value", presetText ("groove", "<Param id=\"density\"/>"), "density: \"\" is not a number" },
        { "overflow", presetText ("groove", "<Param id=\"density\" value=\"1e999\"/>"),
          "density: \"1e999\" is not a number" },
        { "above range", presetText ("groove", "<Param id=\"density\" value=\"1.0002\"/>"),
          "density: 1.0002 is outside 0 .. 1" },
        { "below range", presetText ("fx", "<Param id=\"lowCut\" value=\"5\"/>"), "lowCut: 5 is outside 20 .. 20000" },
        { "fractional border", presetText ("fx", "<Param id=\"verbDecay\" value=\"9\"/>"),
          "verbDecay: 9 is outside 0.1 .. 8" },
        { "negative border", presetText ("groove", "<Param id=\"bite\" value=\"-2\"/>"),
          "bite: -2 is outside -1 .. 1" },
    };
    // parsePreset must both return no preset and set the error, so both are checked for every
    // case.
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE (tw::presets::parsePreset (c.text, *tree, error).has_value()) << c.label;
        EXPECT_EQ (error, c.error) << c.label;
    }
}

// The root tag is matched in any letter case, and extra attributes are ignored. Param is matched
// in any case too, while other tags such as Other are skipped whatever they hold. Ids the tree
// lacks (futureKnob) are kept without a range check. density at 1.00005 passes, with spaces around
// it, while 1.0002 fails above, so a small margin past the upper bound lies between those two.
TEST_F (PresetXmlTest, ParseAcceptsBordersUnknownIdsAndAnyTagCase)
{
    const auto text = juce::String ("<tickwrenpreset kind=\"everything\" name=\"Edge\" extra=\"x\">") +
                      "<Param id=\"density\" value=\" 1.00005 \"/>" + "<PARAM id=\"futureKnob\" value=\"1e5\"/>" +
                      "<Other id=\"width\" value=\"junk\"/>" + "<param id=\"swing\" value=\"55\"/>" +
                      "</tickwrenpreset>";
    juce::String error;
    const auto preset = tw::presets::parsePreset (text, *tree, error);
    ASSERT_TRUE (preset.has_value()) << error;
    EXPECT_EQ (preset->kind, 2);
    EXPECT_EQ (preset->name, "Edge");
    // A parsed preset carries no library details: it is not marked factory and has no file or
    // group.
    EXPECT_FALSE (preset->factory);
    EXPECT_TRUE (preset->file.isEmpty());
    EXPECT_TRUE (preset->group.isEmpty());
    // Three values, not four: the Other element is not read.
    ASSERT_EQ (preset->values.size(), 3u);
    EXPECT_EQ (preset->values[0].id, "density");
    EXPECT_FLOAT_EQ (preset->values[0].value, 1.00005f);
    EXPECT_EQ (preset->values[1].id, "futureKnob");
    EXPECT_FLOAT_EQ (preset->values[1].value, 100000.0f);
    EXPECT_EQ (preset->values[2].id, "swing");
}

// A self-closing root with no name attribute is still a valid preset, with an empty name and no
// values.
TEST_F (PresetXmlTest, MissingNameGivesAnEmptyName)
{
    juce::String error;
    const auto preset = tw::presets::parsePreset ("<TickwrenPreset kind=\"fx\"/>", *tree, error);
    ASSERT_TRUE (preset.has_value());
    EXPECT_TRUE (preset->name.isEmpty());
    EXPECT_TRUE (preset->values.empty());
}

// All three kinds are written and parsed back with the same values.
TEST_F (PresetXmlTest, WrittenPresetsParseBackUnchanged)
{
    for (int kind : { 0, 1, 2 })
    {
        tw::presets::Preset preset;
        preset.kind = kind;
        // The name contains characters XML must escape, plus a non-ASCII letter, so escaping and
        // UTF-8 both have to round-trip.
        preset.name = "Round <trip> ü";
        // laterId is not a parameter, so it passes through without a range check. The others sit
        // inside their parameters' ranges.
        preset.values = { { "swing", 61.3f }, { "verbMix", 0.123456f }, { "bite", -0.75f }, { "laterId", 7 } };

        juce::String error;
        const auto back = tw::presets::parsePreset (tw::presets::presetToXml (preset), *tree, error);
        ASSERT_TRUE (back.has_value()) << error;
        EXPECT_EQ (back->kind, kind);
        EXPECT_EQ (back->name, preset.name);
        ASSERT_EQ (back->values.size(), preset.values.size());
        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            EXPECT_EQ (back->values[i].id, preset.values[i].id);
            // Six decimals keep every value to within half a millionth.
            EXPECT_NEAR (back->values[i].value, preset.values[i].value, 5.1e-7f);
        }
    }
}
