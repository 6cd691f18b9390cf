/*
 * Drives the processor through a TestPlayHead to check that its output stays bounded. When a block
 * is longer than the size given to prepareToPlay, frames past that size must stay untouched and
 * emitted MIDI must stay inside it. NaN or infinity written straight into the raw parameter values
 * must never reach the output. NaN sent through the host path must leave every parameter at its
 * default. Each render loop calls processBlock and then advances the play head by the frames
 * actually processed; setPlain goes through setPlainValue from the shared transport header.
 */
#include "ProcessorTestTransport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

class ProcessorOutputBounds : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();
    TestPlayHead head;

    void setPlain (const char* id, float value) { setPlainValue (*processor, id, value); }

    /** Renders `blocks` blocks of `frames` frames; true when every sample was finite. */
    bool renderFinite (int blocks, int frames, int channels = 2)
    {
        // One buffer is reused and cleared before every block, so each block's output is measured
        // from silence.
        juce::AudioBuffer<float> buffer (channels, frames);
        bool finite = true;
        for (int b = 0; b < blocks; ++b)
        {
            // A fresh MidiBuffer per block keeps events the processor emits from piling up across
            // blocks.
            juce::MidiBuffer midi;
            buffer.clear();
            processor->processBlock (buffer, midi);
            head.advance (frames, rate);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < frames; ++i)
                    finite = finite && std::isfinite (buffer.getSample (c, i));
        }
        return finite;
    }
};
} // namespace

TEST_F (ProcessorOutputBounds, LongerBlocksThanAnnouncedTouchOnlyTheAnnouncedFrames)
{
    // The wrapper's channels may be only as long as announced: whatever lies
    // past them must stay exactly as the host left it.
    constexpr int announced = 256;
    constexpr float marker = 0.123f;
    // Enables the delay, reverb and limiter so the announced frames carry sound for the `sounded`
    // check.
    setPlain ("delayOn", 1.0f);
    setPlain ("delayMix", 0.5f);
    setPlain ("verbOn", 1.0f);
    setPlain ("limiterOn", 1.0f);
    setPlain ("output", 0.0f);
    processor->setPlayHead (&head);

    // The mono pass calls prepareToPlay again, so both passes start from a fresh prepare.
    for (int channels : { 2, 1 })
    {
        processor->prepareToPlay (rate, announced);
        bool sounded = false;
        for (int b = 0; b < 200; ++b)
        {
            // For example, b=0 gives 768 frames, b=1 gives 257, b=2 gives 770 and b=3 gives
            // exactly 256; only odd blocks divisible by 3 match the announced size.
            const int frames = announced * (b % 2 == 0 ? 3 : 1) + (b % 3); // mostly too long
            juce::AudioBuffer<float> buffer (channels, frames);
            for (int c = 0; c < channels; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), marker, frames);
            juce::MidiBuffer midi;
            // Every seventh block gets a note-on at the last frame, which lies past the announced
            // size whenever the block is too long.
            if (b % 7 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 80, (juce::uint8)100), frames - 1);
            processor->processBlock (buffer, midi);
            // Advances only by the frames processed, min(frames, 256), so the transport stays in
            // step with the audio produced.
            head.advance (std::min (frames, announced), rate);

            for (int c = 0; c < channels; ++c)
            {
                for (int i = announced; i < frames; ++i)
                    ASSERT_EQ (buffer.getSample (c, i), marker) << channels << " channels, block " << b << " frame " << i;
                for (int i = 0; i < std::min (frames, announced); ++i)
                {
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
                    // A frame counts as sounding only if it is neither silence nor the untouched
                    // marker.
                    sounded = sounded || (buffer.getSample (c, i) != 0.0f && buffer.getSample (c, i) != marker);
                }
            }
            // Any MIDI the processor emits must also fall within the announced frames.
            for (const auto meta : midi)
                ASSERT_LT (meta.samplePosition, announced);
        }
        EXPECT_TRUE (sounded) << "the announced frames still play";
    }
}

TEST_F (ProcessorOutputBounds, ValuesThatAreNotNumbersNeverReachTheOutput)
{
    processor->setPlayHead (&head);
    processor->prepareToPlay (rate, 512);
    setPlain ("delayOn", 1.0f);
    setPlain ("delayMix", 0.5f);
    setPlain ("delaySync", 0.0f);
    // A finite baseline with the delay on, before any parameter is corrupted.
    ASSERT_TRUE (renderFinite (20, 512));

    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    for (float value : bad)
    {
        // Straight into the values the engines read, as a host's NaN leaves them.
        for (auto* parameter : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                processor->getParameterTree().getRawParameterValue (ranged->getParameterID())->store (value);
        EXPECT_TRUE (renderFinite (200, 512)) << value;
        // A mono pass with 300-frame blocks checks a second layout and a size that is not the
        // prepared 512.
        EXPECT_TRUE (renderFinite (20, 300, 1)) << value << " mono";
    }
}

TEST_F (ProcessorOutputBounds, NotANumberFromTheHostLeavesEveryParameterAtItsDefault)
{
    // What the engines read with every parameter at its default, and what a
    // host reads back from the whole-number parameters.
    const auto defaults = processor->getCurrentPatternValues();
    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto values = processor->getCurrentPatternValues();
    for (int i = 0; i < PatternValues::count; ++i)
        EXPECT_EQ (values[i], defaults[i]) << tw::core::patternValueIds[i];

    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        // Only integer and choice parameters have getValue compared with the default; continuous
        // ones are checked through the pattern values above.
        const bool wholeNumber = dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr
                                 || dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr;
        if (!wholeNumber)
            continue;
        SCOPED_TRACE (ranged->getParameterID());
        EXPECT_EQ (ranged->getValue(), ranged->getDefaultValue());
        // The plain default is range start plus the normalised default times the range length; for
        // a 0..8 range with a normalised default of 0.25, that is 2.
        const float plainDefault = ranged->getNormalisableRange().start
                                   + ranged->getDefaultValue() * ranged->getNormalisableRange().getRange().getLength();
        EXPECT_NEAR (processor->getParameterTree().getRawParameterValue (ranged->getParameterID())->load(),
                     plainDefault, 1e-3f);
    }
}
