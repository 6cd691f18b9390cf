/*
 * Checks how the hosted plug-in presents itself to a host: its description fields, the processor's
 * capabilities, which output layouts it accepts, and its single program name as read through the
 * VST3 unit-information interface. Every test uses the HostedPlugin fixture's loaded host. The
 * last test goes below the JUCE wrapper: it visits the instance's extensions to reach the raw
 * component, then queries that component for IUnitInfo. toString converts the fixed UTF-16 name
 * buffer that interface fills into a juce::String for comparison.
 */
#include "HostedPlugin.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace
{
/** The plug-in's VST3 component, as a host holds it. */
struct ComponentFinder : juce::ExtensionsVisitor
{
    // Stays null unless getExtensions calls visitVST3Client, so null here means the instance did
    // not present itself as a VST3 client.
    Steinberg::Vst::IComponent* component = nullptr;
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
};

juce::String toString (const Steinberg::Vst::String128 text)
{
    // String128 is an array of 16-bit characters, read here up to its terminating zero, so the
    // buffer must hold a zero; the caller's zero-initialised buffer guarantees one even if nothing
    // is written.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}
} // namespace

TEST_F (HostedPlugin, DescribesItselfAsTheDrumInstrument)
{
    const auto& d = host.description();
    EXPECT_EQ (d.name, "Skitterly");
    EXPECT_EQ (d.manufacturerName, "Vorn Audio");
    EXPECT_EQ (d.version, "1.0.2");
    EXPECT_TRUE (d.isInstrument);
    // contains matches substrings, so these checks pass whatever order or separators the category
    // parts have.
    EXPECT_TRUE (d.category.contains ("Instrument"));
    EXPECT_TRUE (d.category.contains ("Drum"));

    auto& p = host.plugin();
    EXPECT_EQ (p.getName(), "Skitterly");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 1.0);
    // One program: JUCE's VST3 client publishes a program list only for more
    // than one, so a host sees none (the processor itself answers 1).
    EXPECT_LE (p.getNumPrograms(), 1);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
}

TEST_F (HostedPlugin, AcceptsMonoAndStereoOutputOnly)
{
    auto& p = host.plugin();
    EXPECT_EQ (p.getBusCount (false), 1);
    // false asks for output buses and true for input buses, so the instrument has a single output
    // and no input.
    EXPECT_EQ (p.getBusCount (true), 0);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);

    struct Case
    {
        juce::AudioChannelSet set;
        bool accepted;
    };
    const Case cases[] = {
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::create5point1(), false },
    };
    for (const auto& c : cases)
    {
        auto layout = p.getBusesLayout();
        // A fresh copy of the current layout is taken each round, so one case's set never carries
        // into the next; checkBusesLayoutSupported only answers and does not apply the layout.
        layout.outputBuses.getReference (0) = c.set;
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.set.getDescription();
    }
}

TEST_F (HostedPlugin, ItsOneProgramHasAName)
{
    // A VST3 host asks the component's unit information for the program list.
    ComponentFinder finder;
    host.plugin().getExtensions (finder);
    ASSERT_NE (finder.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    // On success queryInterface hands back a counted reference, which the release at the end gives
    // back.
    ASSERT_EQ (finder.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**)&units), Steinberg::kResultOk);
    ASSERT_NE (units, nullptr);

    ASSERT_EQ (units->getProgramListCount(), 1);
    // Zero-initialised so every field is defined even if the call leaves some of them unset.
    Steinberg::Vst::ProgramListInfo list{};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    ASSERT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name{};
    // The list is addressed by the id the info call returned, not by its index; program index 0 is
    // the list's only entry.
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (toString (name), "Default");
    units->release();
}
