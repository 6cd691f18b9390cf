/*
 * Tests how the processor saves its state to a binary blob and restores it. Each test gets a
 * fixture with a fresh processor and helpers that save, restore, read and set parameters in plain
 * units, and wrap hand-written XML in the host blob format. The tests check the blob layout, that
 * saving is repeatable byte for byte, and that broken or foreign blobs change nothing. They also
 * cover migration of older attributes, clamping, kept values for missing parameters, and that
 * slots, sequence, capture and the loaded preset come back after a restore.
 */
#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FactoryPresets.h"

#include <gtest/gtest.h>

namespace
{
// The JUCE initialiser is declared before the processor, so it is constructed first and destroyed
// last.
class ProcessorState : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();

    juce::MemoryBlock save() const
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    void restore (const juce::MemoryBlock& block)
    {
        processor->setStateInformation (block.getData(), (int)block.getSize());
    }

    // Reads the parameter's current value in plain units straight from the tree's atomic.
    float plain (const char* id) { return processor->getParameterTree().getRawParameterValue (id)->load(); }

    void setPlain (const char* id, float value)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        // Converts the plain value to the normalised 0..1 range, because setValueNotifyingHost
        // takes that range.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** A blob around the given XML text, written the way JUCE's wrapper does. */
    static juce::MemoryBlock wrap (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        // The text must parse as XML, because the parse result is dereferenced without a check.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    }

    juce::String savedXml() const
    {
        const auto block = save();
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize())->toString();
    }
};
} // namespace

TEST_F (ProcessorState, TheBlobIsJucesXmlWrapperAroundTheTickwrenTree)
{
    const auto block = save();
    // The layout is four magic bytes, a four-byte length, the XML text and a closing zero byte.
    // Nine is the header plus that zero.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    EXPECT_EQ (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The length is little-endian. For example, bytes 0x10 0x02 0x00 0x00 give 0x0210 = 528.
    const auto length = (juce::uint32)bytes[4] | ((juce::uint32)bytes[5] << 8) | ((juce::uint32)bytes[6] << 16) |
                        ((juce::uint32)bytes[7] << 24);
    // The stored length counts the text and its closing zero, which is everything after the eight
    // header bytes.
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Tickwren"));
    // With nothing changed, the stored effect order is the default.
    EXPECT_EQ (xml->getStringAttribute ("fxOrder"), "grit,smear,delay,reverb,eq,dynamics,width,clipper");
    EXPECT_TRUE (xml->hasAttribute ("editorScale"));
}

TEST_F (ProcessorState, SavingTwiceGivesTheSameBytesAndARestoreSavesThemAgain)
{
    setPlain ("density", 0.8f);
    setPlain ("output", -6.0f);
    const auto first = save();
    // Saving twice in a row with no change between must give identical bytes.
    EXPECT_EQ (first, save());

    auto other = std::make_unique<TickwrenAudioProcessor>();
    other->setStateInformation (first.getData(), (int)first.getSize());
    juce::MemoryBlock again;
    other->getStateInformation (again);
    EXPECT_EQ (first, again);
    // On a mismatch, prints the XML of both blobs around the first differing character to show
    // where they part.
    if (first != again)
    {
        const auto a = juce::AudioProcessor::getXmlFromBinary (first.getData(), (int)first.getSize())->toString();
        const auto b = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int)again.getSize())->toString();
        int i = 0;
        while (i < a.length() && a[i] == b[i])
            ++i;
        ADD_FAILURE() << a.substring (i - 200, i + 200) << "\n----\n" << b.substring (i - 200, i + 200);
    }
}

