#pragma once

// The allocation watch's fixture: a processor driven block by block on the
// test's thread, with only processBlock watched, and a transport moved by hand.

#include "ProcessorTicks.h"
#include "core/TickwrenAudioProcessor.h"
#include "reliability/AudioThreadWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tw::reliability
{
/** A host transport the test moves by hand. */
class ManualPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }

    PositionInfo info;

    void play (double ppq, double bpm = 120.0)
    {
        info.setIsPlaying (true);
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
    }

    void stop() { info.setIsPlaying (false); }

    void loop (double start, double end)
    {
        info.setIsLooping (true);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints{ start, end });
    }

    /** Moves a playing transport on by one block, wrapping at the loop's end. */
    void advance (int frames, double sampleRate)
    {
        if (!info.getIsPlaying())
            return;
        const double bpm = info.getBpm().orFallback (120.0);
        double ppq = info.getPpqPosition().orFallback (0.0) + frames * bpm / (60.0 * sampleRate);
        if (const auto points = info.getLoopPoints();
            info.getIsLooping() && points.hasValue() && points->ppqEnd > points->ppqStart && ppq >= points->ppqEnd)
            ppq -= points->ppqEnd - points->ppqStart;
        info.setPpqPosition (ppq);
    }
};

class AudioThreadAllocation : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int maxBlock = 2048;

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();
    ManualPlayHead head;
    juce::AudioBuffer<float> storage{ 2, maxBlock };
    juce::MidiBuffer midi;
    std::string phase = "start";
    int offendingBlocks = 0;
    float loudest = 0.0f; // proof that the blocks really played

    void SetUp() override
    {
        if (!allocationWatchCounts)
            GTEST_SKIP() << "the allocation watch cannot count beside AddressSanitizer's allocator";
        processor->setPlayHead (&head);
        processor->prepareToPlay (rate, maxBlock);
        // What JUCE's VST3 wrapper reserves before it calls the processor.
        midi.ensureSize (2048);
        pump (120);
    }

    void TearDown() override
    {
        processor->releaseResources();
        processor->setPlayHead (nullptr);
    }

    /** Runs the processor's timer, as the host's message loop would: for a
        while, and at least until it has run once more however late a busy
        machine runs it, so what it serves is served. */
    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        ASSERT_TRUE (tw::test::waitForProcessorTicks (*processor)) << "the processor's timer never ran";
    }

    void setPlain (const char* id, float value)
    {
        auto* parameter = processor->getParameterTree().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void note (int number, bool on, int frame)
    {
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, number, (juce::uint8)100)
                          : juce::MidiMessage::noteOff (1, number),
                       frame);
    }

    /** One host block of `frames` frames on `channels` output channels; the
        MIDI added since the last block goes in. Only processBlock is watched. */
    void block (int frames, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), channels, frames);
        const auto before = watchedTotals();
        {
            const ScopedAudioThreadWatch watch;
            processor->processBlock (buffer, midi);
        }
        const auto after = watchedTotals();
        const WatchCounts made{ after.allocations - before.allocations, after.frees - before.frees,
                                after.mutexLocks - before.mutexLocks };
        if (!made.clean() && offendingBlocks++ < 5)
            ADD_FAILURE() << phase << ": a block of " << frames << " frames on " << channels << " channels made "
                          << made.allocations << " allocations, " << made.frees << " frees and " << made.mutexLocks
                          << " mutex locks";
        for (int c = 0; c < channels; ++c)
            loudest = std::max (loudest, buffer.getMagnitude (c, 0, frames));
        midi.clear();
        head.advance (frames, rate);
    }

    void blocks (int count, int frames = 512, int channels = 2)
    {
        for (int i = 0; i < count; ++i)
            block (frames, channels);
    }

    /** Bars of 4/4 at the transport's tempo, in blocks of `frames`. */
    void playBars (double bars, int frames = 512)
    {
        const double bpm = head.info.getBpm().orFallback (120.0);
        const int count = (int)std::ceil (bars * 4.0 * 60.0 / bpm * rate / frames);
        blocks (count, frames);
    }

    static bool finite (const juce::AudioBuffer<float>& buffer, int channels, int frames)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                if (!std::isfinite (buffer.getSample (c, i)))
                    return false;
        return true;
    }
};
} // namespace tw::reliability
