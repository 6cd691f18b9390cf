// The editor on the message thread while the audio thread renders without
// pause: editors opened and closed, every page opened and closed with their
// timers running (the EQ page drains the analyser, the samples page takes the
// played-sample masks, the chain page reads the order word back), keys that
// roll, mutate and set glitches, window sizes, and the host restoring the
// state. Built with ThreadSanitizer: a data race between the editor's reads
// and the audio thread fails the run.

#include "core/presets/FactoryPresets.h"
#include "reliability/RestoringHost.h"
#include "reliability/StressThreads.h"
#include "samples/slicer/LoopTestFixtures.h"
#include "ui/editor/MainViewPages.h"
#include "ui/editor/TickwrenAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>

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

/** The processor with three samples of the user's own, prepared, playing. */
struct StressedProcessor
{
    StressedProcessor()
    {
        processor->setPlayHead (&head);
        processor->prepareToPlay (48000.0, 512);
        juce::StringArray files;
        for (int i = 0; i < 3; ++i)
        {
            std::vector<float> hat (6000, 0.0f);
            looptest::addHats (hat, 44100.0, { { 0.0, 0.9f - 0.2f * (float)i, 0.01 + 0.02 * i } });
            const auto file = folder.child ("hat" + juce::String (i) + ".wav");
            EXPECT_TRUE (looptest::writeWav (file, 44100.0, hat));
            files.add (file.getFullPathName());
        }
        processor->addSampleFiles (files, false, -1, true);
    }
    ~StressedProcessor() { processor->setPlayHead (nullptr); }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();
    RunningPlayHead head;
    looptest::TempFolder folder;
};

/** Editors opened and closed for `seconds` (and on a busy machine until
    `enoughDone` says the other threads did their share and at least three
    rounds are made), each round through every page and the keys;
    `betweenPages` runs on the message thread in the middle of each round.
    Returns the rounds made. */
int runEditorRounds (TickwrenAudioProcessor& processor, int seconds, const std::function<void (int)>& betweenPages,
                     const std::function<bool()>& enoughDone)
{
    const float scales[] = { 0.5f, 1.0f, 1.5f, 2.0f };
    int rounds = 0;
    const tw::reliability::StressRun run (seconds);
    while (run.goesOn (rounds > 2 && enoughDone()))
    {
        auto editor = std::make_unique<TickwrenAudioProcessorEditor> (processor);
        auto& view = editor->getMainView();
        editor->setScale (scales[rounds % 4]);
        pump (40);

        view.keyPressed (letter ('P'));
        pump (40);
        view.keyPressed (letter ('S'));
        pump (80);
        betweenPages (rounds);
        pump (40);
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
    return rounds;
}
} // namespace

TEST (EditorStress, TheEditorAndItsPagesWhileTheAudioThreadRenders)
{
    StressedProcessor stressed;
    auto& processor = *stressed.processor;
    juce::MemoryBlock withSamples;
    processor.getStateInformation (withSamples);

    AudioThread audio (processor, stressed.head);
    // The host restores projects on the message thread now and then, with the
    // samples page open.
    const int rounds = runEditorRounds (
        processor, 8,
        [&processor, &withSamples] (int round) {
            if (round % 2 == 1)
                processor.setStateInformation (withSamples.getData(), (int)withSamples.getSize());
        },
        [&audio] { return audio.blocksDone.load() > 100; });
    audio.stop();

    std::printf ("editor rounds %d, audio blocks %d\n", rounds, audio.blocksDone.load());
    EXPECT_GT (rounds, 2);
    EXPECT_GT (audio.blocksDone.load(), 100);
    EXPECT_FALSE (audio.nonFinite.load());
}

// A host that restores the state from a thread of its own replaces the pool and
// its settings under the message lock while the editor's pages read them. Run
// by hand: it reports no race, but every restore makes an open samples page
// rebuild its rows and thumbnails, so under ThreadSanitizer one round of the
// editor takes minutes.
TEST (EditorStress, DISABLED_TheEditorAndItsPagesWhileTheHostRestoresFromItsOwnThread)
{
    StressedProcessor stressed;
    auto& processor = *stressed.processor;
    AudioThread audio (processor, stressed.head);
    HostStateThread host (processor, false);
    const int rounds = runEditorRounds (processor, 8, [] (int) {}, [&host] { return host.rounds.load() > 2; });
    host.stop();
    audio.stop();

    std::printf ("editor rounds %d, audio blocks %d, host rounds %d\n", rounds, audio.blocksDone.load(), host.rounds.load());
    EXPECT_GT (rounds, 2);
    EXPECT_GT (host.rounds.load(), 2);
    EXPECT_FALSE (audio.nonFinite.load());
}

// A host that restores the state from a thread of its own, again and again,
// each state with another sound preset, sequence and slots, while the main
// view, its preset bar and the patterns page tick, paint and build their menus
// on the message thread. Every read of what a restore replaces must hold the
// message lock.
TEST (EditorStress, TheMainViewAndPresetBarWhileTheHostRestoresFromItsOwnThread)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<TickwrenAudioProcessor>();
    processor->prepareToPlay (48000.0, 512);
    auto* sequenceOn = processor->getParameterTree().getParameter ("sequence");
    sequenceOn->setValueNotifyingHost (1.0f);

    processor->saveSlot (0);
    processor->saveSlot (1);
    Sequence sequence;
    sequence.count = 2;
    sequence.entries[0] = { 0, 2 };
    sequence.entries[1] = { 1, 4 };
    processor->setSequence (sequence);
    std::vector<juce::MemoryBlock> states;
    states.push_back (tw::reliability::stateWithPreset (*processor, tw::presets::getFactoryPresets (0)[1]));
    processor->setSequence (Sequence());
    processor->clearSlot (1);
    states.push_back (tw::reliability::stateWithPreset (*processor, tw::presets::getFactoryPresets (1).back()));

    auto editor = std::make_unique<TickwrenAudioProcessorEditor> (*processor);
    auto& view = editor->getMainView();
    view.openPatternsPage();
    ASSERT_NE (view.patternsPage, nullptr);
    tw::reliability::RestoringHost host (*processor, std::move (states));

    const int wanted = 150;
    int rounds = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes (5);
    while ((rounds < wanted || host.restores.load() < wanted) && std::chrono::steady_clock::now() < end)
    {
        tw::reliability::exercisePresetBar (*view.presetBar);
        // Runs of reads with nothing else between them that takes the lock,
        // so a read that skipped it has no order with the host's writes.
        for (int i = 0; i < 20; ++i)
            view.updateChainStatus();
        for (int i = 0; i < 20; ++i)
            view.makeCaptureMenu();
        view.updateGreyedControls();
        view.updateSampleStatus();
        // The patterns page's slots, names, sequence and history.
        juce::Array<juce::File> files;
        view.patternsPage->timerCallback();
        view.patternsPage->buildSlotMenu (rounds % Slot::numSlots, files);
        view.patternsPage->buildEntryMenu (rounds % 2);
        if (rounds % 10 == 0)
            view.patternsPage->createComponentSnapshot (view.patternsPage->getLocalBounds());
        pump (5); // the view's and the bar's own timers too
        ++rounds;
    }
    host.stop();
    editor.reset();

    std::printf ("view rounds %d, host restores %d\n", rounds, host.restores.load());
    EXPECT_GE (rounds, wanted);
    EXPECT_GE (host.restores.load(), wanted);
}
