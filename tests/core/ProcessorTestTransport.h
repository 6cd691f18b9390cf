#pragma once

#include "core/TickwrenAudioProcessor.h"

/** A host's play head for in-process processor tests: plays at `bpm` from
    `ppq` and, when looping, goes on from the loop start past the loop end. */
struct TestPlayHead : juce::AudioPlayHead
{
    bool playing = true;
    double bpm = 120.0;
    double ppq = 0.0;
    bool looping = false;
    double loopStart = 0.0, loopEnd = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setPpqPosition (ppq);
        info.setIsLooping (looping);
        if (looping)
            info.setLoopPoints (LoopPoints{ loopStart, loopEnd });
        return info;
    }

    /** Moves on by a block of `frames` at `sampleRate`, as the host would. */
    void advance (int frames, double sampleRate)
    {
        if (!playing)
            return;
        ppq += frames * bpm / (60.0 * sampleRate);
        if (looping && loopEnd > loopStart && ppq >= loopEnd)
            ppq -= loopEnd - loopStart;
    }
};

/** Sets a parameter by its plain value, as the editor does. */
inline void setPlainValue (TickwrenAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