TEST_F (ProcessorState, BrokenBlobsChangeNothing)
{
    setPlain ("density", 0.3f);
    // This is the reference that every failed restore below must leave byte-identical.
    const auto before = save();

    std::vector<juce::MemoryBlock> broken;
    broken.emplace_back();                     // empty
    broken.emplace_back (before.getData(), 8); // header only
    auto wrongMagic = before;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    broken.push_back (wrongMagic);
    auto zeroLength = before;
    for (int i = 4; i < 8; ++i)
        static_cast<char*> (zeroLength.getData())[i] = 0;
    broken.push_back (zeroLength);
    broken.push_back (wrap ("<Other density=\"1\"/>")); // foreign root
    // Keeps a valid-looking header from the real blob, then follows it with text that is not XML.
    juce::MemoryBlock garbage (before.getData(), 8);
    garbage.append ("not xml at all <<<", 18);
    broken.push_back (garbage);

    for (const auto& blob : broken)
    {
        restore (blob);
        // A rejected blob must not change even one saved byte.
        EXPECT_EQ (save(), before);
    }
}

TEST_F (ProcessorState, OlderStatesMigrate)
{
    struct Case
    {
        const char* params;
        bool pingPong;
    };
    // With a delay mode of 2 and no ping-pong parameter, ping-pong is turned on. An explicit
    // ping-pong value takes priority over that.
    const Case cases[] = {
        { "<PARAM id=\"delayMode\" value=\"2\"/>", true },
        { "<PARAM id=\"delayMode\" value=\"1\"/>", false },
        { "<PARAM id=\"delayMode\" value=\"2\"/><PARAM id=\"delayPingPong\" value=\"0\"/>", false },
    };
    for (const auto& c : cases)
    {
        restore (wrap (juce::String ("<Tickwren>") + c.params + "</Tickwren>"));
        EXPECT_EQ (plain ("delayPingPong") > 0.5f, c.pingPong) << c.params;
    }

    // An older order without the delay gets it inserted after the smear.
    restore (wrap ("<Tickwren fxOrder=\"grit,smear,reverb,eq,dynamics,width,clipper\"/>"));
    EXPECT_EQ (FxOrder::toText (processor->getFxOrder()), "grit,smear,delay,reverb,eq,dynamics,width,clipper");

    restore (wrap ("<Tickwren fxOrder=\"clipper,width,dynamics,eq,reverb,delay,smear,grit\"/>"));
    // A stored order does not carry over: a restore without the attribute resets to the default.
    restore (wrap ("<Tickwren/>"));
    EXPECT_EQ (processor->getFxOrder(), FxOrder::getDefault()) << "no order stored: the default";
}

TEST_F (ProcessorState, EditorScaleIsClampedAndANonNumberKeepsTheOldOne)
{
    processor->setEditorScale (1.25f);
    // The scale is clamped to 0.5..2. A non-number is ignored, so the value 2 from the previous
    // restore stays.
    restore (wrap ("<Tickwren editorScale=\"3\"/>"));
    EXPECT_FLOAT_EQ (processor->getEditorScale(), 2.0f);
    restore (wrap ("<Tickwren editorScale=\"nan\"/>"));
    EXPECT_FLOAT_EQ (processor->getEditorScale(), 2.0f);
    restore (wrap ("<Tickwren editorScale=\"0.1\"/>"));
    EXPECT_FLOAT_EQ (processor->getEditorScale(), 0.5f);
}

TEST_F (ProcessorState, AParameterMissingFromTheStateKeepsItsValueThroughTheNextSave)
{
    setPlain ("density", 0.9f);
    setPlain ("groove", 0.4f);
    // Only groove is in the state. Density keeps the 0.9 set before the restore.
    restore (wrap ("<Tickwren><PARAM id=\"groove\" value=\"0.1\"/></Tickwren>"));
    EXPECT_NEAR (plain ("groove"), 0.1f, 1e-6);
    EXPECT_NEAR (plain ("density"), 0.9f, 1e-6);

    // Save, restore into a fresh instance: the kept value must travel.
    const auto saved = save();
    auto other = std::make_unique<TickwrenAudioProcessor>();
    other->setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_NEAR (other->getParameterTree().getRawParameterValue ("density")->load(), 0.9f, 1e-6);
}

