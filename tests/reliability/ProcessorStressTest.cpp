// The processor's two threads at full speed against each other: an audio
// thread that renders blocks without pause, and the message thread that saves
// and restores the host state, rolls, undoes and redoes, swaps sample pools,
// edits slots, the sequence, the effect order and the parameters, prepares and
// releases, and runs the processor's timer. Built with ThreadSanitizer: any
// data race between the two is reported and fails the run; the test itself
// checks that the audio stays finite and that both threads make progress.

#include "PumpUntil.h"
#include "core/TickwrenAudioProcessor.h"
#include "core/presets/FactoryPresets.h"
#include "core/presets/FxChainPresets.h"
#include "reliability/StressThreads.h"
#include "samples/slicer/LoopTestFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <random>
#include <thread>

namespace
{
using tw::reliability::AudioThread;
using tw::reliability::HostStateThread;
using tw::reliability::RunningPlayHead;

class ProcessorStress : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<TickwrenAudioProcessor> processor = std::make_unique<TickwrenAudioProcessor>();
    RunningPlayHead head;
    looptest::TempFolder folder;
    juce::StringArray sampleFiles;
    juce::File grooveLoop;

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
        {
            std::vector<float> hat (8000, 0.0f);
            looptest::addHats (hat, 44100.0, { { 0.0, 1.0f - 0.25f * i, 0.01 + 0.03 * i } });
            const auto file = folder.child ("hat" + juce::String (i) + ".wav");
            ASSERT_TRUE (looptest::writeWav (file, 44100.0, hat));
            sampleFiles.add (file.getFullPathName());
        }
        // Two bars of sixteenth hats at 120 BPM, for groove capture and slicing.
        std::vector<float> loop ((size_t)(4.0 * 44100.0), 0.0f);
        std::vector<looptest::Hat> hats;
        for (int step = 0; step < 32; ++step)
            hats.push_back ({ step * 0.125, step % 4 == 0 ? 1.0f : 0.5f, 0.015 });
        looptest::addHats (loop, 44100.0, hats);
        grooveLoop = folder.child ("groove.wav");
        ASSERT_TRUE (looptest::writeWav (grooveLoop, 44100.0, loop));

        processor->setPlayHead (&head);
        processor->prepareToPlay (48000.0, 512);
    }

    static void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    void setNormalised (const char* id, float value)
    {
        if (auto* parameter = processor->getParameterTree().getParameter (id))
            parameter->setValueNotifyingHost (value);
    }
};
} // namespace

