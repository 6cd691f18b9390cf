// The patterns page's roll history after undo: undo puts a pattern back
// without pushing it, and the page must still show where the playing pattern
// stands and step from there.

#include "ui/patterns/PatternsPageFixture.h"

#include <functional>
#include <vector>

using namespace tw::test;

namespace
{
/** A roll of the user's that the undo history takes as a step; every pattern
    it rolled is added to `rolled`. The history's timer takes a baseline
    first, whenever the message loop gets to it, and a roll made before that
    is part of the baseline: so it rolls until a step opens. */
bool rollAsTheUser (TickwrenAudioProcessor& processor, std::vector<Pattern>& rolled)
{
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        processor.stampUserEdit();
        processor.rollPattern();
        rolled.push_back (processor.getPattern());
        if (pumpUntil ([&processor] { return processor.canUndo(); }, 1000))
            return true;
    }
    return false;
}

int indexOf (const std::vector<Pattern>& patterns, const Pattern& p)
{
    for (int i = (int)patterns.size() - 1; i >= 0; --i)
        if (Pattern::equals (patterns[(size_t)i], p))
            return i;
    return -1;
}
} // namespace

TEST_F (PatternsPageFixture, HistoryAfterAnUndoneRollStandsOnThePlayingPattern)
{
    // The history in order: the processor's first pattern and every roll.
    std::vector<Pattern> rolled{ processor->getPattern() };
    for (int i = 0; i < 2; ++i)
    {
        processor->rollPattern();
        rolled.push_back (processor->getPattern());
    }

    ASSERT_TRUE (rollAsTheUser (*processor, rolled));
    const int count = (int)rolled.size();
    page->timerCallback();
    ASSERT_EQ (processor->getHistoryPositionText(), "pattern " + juce::String (count) + " of " + juce::String (count));
    EXPECT_FALSE (page->getForwardButton().isEnabled());

    ASSERT_TRUE (processor->undo()); // what Ctrl+Z does
    const int playing = indexOf (rolled, processor->getPattern());
    ASSERT_GE (playing, 1);
    ASSERT_LT (playing, count - 1) << "undo put an earlier pattern back";

    page->timerCallback();
    EXPECT_EQ (processor->getHistoryPositionText(),
               "pattern " + juce::String (playing + 1) + " of " + juce::String (count));
    EXPECT_TRUE (page->getBackButton().isEnabled());
    EXPECT_TRUE (page->getForwardButton().isEnabled()) << "a later pattern exists";

    // The first "<" steps to the pattern before the playing one at once.
    page->getBackButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return !Pattern::equals (processor->getPattern(), rolled[(size_t)playing]); }, 10000));
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), rolled[(size_t)playing - 1]));
    EXPECT_EQ (processor->getHistoryPositionText(), "pattern " + juce::String (playing) + " of " + juce::String (count));

    // ">" walks forward again to the undone roll, which the history still holds.
    for (int next = playing; next < count; ++next)
    {
        page->timerCallback();
        ASSERT_TRUE (page->getForwardButton().isEnabled()) << next;
        page->getForwardButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return Pattern::equals (processor->getPattern(), rolled[(size_t)next]); }, 10000)) << next;
    }
    page->timerCallback();
    EXPECT_FALSE (page->getForwardButton().isEnabled());
    EXPECT_EQ (processor->getHistoryPositionText(), "pattern " + juce::String (count) + " of " + juce::String (count));
}

// Redo puts the undone roll back: the history's cursor follows it there too.
TEST_F (PatternsPageFixture, HistoryFollowsRedoAsWell)
{
    std::vector<Pattern> rolled;
    ASSERT_TRUE (rollAsTheUser (*processor, rolled));
    const auto last = processor->getPattern();
    const auto total = processor->getHistoryPositionText();

    ASSERT_TRUE (processor->undo());
    EXPECT_NE (processor->getHistoryPositionText(), total);
    ASSERT_TRUE (processor->redo());
    EXPECT_TRUE (Pattern::equals (processor->getPattern(), last));
    EXPECT_EQ (processor->getHistoryPositionText(), total);
    page->timerCallback();
    EXPECT_FALSE (page->getForwardButton().isEnabled());
}
