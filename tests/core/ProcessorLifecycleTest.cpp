/*
 * Checks the processor directly, with no plugin wrapper in between. The tests cover how
 * prepareToPlay copes with a zero or negative rate, and that processBlock output stays finite
 * before any prepare, for odd block sizes and after release. They also check the fixed answers the
 * processor gives a host, which bus layouts it accepts, and how an effects order is stored or
 * refused. Each test gets a fresh processor from the fixture.
 */
#include "core/TickwrenAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
/** Engine-level checks of the processor without a wrapper in between. */
class ProcessorLifecycle : public ::testing::Test
{
protected:
    // Declared before the processor, so JUCE is initialised before the processor is built and torn
    // down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();

    // Returns false at the first NaN or infinity in any channel; a buffer with zero channels or
    // frames counts as finite.
    static bool allFinite (const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (!std::isfinite (b.getSample (c, i)))
                    return false;
        return true;
    }
};
} // namespace

TEST_F (ProcessorLifecycle, ZeroRateAndBlockSizePrepareFor44100)
{
    // A zero rate and block size are expected to fall back to 44100 Hz, with 66 samples of latency
    // reported at that rate.
    processor->prepareToPlay (0.0, 0);
    EXPECT_DOUBLE_EQ (processor->getProcessingSampleRate(), 44100.0);
    EXPECT_EQ (processor->getLatencySamples(), 66);

    // A negative rate falls back the same way even when the block size is usable.
    processor->prepareToPlay (-5.0, 128);
    EXPECT_DOUBLE_EQ (processor->getProcessingSampleRate(), 44100.0);
}

TEST_F (ProcessorLifecycle, BlocksBeforePrepareAfterReleaseAndOfOddSizesAreSafe)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b (2, 300);
    b.clear();
    // No prepareToPlay has run yet, so this is the unprepared path with a 300-frame block.
    processor->processBlock (b, midi);
    EXPECT_TRUE (allFinite (b));

    processor->prepareToPlay (48000.0, 64);
    // Covers an empty block, a single frame, exactly the 64 announced, and 5000, far past the
    // announced size.
    for (int frames : { 0, 1, 64, 5000 })
    {
        juce::AudioBuffer<float> block (2, frames);
        block.clear();
        processor->processBlock (block, midi);
        EXPECT_TRUE (allFinite (block));
    }

    processor->releaseResources();
    juce::AudioBuffer<float> after (2, 64);
    // A nonzero input sample shows that a released processor zeroes the block instead of passing
    // its input through.
    after.setSample (0, 0, 1.0f);
    processor->processBlock (after, midi);
    EXPECT_EQ (after.getMagnitude (0, 0, 64), 0.0f) << "released: silence until the next prepare";
}

TEST_F (ProcessorLifecycle, FixedAnswersToTheHost)
{
    EXPECT_EQ (processor->getName(), "Skitterly");
    EXPECT_DOUBLE_EQ (processor->getTailLengthSeconds(), 1.0);
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default"); // validators want every program named
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_TRUE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
}

TEST_F (ProcessorLifecycle, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set out;
        bool withInput;
        Set in;
        bool accepted;
    };
    // Stereo and mono outputs are accepted and 5.1 is refused; an input bus is accepted only when
    // it is disabled.
    const Case cases[] = {
        { Set::stereo(), false, {}, true },
        { Set::mono(), false, {}, true },
        { Set::create5point1(), false, {}, false },
        { Set::stereo(), true, Set::disabled(), true },
        { Set::stereo(), true, Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.out);
        // When withInput is false, no input bus is added at all, so `in` only matters for the last
        // two cases.
        if (c.withInput)
            layout.inputBuses.add (c.in);
        EXPECT_EQ (processor->isBusesLayoutSupported (layout), c.accepted)
            << c.out.getDescription() << " / input " << c.in.getDescription();
    }
}

TEST_F (ProcessorLifecycle, FxOrderSetsTheWordAndTheStateText)
{
    FxOrder reversed;
    // The expected text maps unit 7 to "delay" and unit 0 to "grit", which puts the names in the
    // stored order.
    reversed.units = { 7, 6, 5, 4, 3, 2, 1, 0 };
    processor->setFxOrder (reversed);
    EXPECT_EQ (processor->getFxOrder(), reversed);
    EXPECT_EQ (processor->getParameterTree().state.getProperty ("fxOrder").toString(),
               "delay,clipper,width,dynamics,eq,reverb,smear,grit");

    FxOrder repeated;
    // Unit 6 appears twice and unit 7 is missing, so this is not a permutation and the reversed
    // order must stay in place.
    repeated.units = { 0, 1, 2, 3, 4, 5, 6, 6 };
    processor->setFxOrder (repeated);
    EXPECT_EQ (processor->getFxOrder(), reversed) << "an invalid order changes nothing";
}
