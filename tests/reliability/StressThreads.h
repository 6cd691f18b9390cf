#pragma once

// The threads of the processor stress: a playing transport, an audio thread
// that renders blocks without pause and a host thread that saves and restores
// the state.

#include "core/TickwrenAudioProcessor.h"

#include <atomic>
#include <cmath>
#include <random>
#include <chrono>
#include <thread>

namespace tw::reliability
{
/** How long a stress run lasts: `seconds`, and on a machine too busy to do
    the least work the run needs in that time (a few rounds on each thread),
    on until it has, up to `boundSeconds`. A run that stalls (a thread stuck
    on a lock) still ends, and its checks of the work done fail. */
class StressRun
{
public:
    explicit StressRun (int seconds, int boundSeconds = 120)
        : start (std::chrono::steady_clock::now()), length (seconds), bound (boundSeconds)
    {
    }

    /** True while the run goes on, given whether the least work is done. */
    bool goesOn (bool enoughDone) const
    {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return elapsed < length || (!enoughDone && elapsed < bound);
    }

private:
    std::chrono::steady_clock::time_point start;
    std::chrono::seconds length, bound;
};

/** A playing host transport; the audio thread alone moves it. */
class RunningPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setPpqPosition (ppq.load());
        info.setIsLooping (true);
        info.setLoopPoints (juce::AudioPlayHead::LoopPoints{ 0.0, 16.0 });
        return info;
    }

    void advance (int frames, double rate)
    {
        double next = ppq.load() + frames * bpm / (60.0 * rate);
        if (next >= 16.0)
            next -= 16.0;
        ppq.store (next);
    }

    double bpm = 132.0;
    std::atomic<double> ppq{ 0.0 };
};

/** The audio thread: blocks of changing sizes, stereo and now and then mono,
    with MIDI notes for the gate and note control. */
class AudioThread
{
public:
    AudioThread (TickwrenAudioProcessor& p, RunningPlayHead& h) : processor (p), head (h)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running.store (false);
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocksDone{ 0 };
    std::atomic<bool> nonFinite{ false };

private:
    void run()
    {
        juce::AudioBuffer<float> storage (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (2048);
        std::mt19937 random (7u);
        std::uniform_int_distribution<int> frames (1, 512);
        std::uniform_int_distribution<int> notes (36, 72);

        while (running.load())
        {
            const int n = frames (random);
            const int channels = blocksDone.load() % 9 == 4 ? 1 : 2;
            juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), channels, n);
            if (blocksDone.load() % 5 == 0)
            {
                const int number = notes (random);
                midi.addEvent (juce::MidiMessage::noteOn (1, number, (juce::uint8)90), 0);
                midi.addEvent (juce::MidiMessage::noteOff (1, number), n - 1);
            }
            processor.processBlock (buffer, midi);
            midi.clear();

            for (int c = 0; c < channels; ++c)
                if (!std::isfinite (buffer.getMagnitude (c, 0, n)))
                    nonFinite.store (true);
            head.advance (n, 48000.0);
            blocksDone.fetch_add (1);
        }
    }

    TickwrenAudioProcessor& processor;
    RunningPlayHead& head;
    std::atomic<bool> running{ true };
    std::thread thread;
};

/** The host on a thread of its own: saves and restores the state without
    pause and, when asked, releases and prepares every eighth round. */
class HostStateThread
{
public:
    HostStateThread (TickwrenAudioProcessor& p, bool alsoPrepare) : processor (p), prepare (alsoPrepare)
    {
        thread = std::thread ([this] { run(); });
    }

    ~HostStateThread() { stop(); }

    void stop()
    {
        running.store (false);
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> rounds{ 0 };

private:
    void run()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        while (running.load())
        {
            juce::MemoryBlock now;
            processor.getStateInformation (now);
            processor.setStateInformation (state.getData(), (int)state.getSize());
            if (prepare && rounds.load() % 8 == 7)
            {
                processor.releaseResources();
                processor.prepareToPlay (48000.0, 512);
            }
            rounds.fetch_add (1);
            // A host saves and restores a few times a second at most; without a
            // breath between rounds this thread would hold the message lock
            // nearly all the time and starve the message thread it races.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    TickwrenAudioProcessor& processor;
    const bool prepare;
    std::atomic<bool> running{ true };
    std::thread thread;
};
} // namespace tw::reliability
