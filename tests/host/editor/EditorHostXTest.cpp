// The editor as a host shows it, on a virtual X server: opened, resized
// through every window size, closed and reopened while another thread renders
// blocks; closed with a question, a page and a menu open and the instance
// deleted at once; another project restored underneath it.

#include "PumpUntil.h"
#include "TestHost.h"
#include "XInput.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using tw::testhost::TestHost;

namespace
{
constexpr int designWidth = 1360, designHeight = 776;
const float windowScales[] = { 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

// Design positions of the controls the user's hand reaches here (centres).
const juce::Point<int> clearButton { 869, 32 }, optionsButton { 1304, 32 }, fxChainButton { 614, 377 }, chainPresetsButton { 1116, 265 };
// A patch of the main screen's top bar that a page or a question dims.
const juce::Point<int> dimProbe { 700, 8 };

/** Blocks rendered on a thread of their own with the transport playing, as a
    host's audio thread does while the user works in the editor. */
class AudioThread
{
public:
    explicit AudioThread (TestHost& h) : host (h)
    {
        host.transport.playing = true;
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (!stop.load())
            {
                buffer.clear();
                midi.clear();
                host.processBlock (buffer, midi);
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
        });
    }
    ~AudioThread() { join(); }
    void join()
    {
        stop.store (true);
        if (thread.joinable())
            thread.join();
    }
    std::atomic<int> blocks { 0 };

private:
    TestHost& host;
    std::atomic<bool> stop { false };
    std::thread thread;
};

void pump (int ms)
{
    TestHost::pumpMessages (ms);
}

double stateScale (TestHost& host)
{
    auto xml = host.getPluginStateXml();
    return xml != nullptr ? xml->getDoubleAttribute ("editorScale", -1.0) : -1.0;
}

juce::Point<int> sizeAt (float scale)
{
    return { juce::roundToInt (scale * designWidth), juce::roundToInt (scale * designHeight) };
}

/** Pumps until the host's editor has the size, however long the plug-in's
    own message thread takes on a busy machine. */
bool waitForEditorSize (TestHost& host, juce::Point<int> size)
{
    return tw::test::pumpUntil ([&] {
        auto* e = host.getEditor();
        return e != nullptr && e->getWidth() == size.x && e->getHeight() == size.y;
    });
}

/** Brings the open editor to a window scale through a host resize. */
void resizeTo (TestHost& host, float scale)
{
    const auto size = sizeAt (scale);
    host.resizeEditor (size.x, size.y);
    ASSERT_TRUE (waitForEditorSize (host, size)) << "scale " << scale;
    pump (150); // the plug-in repaints at the new size (what depends on it is waited for)
}

juce::Point<int> onScreen (TestHost& host, juce::Point<int> design, float scale)
{
    const auto origin = host.editorOrigin();
    return { origin.x + juce::roundToInt ((float)design.x * scale), origin.y + juce::roundToInt ((float)design.y * scale) };
}

/** A short hat as the state carries a sample: FLAC, base64. */
juce::String encodedHat (int seed)
{
    juce::MemoryBlock bytes;
    {
        auto* stream = new juce::MemoryOutputStream (bytes, false);
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream, 48000.0, 1, 16, {}, 0));
        if (writer == nullptr)
        {
            delete stream;
            return {};
        }
        juce::AudioBuffer<float> hat (1, 4800);
        juce::Random random (seed);
        for (int n = 0; n < hat.getNumSamples(); ++n)
            hat.setSample (0, n, 0.7f * std::exp (-(float)n / 400.0f) * (random.nextFloat() * 2.0f - 1.0f));
        writer->writeFromAudioSampleBuffer (hat, 0, hat.getNumSamples());
    }
    return bytes.toBase64Encoding();
}

void tapNote (TestHost& host, int note)
{
    host.render (256, 256, { { host.samplesRendered + 1, note, 100 }, { host.samplesRendered + 100, note, 0 } });
}

/** Another project: a rolled pattern saved into a slot, three samples of
    the user's own, a reversed effect order and a window scale of 1.5. */
struct OtherProject
{
    juce::MemoryBlock hostState;
    std::unique_ptr<juce::XmlElement> plugin;
};

