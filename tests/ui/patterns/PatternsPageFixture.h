#pragma once

// A patterns page over a real processor, laid over the design space, with a
// home folder of its own so pattern files never meet another test's.
// Header-only: the window tests include it too.

#include "ui/bench/UiBench.h"

#include "TestFolders.h"
#include "core/DataFolder.h"
#include "core/TickwrenAudioProcessor.h"
#include "pattern/memory/PatternFiles.h"
#include "ui/look/Palette.h"
#include "ui/pages/patterns/PatternsOverlay.h"

namespace tw::test
{
/** Lane and slot positions in design coordinates, written out from the
    page's measures (panel 1120 x 420 centred in 1360 x 776). */
namespace patternsSpot
{
constexpr float laneX = 138.0f, laneY = 432.0f, laneH = 52.0f;
constexpr float gridX = 138.0f, gridY = 264.0f;
constexpr float tileW = 128.0f, tileH = 52.0f;

inline juce::Point<float> slot (int i) // centre of slot tile i
{
    return { gridX + (float)(i % 8) * (tileW + 8.0f) + tileW / 2.0f, gridY + (float)(i / 8) * (tileH + 8.0f) + 20.0f };
}
inline juce::Point<float> entry (int j, bool lower = false) // upper or lower half of lane tile j
{
    return { laneX + 64.0f * (float)j + 30.0f, laneY + (lower ? 40.0f : 12.0f) };
}
inline juce::Point<float> gap (int e) // the gap before entry e
{
    return { laneX + 64.0f * (float)e + 2.0f, laneY + laneH / 2.0f };
}
} // namespace patternsSpot

struct PatternsPageFixture : ::testing::Test
{
    TemporaryHome home;
    std::unique_ptr<TickwrenAudioProcessor> processor = makeProcessor();
    std::unique_ptr<PatternsOverlay> page;
    int closeRequests = 0;

    void SetUp() override
    {
        page = std::make_unique<PatternsOverlay> (*processor);
        page->setBounds (0, 0, 1360, 776);
        page->onClose = [this] { ++closeRequests; };
    }

    void TearDown() override
    {
        page.reset();
        pump (20); // dialogs handed to a posted message go now
        processor.reset();
    }

    juce::File patternFolder() const { return tw::core::getPatternFilesFolder(); }

    /** Slots 0..n-1 filled with distinct patterns (each rolled afresh). */
    void fillSlots (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            processor->rollPattern();
            processor->saveSlot (i);
        }
        processor->rollPattern();
    }

    void setSequenceOfSlots (std::initializer_list<int> slots)
    {
        Sequence s;
        for (int slot : slots)
            s.entries[s.count++] = { slot, 2 };
        processor->setSequence (s);
    }

    std::vector<int> sequenceSlots() const
    {
        std::vector<int> out;
        const auto& s = processor->getSequence();
        for (int i = 0; i < s.count; ++i)
            out.push_back (s.entries[i].slot);
        return out;
    }

    void setParameter (const juce::String& id, float plain)
    {
        auto* p = processor->getParameterTree().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    float plainValue (const juce::String& id) const
    {
        return processor->getParameterTree().getRawParameterValue (id)->load();
    }
};
} // namespace tw::test
