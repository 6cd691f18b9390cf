#pragma once

// A step grid as the main screen places it (1328 x 297) over a real
// processor, with its positions worked out by hand: inner area from 6 px in,
// steps 1316 / 32 px wide; rows from the top: handle 6..20, steps 20..227,
// beat 227..245, glitch 245..261, ratchets 261..277, snares 277..291.

#include "ui/bench/UiBench.h"

#include "core/TickwrenAudioProcessor.h"
#include "ui/grid/PatternView.h"

namespace gridtest
{
constexpr float stepWidth = 1316.0f / 32.0f;
constexpr float handleY = 13.0f, beatY = 236.0f, glitchY = 253.0f, ratchetY = 269.0f, snareY = 284.0f;
constexpr float barsTop = 20.0f + 26.0f;
constexpr float baseline = 20.0f + 207.0f - 2.0f;

/** The middle of a step's column. */
inline float xOf (int step)
{
    return 6.0f + ((float)step + 0.5f) * stepWidth;
}

/** The x of a step boundary 0..32. */
inline float boundaryX (int boundary)
{
    return 6.0f + (float)boundary * stepWidth;
}

/** The y in the step area that draws `level` (0..1). */
inline float yForLevel (float level)
{
    return baseline - level * (baseline - barsTop);
}

const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;
const juce::ModifierKeys alt (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys ctrlAlt (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier |
                                  juce::ModifierKeys::altModifier);

class GridFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = tw::test::makeProcessor();
        grid = std::make_unique<PatternView> (*processor);
        grid->stopTimer();
        grid->setBounds (0, 0, 1328, 297);
        grid->onEdit = [this] { ++edits; };
        mouse = std::make_unique<tw::test::MouseDriver> (*grid);
        historyBefore = historySize();
    }
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        mouse.reset();
        grid.reset();
        processor.reset();
    }

    int historySize() const { return processor->getHistory().size(); }
    int historyAdded() const { return historySize() - historyBefore; }
    Pattern pattern() const { return processor->getPattern(); }
    int loopStart() const
    {
        return juce::roundToInt (processor->getParameterTree().getRawParameterValue ("loopStart")->load());
    }
    int loopEnd() const
    {
        return juce::roundToInt (processor->getParameterTree().getRawParameterValue ("loopEnd")->load());
    }

    std::unique_ptr<TickwrenAudioProcessor> processor;
    std::unique_ptr<PatternView> grid;
    std::unique_ptr<tw::test::MouseDriver> mouse;
    int edits = 0;
    int historyBefore = 0;
};
} // namespace gridtest