OtherProject makeOtherProject()
{
    TestHost other;
    EXPECT_TRUE (other.load().isEmpty());
    other.prepare (48000.0, 256);
    tapNote (other, 36); // roll
    tapNote (other, 46); // save into the first free slot
    tw::test::pumpUntil ([&] { // the processor's timer serves the save
        const auto state = other.getPluginStateXml();
        auto* patterns = state != nullptr ? state->getChildByName ("Patterns") : nullptr;
        return patterns != nullptr && patterns->getChildByName ("Slot") != nullptr;
    });

    auto plugin = other.getPluginStateXml();
    EXPECT_NE (plugin, nullptr);
    if (plugin == nullptr)
        return {};
    plugin->setAttribute ("editorScale", 1.5);
    plugin->setAttribute ("fxOrder", "clipper,width,dynamics,eq,reverb,delay,smear,grit");
    plugin->deleteAllChildElementsWithTagName ("Samples");
    auto* samples = plugin->createNewChildElement ("Samples");
    for (int i = 0; i < 3; ++i)
    {
        auto* sample = samples->createNewChildElement ("Sample");
        sample->setAttribute ("name", "project hat " + juce::String (i + 1));
        sample->setAttribute ("group", "");
        sample->setAttribute ("rate", 48000.0);
        sample->setAttribute ("flac", encodedHat (i + 1));
        sample->setAttribute ("v", 2);
    }

    // The host keeps the plug-in's part inside a wrapper of its own.
    auto hostState = other.getState();
    auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize());
    EXPECT_NE (wrapper, nullptr);
    if (wrapper == nullptr)
        return {};
    if (auto* part = wrapper->getChildByName ("IComponent"))
    {
        juce::MemoryBlock component;
        juce::AudioProcessor::copyXmlToBinary (*plugin, component);
        part->deleteAllTextElements();
        part->addTextElement (component.toBase64Encoding());
    }
    OtherProject project;
    juce::AudioProcessor::copyXmlToBinary (*wrapper, project.hostState);
    project.plugin = std::move (plugin);
    return project;
}

juce::String childText (const juce::XmlElement& xml, const juce::String& tag)
{
    auto* child = xml.getChildByName (tag);
    return child != nullptr ? child->toString() : juce::String();
}

class EditorHostX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (TestHost::bundlePath().isEmpty()) << "SKITTERLY_VST3 is not set";
        ASSERT_TRUE (input.isAvailable()) << "no display with the XTEST extension";
        host = std::make_unique<TestHost>();
        const auto error = host->load();
        ASSERT_TRUE (error.isEmpty()) << error;
        host->prepare (48000.0, 256);
    }
    void TearDown() override
    {
        audio.reset();
        host.reset();
        pump (50);
    }

    void openAtScaleOne()
    {
        ASSERT_TRUE (host->openEditor());
        pump (300);
        resizeTo (*host, 1.0f);
    }

    tw::testhost::XInput input;
    std::unique_ptr<TestHost> host;
    std::unique_ptr<AudioThread> audio;
};
} // namespace

TEST_F (EditorHostX, OpensResizesThroughEveryScaleClosesAndReopensWhileBlocksRender)
{
    audio = std::make_unique<AudioThread> (*host);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (host->openEditor());
        pump (300);
        for (float scale : windowScales)
        {
            SCOPED_TRACE (scale);
            resizeTo (*host, scale);
            tw::test::pumpUntil ([&] { return std::abs (stateScale (*host) - scale) < 1e-3; });
            EXPECT_NEAR (stateScale (*host), scale, 1e-3) << "the editor keeps its scale in the state";
            // The plug-in drew its own window: the host's window behind it is black.
            const auto probe = onScreen (*host, dimProbe, scale);
            tw::test::pumpUntil ([&] { return input.pixel (probe.x, probe.y) != 0u; });
            EXPECT_NE (input.pixel (probe.x, probe.y), 0u);
        }
        resizeTo (*host, 1.25f);
        host->closeEditor();
        pump (100);
    }

    // A reopened editor comes back at the scale it was closed at.
    ASSERT_TRUE (host->openEditor());
    EXPECT_TRUE (waitForEditorSize (*host, sizeAt (1.25f)));
    const int before = audio->blocks.load();
    tw::test::pumpUntil ([&] { return audio->blocks.load() > before; });
    EXPECT_GT (audio->blocks.load(), before) << "the audio thread kept rendering";
    host->closeEditor();
}