TEST_F (ProcessorState, PatternSlotsAndSequenceTravelWithTheState)
{
    // Slot 4 is named "Pattern 5" after the restore, and the history holds only the restored
    // pattern.
    processor->rollPattern();
    processor->saveSlot (4);
    Sequence seq;
    seq.count = 2;
    seq.entries[0] = { 4, 4 };
    seq.entries[1] = { 4, 8 };
    processor->setSequence (seq);
    const auto saved = save();

    auto other = std::make_unique<TickwrenAudioProcessor>();
    other->setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_TRUE (Pattern::equals (other->getPattern(), processor->getPattern()));
    EXPECT_TRUE (other->getSlot (4).used);
    EXPECT_EQ (other->getSlot (4).name, "Pattern 5");
    EXPECT_TRUE (Pattern::equals (other->getSlot (4).pattern, processor->getPattern()));
    EXPECT_EQ (other->getSequence().count, 2);
    EXPECT_EQ (other->getSequence().entries[1].bars, 8);
    EXPECT_EQ (other->getHistoryPositionText(), "pattern 1 of 1");
}

TEST_F (ProcessorState, AStateWithoutGenesLeavesThePatternAndItsHistory)
{
    processor->rollPattern();
    processor->rollPattern();
    const auto before = processor->getPattern();
    const auto historyText = processor->getHistoryPositionText();
    // A state with no pattern keeps the current pattern and history, but the slots are emptied.
    restore (wrap ("<Tickwren/>"));
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), before));
    EXPECT_EQ (processor->getHistoryPositionText(), historyText);
    EXPECT_FALSE (processor->getSlot (0).used) << "no Patterns child: every slot ends empty";
}

TEST_F (ProcessorState, ACaptureNeedsAllFourStepListsOf32Values)
{
    juce::String full, short31;
    // Builds 32 and 31 copies of "0.5000" separated by single spaces.
    for (int i = 0; i < 32; ++i)
    {
        full << (i > 0 ? " " : "") << "0.5000";
        if (i < 31)
            short31 << (i > 0 ? " " : "") << "0.5000";
    }
    const auto withLists = [] (const juce::String& hit, const juce::String& rest)
    {
        return "<Tickwren><Capture name=\"loop\" bars=\"2\" bpm=\"96\" hits=\"20\" hit=\"" + hit + "\" accent=\"" +
               rest + "\" ghost=\"" + rest + "\" open=\"" + rest + "\"/></Tickwren>";
    };

    restore (wrap (withLists (full, full)));
    EXPECT_TRUE (processor->getCapture().valid);
    EXPECT_EQ (processor->getCapture().bars, 2);
    EXPECT_EQ (processor->getCapture().name, "loop");
    EXPECT_FLOAT_EQ (processor->getCapture().hit[7], 0.5f);

    const auto saved = savedXml();
    EXPECT_TRUE (saved.contains ("hit=\"" + full + "\"")) << "four decimals, single blanks";

    restore (wrap (withLists (short31, full)));
    // One short list makes the whole capture invalid and clears even its name.
    EXPECT_FALSE (processor->getCapture().valid);
    EXPECT_TRUE (processor->getCapture().name.isEmpty());
}

TEST_F (ProcessorState, TheLoadedPresetIsKeptButNotReappliedOnRestore)
{
    const auto presets = tw::presets::getFactoryPresets (0);
    ASSERT_FALSE (presets.empty());
    // loadPreset returns an empty string when it succeeds.
    EXPECT_TRUE (processor->loadPreset (presets.back()).isEmpty());
    setPlain ("density", 0.123f); // a change after loading stays a change
    const auto saved = save();

    auto other = std::make_unique<TickwrenAudioProcessor>();
    other->setStateInformation (saved.getData(), (int)saved.getSize());
    ASSERT_TRUE (other->getLoadedPreset().has_value());
    EXPECT_EQ (other->getLoadedPreset()->name, presets.back().name);
    // The restore brings back the saved parameter values, not the preset's own values.
    EXPECT_NEAR (other->getParameterTree().getRawParameterValue ("density")->load(), 0.123f, 1e-6);

    juce::MemoryBlock again;
    other->getStateInformation (again);
    // A restored loaded preset is saved again unchanged.
    EXPECT_EQ (saved, again);
}

