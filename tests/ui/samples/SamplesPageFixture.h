#pragma once

// A samples page over a real processor whose pool is built from WAV files the
// fixture writes: names, lengths and sections chosen per test.

#include "TestFolders.h"
#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "core/UiSettings.h"
#include "ui/pages/samples/SamplesControls.h"
#include "ui/pages/samples/SamplesList.h"
#include "ui/pages/samples/SamplesOverlay.h"
#include "ui/pages/samples/SamplesOverview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw::test
{
/** Writes a 16-bit mono WAV hit: a decaying tone of roughly `lengthMs`. */
inline juce::File writeHitFile (const juce::File& file, float lengthMs, double rate = 44100.0)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    const int frames = juce::jmax (64, (int)(rate * (lengthMs + 40.0f) / 1000.0));
    juce::AudioBuffer<float> buffer (1, frames);
    const double decay = std::log (0.01) / (rate * juce::jmax (1.0f, lengthMs) / 1000.0);
    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, (float)(0.8 * std::exp (decay * i) * std::sin (i * 0.37) * (i < 8 ? i / 8.0 : 1.0)));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (auto writer = std::unique_ptr<juce::AudioFormatWriter> (wav.createWriterFor (stream.get(), rate, 1, 16, {}, 0)))
    {
        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    }
    return file;
}

/** The "verticalDrag" setting as a test needs it, restored afterwards. */
struct VerticalDragScope
{
    explicit VerticalDragScope (bool on) : before (tw::ui::verticalDragOn.load()) { tw::ui::verticalDragOn = on; }
    ~VerticalDragScope() { tw::ui::verticalDragOn = before; }
    bool before;
};

struct PoolEntry
{
    juce::String name;
    int section = 0;
    float lengthMs = 120.0f;
};

class SamplesPageTest : public ::testing::Test
{
protected:
    SamplesPageTest() : processor (makeProcessor()), folder (uniqueTempFolder ("samples-page"))
    {
        folder.createDirectory();
    }

    ~SamplesPageTest() override
    {
        page.reset();
        folder.deleteRecursively();
    }

    /** Replaces the pool with one sample per entry, in order, each in its section. */
    void loadPool (const std::vector<PoolEntry>& entries)
    {
        juce::StringArray paths;
        for (const auto& entry : entries)
            paths.add (writeHitFile (folder.getChildFile ("kit").getChildFile (entry.name + ".wav"), entry.lengthMs)
                           .getFullPathName());
        const auto messages = processor->addSampleFiles (paths, false, -1, true);
        ASSERT_TRUE (messages.isEmpty()) << messages.joinIntoString ("; ");
        ASSERT_EQ (processor->getPool()->size(), (int)entries.size());

        std::vector<std::pair<int, SampleSettings>> changes;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            auto s = processor->getSampleSettings()[i];
            s.section = entries[i].section;
            changes.emplace_back ((int)i, s);
        }
        processor->storeSampleSettings (changes);
    }

    /** Pool of `count` samples named "hit 1".. spread over the sections as given. */
    void loadNumberedPool (int count, int section = 0)
    {
        std::vector<PoolEntry> entries;
        for (int i = 0; i < count; ++i)
            entries.push_back ({ "hit " + juce::String (i + 1), section, 60.0f });
        loadPool (entries);
    }

    void openPage()
    {
        page = std::make_unique<SamplesOverlay> (*processor);
        page->setBounds (0, 0, 1360, 776);
    }

    /** Writes one field of one sample's settings directly (the test's own set-up). */
    void setSettings (int index, const std::function<void (SampleSettings&)>& change)
    {
        auto s = processor->getSampleSettings()[(size_t)index];
        change (s);
        processor->storeSampleSettings ({ { index, s } });
    }

    const SampleSettings& settings (int index) const { return processor->getSampleSettings()[(size_t)index]; }

    /** The pool indices of the list's sample rows, in row order. */
    std::vector<int> sampleRows() const { return page->visibleOrder(); }

    /** The centre of a cell of the row of `index`, in list coordinates. */
    juce::Point<float> cellCentre (int index, SamplesOverlay::Cell cell) const
    {
        for (const auto& row : page->rows)
            if (!row.header && row.incoming < 0 && row.sample == index)
                return SamplesOverlay::rowLayout ({ 0, row.y, page->getList().getWidth(), row.height })[(size_t)cell]
                    .getCentre()
                    .toFloat();
        ADD_FAILURE() << "no row for sample " << index;
        return {};
    }

    std::unique_ptr<TickwrenAudioProcessor> processor;
    juce::File folder;
    std::unique_ptr<SamplesOverlay> page;
};
} // namespace tw::test