TEST_F (ProcessorStress, MessageThreadWorkWhileTheAudioThreadRenders)
{
    std::vector<tw::presets::Preset> factory;
    for (int kind = 0; kind < 3; ++kind)
        for (const auto& preset : tw::presets::getFactoryPresets (kind))
            factory.push_back (preset);
    auto& parameters = processor->getParameters();
    std::mt19937 random (20261216u);
    std::uniform_int_distribution<int> pickParameter (0, parameters.size() - 1);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    setNormalised ("midiControl", 1.0f);
    setNormalised ("noteSlots", 1.0f);

    AudioThread audio (*processor, head);
    int rounds = 0;
    const tw::reliability::StressRun run (12);
    while (run.goesOn (rounds >= 12))
    {
        const int step = rounds++ % 12;
        juce::MemoryBlock state;
        switch (step)
        {
            case 0:
                processor->getStateInformation (state);
                processor->rollPattern();
                processor->setStateInformation (state.getData(), (int)state.getSize());
                break;
            case 1:
                processor->stampUserEdit();
                processor->mutatePattern();
                pump (400); // the undo history settles the step (or undo closes it)
                processor->undo();
                processor->redo();
                processor->undo();
                break;
            case 2:
            {
                // Appending, replacing a section, replacing everything.
                const int mode = rounds % 3;
                processor->addSampleFiles (sampleFiles, mode == 0, rounds % 3, mode == 2);
                processor->previewSample (processor->getPool()->size() - 1);
                break;
            }
            case 3:
            {
                const int size = processor->getPool()->size();
                if (rounds % 4 == 3 && size > 1)
                    processor->removeSamples ({ 0, size - 1 });
                else if (rounds % 4 == 1)
                    processor->clearPool();
                if (!processor->getSampleSettings().empty())
                {
                    auto settings = processor->getSampleSettings().front();
                    settings.semis = rounds % 7 - 3;
                    settings.tame = !settings.tame;
                    settings.clipDb = -6.0f;
                    settings.lowCut = 400.0f;
                    processor->storeSampleSettings ({ { 0, settings } });
                    processor->setSampleRole (0, rounds % 3);
                }
                // Pitch follow renders on the worker pool and installs its pool from the timer.
                setNormalised ("pitchMode", 0.2f + 0.8f * unit (random)); // an algorithm that renders ahead
                setNormalised ("pitch", unit (random));
                break;
            }
            case 4:
            {
                FxOrder order = processor->getFxOrder();
                std::rotate (order.units.begin(), order.units.begin() + 3, order.units.end());
                processor->setFxOrder (order);
                break;
            }
            case 5:
                for (int slot = 0; slot < 4; ++slot)
                    processor->saveSlot ((rounds + slot) % Slot::numSlots);
                {
                    Sequence sequence;
                    sequence.count = 3;
                    sequence.entries[0] = { rounds % Slot::numSlots, 1 };
                    sequence.entries[1] = { (rounds + 1) % Slot::numSlots, 1 };
                    sequence.entries[2] = { (rounds + 2) % Slot::numSlots, 2 };
                    processor->setSequence (sequence);
                }
                setNormalised ("sequence", rounds % 24 < 12 ? 1.0f : 0.0f);
                processor->recallSlot ((rounds + 1) % Slot::numSlots);
                break;
            case 6:
                processor->prepareToPlay (rounds % 2 == 0 ? 44100.0 : 48000.0, 512);
                break;
            case 7:
                processor->releaseResources();
                pump (5);
                processor->prepareToPlay (48000.0, 512);
                break;
            case 8:
                if (!factory.empty())
                    processor->loadPreset (factory[(size_t)rounds % factory.size()]);
                processor->requestFill();
                break;
            case 9:
                for (int k = 0; k < 8; ++k)
                    parameters[pickParameter (random)]->setValueNotifyingHost (unit (random));
                setNormalised ("emptyPool", 0.0f);
                break;
            case 10:
            {
                processor->historyBack();
                processor->historyForward();
                StepEvent events[Pattern::numSteps];
                processor->getStepEvents (events);
                if (rounds % 48 == 10)
                    processor->sliceLoopIntoPool (grooveLoop, rounds % 96 == 10);
                break;
            }
            default:
                processor->previewSample (rounds % 9);
                processor->holdSequenceForEdit();
                processor->releaseSequenceHold();
                break;
        }
        pump (20);
    }

    pump (200);
    const int blocksBefore = audio.blocksDone.load();
    tw::test::pumpUntil ([&] { return audio.blocksDone.load() > blocksBefore; });
    audio.stop();

    std::printf ("message rounds %d, audio blocks %d\n", rounds, audio.blocksDone.load());
    EXPECT_GE (rounds, 12) << "the message thread did not get through every kind of work";
    EXPECT_GT (audio.blocksDone.load(), blocksBefore) << "the audio thread stopped rendering";
    EXPECT_FALSE (audio.nonFinite.load());
}

TEST_F (ProcessorStress, HostStateCallsFromAThreadBesideTheTimer)
{
    // The Linux wrapper may run the message loop (and the timer) on its own
    // thread while the host saves, restores, prepares and releases from
    // another; the message lock keeps those apart.
    AudioThread audio (*processor, head);
    HostStateThread host (*processor, true);

    pump (6000);
    tw::test::pumpUntil ([&] { return host.rounds.load() > 2; }); // however slowly a busy machine runs it
    host.stop();
    audio.stop();

    std::printf ("host rounds %d, audio blocks %d\n", host.rounds.load(), audio.blocksDone.load());
    EXPECT_GT (host.rounds.load(), 2);
    EXPECT_FALSE (audio.nonFinite.load());
}

