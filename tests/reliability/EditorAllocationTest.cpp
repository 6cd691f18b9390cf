// The audio callback stays free of allocations, frees and locks while the
// editor is open: the main screen's timers, every page (the EQ page switches
// the analyser on, the samples page takes the played-sample masks) and the
// keys run between the blocks, as the host's message thread runs them.

#include "reliability/AudioThreadAllocationFixture.h"
#include "ui/editor/MainViewPages.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

namespace
{
using tw::reliability::AudioThreadAllocation;

/** Plays bars while the message loop gets a turn after every block. */
void playWithMessages (int blocks, const std::function<void (int)>& block)
{
    for (int i = 0; i < blocks; ++i)
    {
        block (i);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
}
} // namespace

TEST_F (AudioThreadAllocation, TheEditorOpenWithEveryPageWhileTheHostPlays)
{
    auto editor = std::make_unique<TickwrenAudioProcessorEditor> (*processor);
    auto& view = editor->getMainView();
    head.play (0.0);

    using Opener = std::function<void()>;
    const std::pair<const char*, Opener> pages[] = {
        { "main screen", [] {} },
        { "patterns page", [&view] { view.openPatternsPage(); } },
        { "samples page", [&view] { view.openSamplesPage(); } },
        { "EQ page with its analyser", [&view] { view.openFxPage (0); } },
        { "clipper page", [&view] { view.openFxPage (1); } },
        { "fx chain page", [&view] { view.openFxChainPage(); } },
        { "samples page over the chain page", [&view] { view.openSamplesPage(); } },
        { "reverb and delay page", [&view] { view.openSpacePage (1); } },
    };
    for (const auto& [name, open] : pages)
    {
        phase = std::string ("editor open on the ") + name;
        open();
        playWithMessages (60, [this] (int) { block (512); });
    }

    phase = "keys that roll, mutate and set glitches while blocks play";
    view.closeSpacePage();
    view.patternView.hoveredGlitchStep = 4;
    playWithMessages (40, [this, &view] (int i) {
        const char letters[] = { 'S', 'P', 'R', 'C', 'N' };
        view.keyPressed (juce::KeyPress (letters[i % 5], {}, (juce::juce_wchar) (letters[i % 5] + 32)));
        block (512);
    });
    view.patternView.hoveredGlitchStep = -1;
    playWithMessages (40, [this, &view] (int i) {
        view.keyPressed (juce::KeyPress (i % 2 == 0 ? 'R' : 'M', {}, i % 2 == 0 ? 'r' : 'm'));
        block (512);
    });

    phase = "the editor closed while the host plays";
    editor.reset();
    playWithMessages (40, [this] (int) { block (512); });
    EXPECT_GT (loudest, 0.0f);
}
