// Documents that reach the plug-in from outside (the host's state, preset,
// pattern and chain files) must never hang it. JUCE 7.0.5's XML parser loops
// forever on a processing instruction inside an element that text follows,
// so every reader has to refuse such a document before it parses it.
//
// Disabled until the readers guard against it: each case below hangs today.
// A watchdog ends the program when a reader does not return, so an enabled
// run fails instead of stalling the whole test suite.

#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FxChainPresets.h"
#include "core/presets/PresetXml.h"
#include "pattern/memory/PatternFiles.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
/** Runs `reader` on its own thread; ends the program when it has not
    returned after `seconds` (a stuck parser cannot be stopped). */
void expectReturns (const std::string& name, const std::function<void()>& reader, int seconds = 20)
{
    std::atomic<bool> finished{ false };
    std::thread worker (
        [&]
        {
            reader();
            finished.store (true);
        });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);
    while (!finished.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    if (!finished.load())
    {
        std::fprintf (stderr, "%s did not return within %d s: the XML parser hangs\n", name.c_str(), seconds);
        std::fflush (stderr);
        std::_Exit (1);
    }
    worker.join();
}

class UntrustedXml : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();
    juce::File folder = tw::test::uniqueTempFolder ("skitterly-untrusted-xml");

    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    /** The host's blob around arbitrary text: magic, length, text, terminator. */
    static juce::MemoryBlock wrap (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356); // "VC2!"
        out.writeInt ((int)text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }
};
} // namespace

TEST_F (UntrustedXml, AnInstructionInsideAnElementHangsNoReader)
{
    const juce::String instruction = "<?x?>t";

    const auto state = wrap ("<Tickwren>" + instruction + "</Tickwren>");
    expectReturns ("the host state", [&] { processor->setStateInformation (state.getData(), (int)state.getSize()); });

    expectReturns ("a preset",
                   [&]
                   {
                       juce::String error;
                       const auto preset = tw::presets::parsePreset (
                           "<TickwrenPreset version=\"1\" kind=\"fx\" name=\"x\">" + instruction + "</TickwrenPreset>",
                           processor->getParameterTree(), error);
                       EXPECT_FALSE (preset.has_value());
                   });

    const auto patternFile = folder.getChildFile ("x.twpattern");
    patternFile.replaceWithText ("<TickwrenPattern>" + instruction + "</TickwrenPattern>");
    expectReturns ("a pattern file",
                   [&]
                   {
                       Slot slot;
                       EXPECT_FALSE (tw::core::readPatternFile (patternFile, slot));
                   });

    tw::presets::getFxChainFolderIn (folder).getChildFile ("x.xml").replaceWithText ("<FxChain>" + instruction +
                                                                                     "</FxChain>");
    expectReturns ("a chain file", [&] { tw::presets::loadUserFxChainsIn (folder); });
}

TEST_F (UntrustedXml, TheSameDocumentsWithoutTheInstructionAreRefusedQuickly)
{
    // The watchdog itself: documents of the same shape that JUCE parses fine.
    const auto state = wrap ("<Tickwren>t</Tickwren>");
    expectReturns ("the host state", [&] { processor->setStateInformation (state.getData(), (int)state.getSize()); });

    expectReturns ("a preset",
                   [&]
                   {
                       juce::String error;
                       tw::presets::parsePreset (
                           "<TickwrenPreset version=\"1\" kind=\"fx\" name=\"x\">t</TickwrenPreset>",
                           processor->getParameterTree(), error);
                   });

    const auto patternFile = folder.getChildFile ("x.twpattern");
    patternFile.replaceWithText ("<TickwrenPattern>t</TickwrenPattern>");
    expectReturns ("a pattern file",
                   [&]
                   {
                       Slot slot;
                       EXPECT_FALSE (tw::core::readPatternFile (patternFile, slot));
                   });
}