TEST_F (EditorHostX, ClosingWithAPageAndItsMenuOrItsDialogOpenThenDeletingTheInstance)
{
    // Closed once while the page's presets menu is open, once while its save
    // dialog is (the dialog opens from the menu, which goes with it).
    for (const bool withDialog : { false, true })
    {
        SCOPED_TRACE (withDialog ? "dialog" : "menu");
        host = std::make_unique<TestHost>();
        ASSERT_TRUE (host->load().isEmpty());
        host->prepare (48000.0, 256);
        audio = std::make_unique<AudioThread> (*host);
        openAtScaleOne();

        const auto probe = onScreen (*host, dimProbe, 1.0f);
        const double plain = input.brightness (probe.x, probe.y, 8);

        // The fx chain page dims the main screen.
        const auto chain = onScreen (*host, fxChainButton, 1.0f);
        input.click (chain.x, chain.y);
        tw::test::pumpUntil ([&] { return input.brightness (probe.x, probe.y, 8) < plain - 10.0; });
        EXPECT_LT (input.brightness (probe.x, probe.y, 8), plain - 10.0) << "the fx chain page is shown";

        // Its presets menu opens in a window of its own.
        const auto presets = onScreen (*host, chainPresetsButton, 1.0f);
        const int windows = input.countShownWindows();
        input.click (presets.x, presets.y);
        tw::test::pumpUntil ([&] { return input.countShownWindows() == windows + 1; });
        EXPECT_EQ (input.countShownWindows(), windows + 1) << "the presets menu is shown";

        if (withDialog)
        {
            // JUCE's menus ignore a click in their first 250 ms: wait at least
            // that long once the menu is seen (longer never hurts).
            pump (400);
            // The menu's save item opens the save dialog over a block of the chain.
            const auto chainBlock = presets.translated (-599, 145);
            const double blockBrightness = input.brightness (chainBlock.x, chainBlock.y, 6);
            input.click (presets.x + 39, presets.y + 113);
            tw::test::pumpUntil ([&] { return input.brightness (chainBlock.x, chainBlock.y, 6) > blockBrightness + 40.0; });
            EXPECT_GT (input.brightness (chainBlock.x, chainBlock.y, 6), blockBrightness + 40.0) << "the save dialog is shown";
        }

        // The host closes the window and drops the instance without a message in between.
        host->closeEditor();
        audio->join();
        host->unload();
        pump (500);
    }
}

TEST_F (EditorHostX, ClosingWithTheMainScreensMenuOrQuestionOpenThenDeletingTheInstance)
{
    // Samples of the user's own, so that "clear" asks its question.
    const auto project = makeOtherProject();
    ASSERT_NE (project.plugin, nullptr);

    for (const bool question : { false, true })
    {
        SCOPED_TRACE (question ? "clear question" : "options menu");
        host = std::make_unique<TestHost>();
        ASSERT_TRUE (host->load().isEmpty());
        host->prepare (48000.0, 256);
        host->setState (project.hostState);
        audio = std::make_unique<AudioThread> (*host);
        openAtScaleOne();

        if (question)
        {
            const auto probe = onScreen (*host, dimProbe, 1.0f);
            const double plain = input.brightness (probe.x, probe.y, 8);
            const auto clear = onScreen (*host, clearButton, 1.0f);
            input.click (clear.x, clear.y);
            tw::test::pumpUntil ([&] { return input.brightness (probe.x, probe.y, 8) < plain - 10.0; });
            EXPECT_LT (input.brightness (probe.x, probe.y, 8), plain - 10.0) << "the clear question is shown";
        }
        else
        {
            const auto options = onScreen (*host, optionsButton, 1.0f);
            const int windows = input.countShownWindows();
            input.click (options.x, options.y);
            tw::test::pumpUntil ([&] { return input.countShownWindows() == windows + 1; });
            EXPECT_EQ (input.countShownWindows(), windows + 1) << "the options menu is shown";
        }

        host->closeEditor();
        audio->join();
        host->unload();
        pump (500);
    }
}

TEST_F (EditorHostX, AnotherProjectRestoredUnderTheOpenEditorIsKeptAndTheEditorFollowsIt)
{
    const auto project = makeOtherProject();
    ASSERT_NE (project.plugin, nullptr);
    audio = std::make_unique<AudioThread> (*host);
    openAtScaleOne();

    // The fx chain page is open and reading the order back while the project changes.
    const auto probe = onScreen (*host, dimProbe, 1.0f);
    const double plain = input.brightness (probe.x, probe.y, 8);
    const auto chain = onScreen (*host, fxChainButton, 1.0f);
    input.click (chain.x, chain.y);
    ASSERT_TRUE (tw::test::pumpUntil ([&] { return input.brightness (probe.x, probe.y, 8) < plain - 10.0; }));

    host->setState (project.hostState);
    pump (600);

    auto now = host->getPluginStateXml();
    ASSERT_NE (now, nullptr);
    EXPECT_EQ (now->getStringAttribute ("fxOrder"), "clipper,width,dynamics,eq,reverb,delay,smear,grit");
    EXPECT_NEAR (now->getDoubleAttribute ("editorScale"), 1.5, 1e-3);
    EXPECT_EQ (childText (*now, "Patterns"), childText (*project.plugin, "Patterns"));
    auto* samples = now->getChildByName ("Samples");
    ASSERT_NE (samples, nullptr);
    ASSERT_EQ (samples->getNumChildElements(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (samples->getChildElement (i)->getStringAttribute ("name"), "project hat " + juce::String (i + 1));

    // The project's window scale is the one the editor opens at next.
    host->closeEditor();
    pump (100);
    ASSERT_TRUE (host->openEditor());
    EXPECT_TRUE (waitForEditorSize (*host, sizeAt (1.5f)));
    host->closeEditor();
}