TEST_F (ProcessorState, PatternValuesAreTheDefaultsAndSlotsInAStateFallBackToThem)
{
    using namespace tw::core;
    struct Case
    {
        int index;
        float changed, byDefault; // the layout's default in plain units
    };
    const Case cases[] = {
        { pvStyle, 5.0f, 1.0f }, { pvDensity, 0.9f, 0.6f }, { pvSwing, 62.0f, 50.0f }, { pvFillEvery, 3.0f, 0.0f },
    };
    for (const auto& c : cases)
        setPlain (getPatternValueId (c.index), c.changed);

    // getPatternValues gives the layout defaults, while getCurrentPatternValues follows the
    // parameters as they are now.
    const auto defaults = processor->getPatternValues();
    const auto current = processor->getCurrentPatternValues();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (getPatternValueId (c.index));
        EXPECT_FLOAT_EQ (defaults[c.index], c.byDefault);
        EXPECT_NEAR (current[c.index], c.changed, 1e-4f);
    }

    // A stored slot whose values name only the density: everything else is the
    // default, whatever the parameters stand at when the state is restored.
    processor->saveSlot (2);
    const auto saved = save();
    auto tree = juce::ValueTree::fromXml (*juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int)saved.getSize()));
    auto slot = tree.getChildWithName ("Patterns").getChildWithName ("Slot");
    ASSERT_TRUE (slot.isValid());
    // Replaces the saved slot's values with density only, then writes the blob back in the host
    // format.
    slot.setProperty ("values", "density=0.3", nullptr);
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), edited);
    restore (edited);

    const auto& values = processor->getSlot (2).values;
    ASSERT_TRUE (processor->getSlot (2).used);
    EXPECT_FLOAT_EQ (values[pvDensity], 0.3f);
    // The missing values fall back to the layout defaults, not to the changed parameters.
    EXPECT_FLOAT_EQ (values[pvSwing], 50.0f);
    EXPECT_FLOAT_EQ (values[pvStyle], 1.0f);
}

TEST_F (ProcessorState, AJustSavedPresetBecomesTheLoadedOneWithoutBeingApplied)
{
    setPlain ("density", 0.8f);
    tw::presets::Preset saved;
    saved.name = "Mine";
    saved.kind = 0;
    saved.values = { { "density", 0.3f }, { "swing", 66.0f } }; // not what the parameters hold
    saved.file = "/tmp/Mine.twpreset";

    // Records the preset as loaded without applying its values, so density stays 0.8 and swing
    // stays at its default of 50.
    processor->setLoadedPreset (saved);
    ASSERT_TRUE (processor->getLoadedPreset().has_value());
    EXPECT_EQ (processor->getLoadedPreset()->name, "Mine");
    EXPECT_EQ (processor->getLoadedPreset()->file, "/tmp/Mine.twpreset");
    EXPECT_FLOAT_EQ (plain ("density"), 0.8f) << "the values were applied again";
    EXPECT_FLOAT_EQ (plain ("swing"), 50.0f);

    // It travels with the project like a loaded one.
    auto other = std::make_unique<TickwrenAudioProcessor>();
    const auto block = save();
    other->setStateInformation (block.getData(), (int)block.getSize());
    ASSERT_TRUE (other->getLoadedPreset().has_value());
    EXPECT_EQ (other->getLoadedPreset()->name, "Mine");
}
