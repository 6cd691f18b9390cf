#pragma once

// Capturing the groove of a drum loop file: read it (at most a minute),
// mix it to mono and analyse it into a Capture. Message thread only.

#include "pattern/capture/Capture.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tw::core
{
/** Reads and analyses the loop. On success fills `capture` (valid, the four
    lists, name, bars, bpm, hits) and returns an empty text; the caller then
    publishes it. On failure `capture` is left as it was and the text says
    why: "can't read <file> as audio", "<file> is empty", "<file> is longer
    than a minute: use a loop of 1 to 8 bars", or "<loop>: " and the
    analysis's reason. `hostBpm` is the host's last known tempo. */
juce::String loadCaptureLoop (const juce::File& loopFile, juce::AudioFormatManager& formatManager, double hostBpm,
                              Capture& capture);
} // namespace tw::core
