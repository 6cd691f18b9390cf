/*
 * Turns a loop file into a captured groove. It reads the file and maps each failed read status to
 * a message. It then runs analyseGroove on the mono mix and copies the result into `capture` only
 * when the analysis succeeds. Every failure path returns before touching `capture`, so a failed
 * load keeps the previous groove.
 */
#include "pattern/capture/CaptureLoop.h"

#include "pattern/capture/GrooveAnalysis.h"
#include "samples/SampleFiles.h"
#include "samples/slicer/LoopFile.h"

namespace tw::core
{
juce::String loadCaptureLoop (const juce::File& loopFile, juce::AudioFormatManager& formatManager, double hostBpm,
                              Capture& capture)
{
    const auto fileName = loopFile.getFileName();

    // Every channel counts towards the mix (up to the most a readable file has).
    const auto loop = readLoopFile (loopFile, formatManager, maxReadableChannels, false);

    // Read failures name the file with its extension; analysis failures below use the loop name
    // from getLoopName instead.
    switch (loop.status)
    {
        case LoopReadStatus::unreadable:
            return "can't read " + fileName + " as audio";
        case LoopReadStatus::empty:
            return fileName + " is empty";
        case LoopReadStatus::tooLong:
            return fileName + " is longer than a minute: use a loop of 1 to 8 bars";
        case LoopReadStatus::ok:
            break;
    }

    const auto analysis =
        analyseGroove (loop.mono.getReadPointer (0), loop.mono.getNumSamples(), loop.sampleRate, hostBpm);
    const auto loopName = getLoopName (loopFile);

    if (!analysis.ok)
        return loopName + ": " + analysis.message;

    // Only the CaptureSteps base of `capture` is assigned here, so the name, bars, bpm and hits
    // are set on the following lines.
    static_cast<CaptureSteps&> (capture) = analysis;
    capture.name = loopName;
    capture.bars = analysis.bars;
    capture.bpm = analysis.bpm;
    capture.hits = analysis.hits;
    return {};
}
} // namespace tw::core
