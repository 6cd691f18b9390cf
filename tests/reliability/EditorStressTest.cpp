// The editor on the message thread while the audio thread renders without
// pause: editors opened and closed, every page opened and closed with their
// timers running (the EQ page drains the analyser, the samples page takes the
// played-sample masks, the chain page reads the order word back), keys that
// roll, mutate and set glitches, window sizes, and the host restoring the
// state from a thread of its own. Built with ThreadSanitizer: a data race
// between the editor's reads and the audio thread fails the run.

#include "reliability/StressThreads.h"
#include "samples/slicer/LoopTestFixtures.h"
#include "ui/editor/MainViewPages.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace
{
using tw::reliability::AudioThread;
using tw::reliability::HostStateThread;
using tw::reliability::RunningPlayHead;

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::KeyPress letter (char upper)
{
    return juce::KeyPress ((int)upper, {}, (juce::juce_wchar) (upper + ('a' - 'A')));
}
} // namespace

TEST (EditorStress, TheEditorAndItsPagesWhileTheAudioThreadRendersAndTheHostRestores)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<TickwrenAudioProcessor>();
    RunningPlayHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (48000.0, 512);

    looptest::TempFolder folder;
    juce::StringArray files;
    for (int i = 0; i < 3; ++i)
    {
        std::vector<float> hat (6000, 0.0f);
        looptest::addHats (hat, 44100.0, { { 0.0, 0.9f - 0.2f * (float)i, 0.01 + 0.02 * i } });
        const auto file = folder.child ("hat" + juce::String (i) + ".wav");
        ASSERT_TRUE (looptest::writeWav (file, 44100.0, hat));
        files.add (file.getFullPathName());
    }
    processor->addSampleFiles (files, false, -1, true);

    AudioThread audio (*processor, head);
    HostStateThread host (*processor, false);

    const float scales[] = { 0.5f, 1.0f, 1.5f, 2.0f };
    int rounds = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (8);
    while (std::chrono::steady_clock::now() < end)
    {
        auto editor = std::make_unique<TickwrenAudioProcessorEditor> (*processor);
        auto& view = editor->getMainView();
        editor->setScale (scales[rounds % 4]);
        pump (40);

        view.keyPressed (letter ('P'));
        pump (40);
        view.keyPressed (letter ('S'));
        pump (80);
        view.keyPressed (letter ('E'));
        pump (80);
        view.keyPressed (letter ('C'));
        pump (40);
        view.keyPressed (letter ('F'));
        pump (60);
        view.keyPressed (letter ('S'));
        pump (40);
        view.openSpacePage (rounds % 2);
        pump (40);
        if (view.spacePage != nullptr && view.spacePage->onChange)
            view.spacePage->onChange();

        view.closeSpacePage();
        view.patternView.hoveredGlitchStep = rounds % 32;
        view.keyPressed (letter ('R'));
        view.patternView.hoveredGlitchStep = -1;
        view.keyPressed (letter ('R'));
        view.keyPressed (letter ('M'));
        view.keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0));
        pump (40);

        // Every few rounds the editor goes with a page still open and its close posted.
        if (rounds % 3 == 0)
        {
            view.openFxChainPage();
            if (view.fxChainPage != nullptr)
                view.fxChainPage->onClose();
        }
        editor.reset();
        pump (10);
        ++rounds;
    }

    host.stop();
    audio.stop();
    processor->setPlayHead (nullptr);

    std::printf ("editor rounds %d, audio blocks %d, host rounds %d\n", rounds, audio.blocksDone.load(), host.rounds.load());
    EXPECT_GT (rounds, 2);
    EXPECT_GT (audio.blocksDone.load(), 100);
    EXPECT_FALSE (audio.nonFinite.load());
}
