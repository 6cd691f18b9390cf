#include "ProcessorTestTransport.h"
#include "core/TickwrenAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;

class ProcessorEffects : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();
    TestPlayHead head;

    void SetUp() override
    {
        processor->setPlayHead (&head);
        processor->prepareToPlay (rate, 512);
    }

    void setPlain (const char* id, float value)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    /** Renders `blocks` blocks; returns the largest sample seen. */
    float render (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            midi.clear();
            processor->processBlock (buffer, midi);
            head.advance (512, rate);
            peak = std::max ({ peak, buffer.getMagnitude (0, 0, 512), buffer.getMagnitude (1, 0, 512) });
        }
        return peak;
    }
};
} // namespace

TEST_F (ProcessorEffects, SwitchingTheResonanceStageOnReplaysNoOldSnares)
{
    // Snares play through the 256-sample delay that keeps them in line with
    // the smoothed hats.
    setPlain ("snare", 1.0f);
    setPlain ("smoothSnare", 0.0f);
    setPlain ("hfSmooth", 0.5f);
    setPlain ("smoothResonance", 1.0f);
    EXPECT_GT (render (150), 0.0f); // ends just after the snare on beat 4

    // Off, stop, let every voice and tail die away.
    setPlain ("smoothResonance", 0.0f);
    head.playing = false;
    render (400);
    EXPECT_EQ (render (10), 0.0f);

    // On again while nothing plays: the delay lines must start empty.
    setPlain ("smoothResonance", 1.0f);
    EXPECT_EQ (render (10), 0.0f);
}

TEST_F (ProcessorEffects, SeparatingTheSnaresAgainReplaysNoOldSnares)
{
    // The resonance stage stays on throughout; only the snares' routing moves.
    setPlain ("snare", 1.0f);
    setPlain ("smoothSnare", 0.0f);
    setPlain ("hfSmooth", 0.5f);
    setPlain ("smoothResonance", 1.0f);
    EXPECT_GT (render (150), 0.0f); // ends just after the snare on beat 4

    // The snares join the smoothed mix; stop and let everything die away.
    setPlain ("smoothSnare", 1.0f);
    head.playing = false;
    render (400);
    EXPECT_EQ (render (10), 0.0f);

    // Separate again while nothing plays: the delay lines must start empty.
    setPlain ("smoothSnare", 0.0f);
    EXPECT_EQ (render (10), 0.0f);
}

TEST_F (ProcessorEffects, TheAnalyserIsFedOnlyWhileItsSwitchIsOn)
{
    setPlain ("snare", 1.0f);
    float samples[4096];
    EXPECT_FALSE (processor->analyserEnabled.load()) << "off until a view asks for it";

    render (8);
    EXPECT_EQ (processor->readAnalyserSamples (samples), 0);

    processor->analyserEnabled.store (true);
    render (4);
    // Four blocks of 512: the mean of the two channels of each output sample.
    EXPECT_EQ (processor->readAnalyserSamples (samples), 2048);

    processor->analyserEnabled.store (false);
    render (4);
    EXPECT_EQ (processor->readAnalyserSamples (samples), 0);
}
