#include "ui/pages/samples/SamplesDropPreview.h"

#include "samples/SampleFiles.h"

/** Reads the files the message thread left, in order, until the pool's free
    places are filled. Each length is written before the count that makes it
    visible to the message thread. */
class SamplesDropPreview::ReadingThread : public juce::Thread
{
public:
    ReadingThread (std::vector<juce::File> toRead, int places, juce::AudioFormatManager& formatManager)
        : juce::Thread ("Drop preview"), files (std::move (toRead)), placesLeft (places), formats (formatManager),
          lengths (files.size(), -1.0f)
    {
    }

    ~ReadingThread() override
    {
        // A file is read in a bounded time (at most 3.5 s of audio): wait for it.
        stopThread (-1);
    }

    void run() override
    {
        int taken = 0;
        for (size_t i = 0; i < files.size() && taken < placesLeft && ! threadShouldExit(); ++i)
        {
            lengths[i] = tw::core::measureFileLengthMs (files[i], formats);
            taken += lengths[i] >= 0.0f ? 1 : 0;
            done.store ((int) i + 1, std::memory_order_release);
        }
    }

    int filesDone() const noexcept { return done.load (std::memory_order_acquire); }
    float lengthOf (int file) const noexcept { return lengths[(size_t) file]; }

private:
    const std::vector<juce::File> files;
    const int placesLeft;
    juce::AudioFormatManager& formats;
    std::vector<float> lengths;
    std::atomic<int> done { 0 };
};

SamplesDropPreview::SamplesDropPreview (const juce::StringArray& paths, int places, juce::AudioFormatManager& formatManager)
    : formats (formatManager), freePlaces (places)
{
    for (const auto& path : paths)
        if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
            files.emplace_back (path);
    lengths.assign (files.size(), -1.0f);
}

SamplesDropPreview::~SamplesDropPreview() = default;

void SamplesDropPreview::noteRead (int file, float lengthMs)
{
    lengths[(size_t) file] = lengthMs;
    placesTaken += lengthMs >= 0.0f ? 1 : 0;
    filesRead = file + 1;
}

void SamplesDropPreview::start (double budgetMs)
{
    // The engine's own reading decides: a file it would refuse (unreadable,
    // silent, too short) measures negative here too.
    const double deadline = juce::Time::getMillisecondCounterHiRes() + budgetMs;
    while (! isFinished() && juce::Time::getMillisecondCounterHiRes() < deadline)
        noteRead (filesRead, tw::core::measureFileLengthMs (files[(size_t) filesRead], formats));

    if (isFinished())
        return;
    threadStart = filesRead;
    thread = std::make_unique<ReadingThread> (std::vector<juce::File> (files.begin() + filesRead, files.end()),
                                              freePlaces - placesTaken, formats);
    thread->startThread (juce::Thread::Priority::low);
}

bool SamplesDropPreview::collect()
{
    if (thread == nullptr)
        return false;
    const int before = filesRead;
    const int done = threadStart + thread->filesDone();
    for (int file = filesRead; file < done; ++file)
        noteRead (file, thread->lengthOf (file - threadStart));
    return filesRead != before;
}

bool SamplesDropPreview::isFinished() const noexcept
{
    return filesRead >= (int) files.size() || placesTaken >= freePlaces;
}

std::vector<SamplesOverlay::IncomingRow> SamplesDropPreview::rows (int target) const
{
    std::vector<SamplesOverlay::IncomingRow> result;
    int free = freePlaces;
    for (int file = 0; file < (int) files.size(); ++file)
    {
        SamplesOverlay::IncomingRow row;
        row.name = files[(size_t) file].getFileNameWithoutExtension();
        row.guessed = tw::core::guessSection (row.name, 0.0f);
        if (free <= 0)
            row.wontFit = true; // the processor turns it away without reading it
        else if (file >= filesRead)
            row.unread = true;
        else if (lengths[(size_t) file] < 0.0f)
            continue; // it would not land: no row
        else
        {
            row.guessed = tw::core::guessSection (row.name, lengths[(size_t) file]);
            --free;
        }
        row.section = row.unread ? -1 : target >= 0 ? juce::jmin (target, 2) : row.guessed;
        result.push_back (std::move (row));
    }
    return result;
}