TEST_F (ProcessorStress, EditorOperationsWhileTheHostRestoresFromItsOwnThread)
{
    // Every message-side operation the editor calls, on this thread, while the
    // host saves and restores the state from another: each must hold the
    // message lock around what it reads and writes.
    processor->addSampleFiles (sampleFiles, false, -1, true);
    const auto chains = tw::presets::getFactoryFxChains();
    const auto presets = tw::presets::getFactoryPresets (0);

    AudioThread audio (*processor, head);
    HostStateThread host (*processor, false);

    const int steps[] = { 1, 5, 9 };
    int rounds = 0;
    const tw::reliability::StressRun run (8);
    while (run.goesOn (rounds > 2 && host.rounds.load() > 2))
    {
        const int r = rounds++;
        FxOrder order = processor->getFxOrder();
        std::rotate (order.units.begin(), order.units.begin() + 1, order.units.end());
        processor->setFxOrder (order);

        processor->saveSlot (r % Slot::numSlots);
        Slot slot; // made here: the slots themselves are the processor's to read
        slot.used = true;
        slot.name = "copy";
        slot.pattern = processor->getPattern();
        slot.values = processor->getPatternValues();
        processor->setSlot ((r + 1) % Slot::numSlots, slot);
        processor->clearSlot ((r + 2) % Slot::numSlots);
        Sequence sequence;
        sequence.count = 2;
        sequence.entries[0] = { r % Slot::numSlots, 1 };
        processor->setSequence (sequence);
        processor->findSlotMatchingCurrent();

        processor->rollPattern();
        processor->mutatePattern();
        processor->setDrawnStep (r % 32, 0.5f, r % 2 == 0);
        processor->setRatchets (r % 32, 1 + r % 4, true);
        processor->setSnarePicks (steps, 3, r % 4, false);
        processor->setGlitchPicks (steps, 3, r % 6, true);
        processor->randomizeRatchets();
        processor->lockAllGlitches();
        processor->unlockAllGlitches();
        processor->setLockSamples (r % 2 == 0);
        processor->clearDrawing();
        processor->historyBack();
        processor->historyForward();
        processor->getHistoryPositionText();
        StepEvent events[Pattern::numSteps];
        bool inFill[Pattern::numSteps];
        processor->getStepEventsWithFill (events, inFill);
        processor->getSnareLevelAtStep (r % 32, true, nullptr);
        processor->getPatternValues();

        if (!presets.empty())
            processor->loadPreset (presets[(size_t)r % presets.size()]);
        if (!chains.empty())
            processor->applyFxChain (chains[(size_t)r % chains.size()].chain);
        processor->setEditorScale (r % 2 == 0 ? 1.0f : 1.5f);

        if (r % 8 == 0)
            processor->loadCaptureLoop (grooveLoop);
        if (r % 8 == 4)
            processor->unloadCapture();

        const int size = processor->getPool()->size();
        if (size > 0)
        {
            processor->setSampleRole (r % size, r % 4);
            processor->setSampleSection ({ r % size }, r % 3);
            auto settings = SampleSettings{};
            settings.semis = r % 5;
            processor->storeSampleSettings ({ { r % size, settings } });
        }
        processor->canUndo();
        processor->getPoolStamp();
        pump (5);
    }

    host.stop();
    audio.stop();

    std::printf ("editor rounds %d, host rounds %d\n", rounds, host.rounds.load());
    EXPECT_GT (rounds, 2);
    EXPECT_GT (host.rounds.load(), 2);
    EXPECT_FALSE (audio.nonFinite.load());
}

// Disabled: reports a data race today. Groove capture and the dragged MIDI
// file read the host tempo from the member the audio thread writes every
// block (lastHostBpm) instead of its published copy (status.hostBpm). Enable
// once they read the published copy.
TEST_F (ProcessorStress, TempoReadersOnTheMessageThreadWhileTheAudioThreadRenders)
{
    AudioThread audio (*processor, head);
    for (int round = 0; round < 6; ++round)
    {
        EXPECT_TRUE (processor->loadCaptureLoop (grooveLoop).isEmpty());
        processor->writeDraggedMidiFile().deleteFile();
        pump (20);
    }
    tw::test::pumpUntil ([&] { return audio.blocksDone.load() > 0; });
    audio.stop();
    EXPECT_GT (audio.blocksDone.load(), 0);
}
