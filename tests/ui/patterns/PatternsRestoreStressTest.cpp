// A Linux host may restore the state from a thread of its own while the
// editor runs: the slots, their names, the sequence and the roll history are
// replaced under the processor's message lock meanwhile. The open patterns
// page (its timer, painting, menus and clicks), the step grid and the main
// view's chain status must read them only under that lock, or through
// operations that copy under it. A plain run finds such a read only when it
// crashes; the ThreadSanitizer stress finds the race itself.

#include "ui/patterns/PatternsPageFixture.h"

#include "reliability/RestoringHost.h"

#include "ui/editor/TickwrenMainView.h"
#include "ui/grid/PatternView.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace tw::test;
namespace spot = tw::test::patternsSpot;

using tw::reliability::RestoringHost;
using tw::reliability::stateWithoutSamples;

TEST_F (PatternsPageFixture, AHostRestoringFromItsOwnThreadWhileThePageRuns)
{
    // Two projects: every slot named (heap text that a read racing the
    // restore would use after it was freed) and a long sequence; then half the slots gone, other names,
    // a short sequence and another pattern.
    auto rename = [this] (int slot, const juce::String& name)
    {
        Slot s;
        s.copyFrom (processor->getSlot (slot));
        s.name = name;
        processor->setSlot (slot, s);
    };
    fillSlots (Slot::numSlots);
    for (int i = 0; i < Slot::numSlots; ++i)
        rename (i, "first project, slot " + juce::String (i + 1) + juce::String::repeatedString ("+", i * 3));
    setSequenceOfSlots ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });
    const auto first = stateWithoutSamples (*processor);
    for (int i = 0; i < Slot::numSlots; i += 2)
        processor->clearSlot (i);
    for (int i = 1; i < Slot::numSlots; i += 2)
        rename (i, "second " + juce::String::repeatedString ("-", 20 - i));
    setSequenceOfSlots ({ 3, 1 });
    processor->rollPattern();
    const auto second = stateWithoutSamples (*processor);

    PatternView grid (*processor);
    grid.setBounds (0, 0, 1328, 297);
    TickwrenMainView view (*processor);
    view.stopTimer(); // ticked below
    MouseDriver mouse (*page);

    // A restore replaces the slots in a small part of its time: the cheap
    // reads (the timer's, the menus') run without pause so that many fall
    // into that part; painting, clicks and drags, the grid, the main view and
    // the message loop every 40th round.
    RestoringHost host (*processor, { first, second });
    int rounds = 0;
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while ((host.restores.load() < 300 || rounds < 600) && (juce::int32)(end - juce::Time::getMillisecondCounter()) > 0)
    {
        page->timerCallback();
        juce::Array<juce::File> files;
        page->buildSlotMenu (rounds % Slot::numSlots, files);
        page->buildEntryMenu (rounds % 3);

        if (rounds % 40 == 0)
        {
            tw::test::snapshot (*page);
            page->handleEntryMenuResult (0, 204);                  // entry 1: 4 bars, when there is one
            page->handleSlotMenuResult (1 + rounds % 2, 2, files); // recall, when used
            mouse.click (spot::slot (rounds % Slot::numSlots));    // stores or recalls
            mouse.click (spot::entry (0, true));                   // steps entry 1's length
            mouse.press (spot::slot (1));
            mouse.drag (spot::gap (1)); // a drag into the lane
            tw::test::snapshot (*page);
            mouse.release (spot::gap (1));

            grid.timerCallback();
            tw::test::snapshot (grid);
            view.timerCallback();
            pump (1); // the page's, the grid's and the processor's own timers
        }
        ++rounds;
    }
    host.stop();

    std::printf ("patterns page rounds %d, host restores %d\n", rounds, host.restores.load());
    EXPECT_GE (host.restores.load(), 300);
    EXPECT_GE (rounds, 600);
    // The page still shows what the last restore left.
    page->timerCallback();
    EXPECT_EQ (processor->getHistoryPositionText(), "pattern 1 of 1");
}
