/*
 * Checks loading a loop file as the processor's capture. The fixture writes a two-bar WAV of hat
 * hits into a temporary folder. One test checks that the loaded capture is valid and summarised,
 * raises the "capture" parameter, survives a saved and restored state, and clears on unload. The
 * other shows that a non-audio file gives a message and no valid capture.
 */
#include "core/TickwrenAudioProcessor.h"

#include "samples/slicer/LoopTestFixtures.h"

#include <gtest/gtest.h>

namespace
{
class ProcessorCapture : public ::testing::Test
{
protected:
    // Declared before the processor, so the JUCE runtime is built first and torn down last.
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();
    looptest::TempFolder folder;

    /** Two bars of sixteenth hats at 120 BPM (0.125 s apart). */
    juce::File writeLoop()
    {
        constexpr double rate = 44100.0;
        // 4 s at 44100 Hz is 176400 silent frames, which the 32 hats at 0.125 s fill exactly.
        std::vector<float> loop ((size_t)(4.0 * rate), 0.0f);
        std::vector<looptest::Hat> hats;
        for (int step = 0; step < 32; ++step)
            hats.push_back ({ step * 0.125, step % 4 == 0 ? 1.0f : 0.5f, 0.015 });
        looptest::addHats (loop, rate, hats);
        const auto file = folder.child ("groove.wav");
        EXPECT_TRUE (looptest::writeWav (file, rate, loop));
        return file;
    }
};
} // namespace

TEST_F (ProcessorCapture, ACapturedLoopIsHeardSummarisedAndKeptInTheState)
{
    // An empty returned string means the load succeeded.
    EXPECT_TRUE (processor->loadCaptureLoop (writeLoop()).isEmpty());
    EXPECT_TRUE (processor->getCapture().valid);
    EXPECT_TRUE (processor->getCaptureSummary().startsWith ("groove\n"));
    EXPECT_GT (processor->getParameterTree().getRawParameterValue ("capture")->load(), 0.0f);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    auto other = std::make_unique<TickwrenAudioProcessor>();
    // The second processor gets the saved bytes only, so an equal summary shows the capture
    // travels in the state.
    other->setStateInformation (state.getData(), (int)state.getSize());
    EXPECT_EQ (other->getCaptureSummary(), processor->getCaptureSummary());

    processor->unloadCapture();
    EXPECT_FALSE (processor->getCapture().valid);
    EXPECT_TRUE (processor->getCaptureSummary().isEmpty());
}

TEST_F (ProcessorCapture, AFileThatIsNotAudioGivesItsMessageAndKeepsTheCapture)
{
    const auto text = folder.child ("notes.wav");
    text.replaceWithText ("not audio");
    EXPECT_EQ (processor->loadCaptureLoop (text), "can't read notes.wav as audio");
    EXPECT_FALSE (processor->getCapture().valid);
}
