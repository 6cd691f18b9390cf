#pragma once

// Where the files dragged over the samples page would land. A file's section
// can depend on its length, and whether it lands at all on whether it reads,
// so the preview states a landing place only for a file it has read.

#include "ui/pages/samples/SamplesOverlay.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>
#include <vector>

/** The files of one drag, in the order the processor loads them, read one
    after the other: on the message thread for as long as a budget allows,
    then on a thread of its own, so a drag of many files stays smooth. Reading
    stops once the files read fill the pool's free places: the processor turns
    every later file away unread. */
class SamplesDropPreview
{
public:
    /** `paths`: the expanded drop, in load order; `freePlaces`: samples the pool can still take. */
    SamplesDropPreview (const juce::StringArray& paths, int freePlaces, juce::AudioFormatManager& formats);
    /** Waits for the file being read, if any. */
    ~SamplesDropPreview();

    /** Reads files here until `budgetMs` have passed, then hands the rest to the reading thread. */
    void start (double budgetMs);
    /** Takes the files the thread has read since the last call; true when there were any. */
    bool collect();
    /** Every file that can still land has been read. */
    bool isFinished() const noexcept;

    /** The rows as the reading stands, for a drag over section `target` (-1: none). */
    std::vector<SamplesOverlay::IncomingRow> rows (int target) const;

private:
    class ReadingThread;

    void noteRead (int file, float lengthMs);

    juce::AudioFormatManager& formats;
    std::vector<juce::File> files;
    std::vector<float> lengths; // per file: its length once read, negative when it did not read
    int filesRead = 0;           // the files before this one are read
    const int freePlaces;
    int placesTaken = 0; // files read that the pool would take
    int threadStart = 0;  // the first file the thread reads
    std::unique_ptr<ReadingThread> thread;
};
