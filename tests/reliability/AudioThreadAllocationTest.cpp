// The audio callback must never allocate, free or wait on a lock: a host's
// audio thread that does so can miss its deadline and drop out. These tests
// drive processBlock through every feature the callback touches, with the
// message-side changes (rolls, slots, pools, states, parameters) made
// between blocks as a host and the user interface would, and count what the
// callback itself does.

#include "core/TickwrenAudioProcessor.h"
#include "reliability/AudioThreadAllocationFixture.h"
#include "reliability/AudioThreadWatch.h"
#include "samples/slicer/LoopTestFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

namespace
{
using tw::reliability::ScopedAudioThreadWatch;
using tw::reliability::WatchCounts;
using tw::reliability::watchedTotals;
using tw::reliability::AudioThreadAllocation;
using tw::reliability::ManualPlayHead;

/** Keeps the compiler from folding a new/delete or malloc/free pair away. */
void keep (void* pointer)
{
    // The empty asm takes the pointer as an input and clobbers memory, so the compiler must assume
    // the allocation escapes and cannot drop the new/delete or malloc/free pair as unused.
    asm volatile("" : : "g"(pointer) : "memory");
}
} // namespace

TEST_F (AudioThreadAllocation, TheWatchSeesAllocationsFreesAndLocks)
{
    // The hooks must really count, or every other test here passes vacuously.
    const auto before = watchedTotals();
    {
        // Locals are destroyed in reverse order, so the lock guard, the scoped lock and the
        // vector's buffer are all released before this watch ends, and their frees still count.
        const ScopedAudioThreadWatch watch;
        // Three allocations are expected: this int, the 100-byte malloc and the vector's buffer
        // once resize grows it from empty to 1000 floats.
        auto* p = new int (3);
        keep (p);
        delete p;
        void* raw = std::malloc (100);
        keep (raw);
        std::free (raw);
        std::vector<float> grown;
        grown.resize (1000);
        // Two locks are expected, one for the CriticalSection and one for the std::mutex, because
        // both count only if they reach pthread_mutex_lock.
        juce::CriticalSection section;
        const juce::ScopedLock sl (section);
        std::mutex mutex;
        const std::lock_guard<std::mutex> guard (mutex);
    }
    // The totals are read after the watch's scope has closed, so the three frees from the scope's
    // destructors are already included.
    const auto after = watchedTotals();
    EXPECT_EQ (after.allocations - before.allocations, 3);
    EXPECT_EQ (after.frees - before.frees, 3);
    EXPECT_EQ (after.mutexLocks - before.mutexLocks, 2);

    // Unwatched work is not counted.
    const auto quiet = watchedTotals();
    // This vector allocates on a thread with no watch open, so the allocation count must stay
    // where it was.
    std::vector<int> unwatched (100);
    EXPECT_EQ (watchedTotals().allocations, quiet.allocations);
}

TEST_F (AudioThreadAllocation, HostStoppedPlayingLoopingAndJumping)
{
    phase = "stopped";
    blocks (20);

    phase = "playing";
    head.play (0.0);
    playBars (4);

    phase = "odd block sizes";
    // Block sizes include a single frame, sizes that divide nothing evenly, the largest size the
    // fixture allows, and an empty block of 0 frames.
    for (int frames : { 1, 17, 64, 333, 511, 1024, maxBlock, 0 })
        block (frames);

    phase = "tempo changes";
    for (double bpm : { 60.0, 178.5, 300.0, 40.0 })
    {
        // Tempos from 40 to 300 bpm, changed between bars, so any tempo-derived step lengths are
        // recomputed while the callback runs.
        head.info.setBpm (bpm);
        playBars (1, 256);
    }

    phase = "looping";
    head.play (0.0, 120.0);
    // The host loops between quarter 2 and quarter 6 and starts inside the loop, so six bars wrap
    // back to the loop start several times.
    head.loop (2.0, 6.0);
    head.info.setPpqPosition (2.0);
    playBars (6, 480);

    phase = "jumps";
    head.info.setIsLooping (false);
    // Jumps go forward, backward, below zero and far out to a million quarters, then return to 0,
    // each followed by 8 blocks.
    for (double ppq : { 100.0, 3.75, -2.0, 1.0e6, 0.0 })
    {
        head.info.setPpqPosition (ppq);
        blocks (8);
    }

    phase = "stopped again";
    head.stop();
    blocks (20);
    // Loudest, which the fixture keeps, must clear 0.001. This shows the run produced sound rather
    // than passing on silence.
    EXPECT_GT (loudest, 0.001f);
}

TEST_F (AudioThreadAllocation, PreviewTransportWhileTheHostIsStopped)
{
    phase = "preview";
    // The preview flag is set from the test thread between blocks, as the editor would set it,
    // while the host's transport is stopped.
    processor->previewTransport.store (true);
    playBars (3);
    EXPECT_GT (loudest, 0.001f) << "the preview transport plays the pattern";

    phase = "host takes over";
    // The host then starts at quarter 8 with the preview flag still set, and the blocks must
    // handle both transports together.
    head.play (8.0);
    playBars (1);
    head.stop();
    blocks (10);
}

TEST_F (AudioThreadAllocation, GateModesWithNoteOnsAndOffs)
{
    // Gate modes 1 and 2 each run with the host stopped and then playing. Mode 0 is used at the
    // end to turn the gate off.
    for (float mode : { 1.0f, 2.0f })
    {
        // The pump lets the message side react to the mode change before any notes arrive.
        setPlain ("gateMode", mode);
        pump (60);
        for (bool hostPlaying : { false, true })
        {
            phase = "gate mode " + std::to_string ((int)mode) + (hostPlaying ? ", host playing" : ", host stopped");
            if (hostPlaying)
                head.play (0.0);
            else
                head.stop();

            // The note offsets within the block (0 to 400) put ons and offs at different frames,
            // including overlapping held notes 62 and 64.
            note (60, true, 0);
            blocks (30);
            note (60, false, 100);
            note (62, true, 200);
            note (64, true, 300);
            note (62, false, 400);
            blocks (30);
            note (64, false, 0);
            blocks (5);

            // More notes in one block than the gate keeps events for.
            for (int i = 0; i < 150; ++i)
                note (40 + (i % 60), i % 3 != 2, (i * 3) % 512);
            // With i % 3 != 2, 100 of the 150 events are note-ons and 50 are note-offs. They
            // spread over frames (i * 3) % 512, all queued before these blocks run.
            blocks (20);
            // Every note number from 0 to 127 is released so no note stays held into the next mode
            // or transport pass.
            for (int n = 0; n < 128; ++n)
                note (n, false, 0);
            blocks (5);
        }
    }

    phase = "gate switched off while notes are held";
    note (70, true, 0);
    blocks (4);
    // The gate goes off while note 70 is still held, so the callback must drop or finish the held
    // note without its off event.
    setPlain ("gateMode", 0.0f);
    blocks (10);
}

TEST_F (AudioThreadAllocation, NoteControlRollMutateStyleFillSaveAndRecall)
{
    // These settings turn on note control and note slots, and the pump lets them take effect
    // before the first control note.
    setPlain ("midiControl", 1.0f);
    setPlain ("noteSlots", 1.0f);
    head.play (0.0);
    pump (60);

    phase = "roll, mutate and style notes";
    for (int n = 36; n <= 47; ++n)
    {
        // Notes 45 and 46 are skipped here because the following phases use them: 45 as the fill
        // note and 46 held together with a slot note to save.
        if (n == 45 || n == 46)
            continue;
        note (n, true, 10);
        note (n, false, 300);
        blocks (4);
        pump (60); // the timer serves the request; the next block takes the new pattern
        blocks (4);
    }

    phase = "fill note";
    note (45, true, 0);
    note (45, false, 50);
    playBars (2);

    phase = "save notes";
    note (46, true, 0);
    note (50, true, 10); // save into slot 3
    note (50, false, 20);
    note (46, false, 30);
    blocks (2);
    pump (60);
    note (46, true, 0);
    note (46, false, 10); // alone: the first free slot
    blocks (2);
    pump (60);
    blocks (4);

    phase = "recall notes";
    // Notes 48 to 63 each get one bar after the timer has served the request, so each recalled
    // pattern plays from the callback.
    for (int n = 48; n <= 63; ++n)
    {
        note (n, true, 0);
        note (n, false, 100);
        blocks (2);
        pump (60);
        playBars (1);
    }

    phase = "slot notes under the gate";
    setPlain ("gateMode", 1.0f);
    pump (60);
    // Slot note 50 is held under gate mode 1, then released in the same block where note 48
    // starts, so the slot change and gate release meet.
    note (50, true, 64);
    blocks (20);
    note (50, false, 0);
    note (48, true, 128);
    blocks (20);
}

TEST_F (AudioThreadAllocation, EveryEffectBlockOnAndOffWhileRinging)
{
    // Thirteen switches are flipped together and then one at a time. The EQ band switches below
    // are set once and stay on throughout.
    const char* switches[] = { "gritOn", "smearOn",   "verbOn",   "delayOn",         "eqOn",   "dynamicsOn", "widthOn",
                               "clipOn", "limiterOn", "hfSmooth", "smoothResonance", "clipHq", "smoothSnare" };
    head.play (0.0);
    // High reverb and delay mixes with 90 feedback leave long tails, so switching those blocks off
    // and back on happens while they still ring.
    setPlain ("verbMix", 80.0f);
    setPlain ("delayMix", 80.0f);
    setPlain ("delayFeedback", 90.0f);
    for (const char* id : { "lowCutOn", "lowShelfOn", "midOn", "highShelfOn", "highCutOn", "bell2On", "bell5On" })
        setPlain (id, 1.0f);

    phase = "every block on";
    for (const char* id : switches)
        setPlain (id, 1.0f);
    pump (60);
    playBars (2);

    phase = "reverb and delay off while ringing";
    setPlain ("verbOn", 0.0f);
    blocks (3);
    setPlain ("delayOn", 0.0f);
    blocks (20);
    setPlain ("verbOn", 1.0f);
    setPlain ("delayOn", 1.0f);
    blocks (50);
    // The mixes drop to zero and come back while the tails are still running, after the blocks
    // were switched on again.
    setPlain ("verbMix", 0.0f);
    setPlain ("delayMix", 0.0f);
    blocks (20);
    setPlain ("verbMix", 50.0f);
    setPlain ("delayMix", 50.0f);

    phase = "each block switched off and on";
    for (const char* id : switches)
    {
        setPlain (id, 0.0f);
        blocks (6);
        pump (60); // latency follows the limiter and the resonance stage
        setPlain (id, 1.0f);
        blocks (6);
    }

    phase = "effect order changed between blocks";
    FxOrder order = FxOrder::getDefault();
    for (int round = 0; round < 8; ++round)
    {
        // Each round rotates the effect order left by one unit and installs it between blocks,
        // eight rounds in all.
        std::rotate (order.units.begin(), order.units.begin() + 1, order.units.end());
        processor->setFxOrder (order);
        blocks (6);
    }

    phase = "every block off";
    head.stop();
    for (const char* id : switches)
        setPlain (id, 0.0f);
    blocks (40);
    // The loudest level is checked over the whole test, including the stopped tail with every
    // block off.
    EXPECT_GT (loudest, 0.001f);
}

TEST_F (AudioThreadAllocation, ParametersMovedAtRandomBetweenBlocks)
{
    // A fixed random walk over all parameters: switches, modes, tunings,
    // pitch-follow renders, map rebuilds and effect settings between blocks.
    std::mt19937 random (20261216u);
    // The walk picks parameter indices from 0 to size minus 1, so any parameter the processor
    // exposes can be hit, in a fixed order for this seed.
    auto& parameters = processor->getParameters();
    std::uniform_int_distribution<int> pick (0, parameters.size() - 1);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    // Block lengths range from 1 frame to the fixture's maximum, drawn anew for every block.
    std::uniform_int_distribution<int> frames (1, maxBlock);

    head.play (0.0);
    for (int round = 0; round < 150; ++round)
    {
        phase = "random parameter round " + std::to_string (round);
        for (int k = 0; k < 6; ++k)
            parameters[pick (random)]->setValueNotifyingHost (value (random));
        for (int b = 0; b < 4; ++b)
            block (frames (random), round % 7 == 3 ? 1 : 2);
        // Every tenth round, starting at round 0, the message loop runs so timer-side work
        // triggered by the walk can install its results between blocks.
        if (round % 10 == 0)
            pump (60);
    }
    pump (600); // a pitch-follow render that finished meanwhile is installed as a pool
    phase = "after the walk";
    blocks (50);
}

TEST_F (AudioThreadAllocation, MonoStereoAndChannelLessBuffers)
{
    head.play (0.0);
    processor->previewSample (1);
    // Mono, stereo and a buffer with no channels at all, each with a sample preview running.
    for (int channels : { 1, 2, 0 })
    {
        phase = std::to_string (channels) + " channels";
        // Sizes 512 and 513 sit on either side of a power of two, and 1500 and the maximum go past
        // it.
        for (int frames : { 1, 200, 512, 513, 1500, maxBlock })
        {
            block (frames, channels);
            EXPECT_TRUE (finite (storage, channels, frames)) << phase;
        }
        playBars (1, 700);
    }
}

TEST_F (AudioThreadAllocation, PoolsReplacedAndStatesRestoredBetweenBlocks)
{
    looptest::TempFolder folder;
    juce::StringArray files;
    for (int i = 0; i < 4; ++i)
    {
        // Four 0.2 s files hold one hat each, at levels 1.0, 0.8, 0.6 and 0.4, so each file in the
        // pool differs.
        std::vector<float> hat ((size_t)(0.2 * rate), 0.0f);
        looptest::addHats (hat, rate, { { 0.0, 1.0f - 0.2f * i, 0.01 + 0.02 * i } });
        const auto file = folder.child ("hat" + juce::String (i) + ".wav");
        ASSERT_TRUE (looptest::writeWav (file, rate, hat));
        files.add (file.getFullPathName());
    }
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    head.play (0.0);
    playBars (1);

    phase = "samples added from files";
    // The call must return an empty result for the four files written above.
    EXPECT_TRUE (processor->addSampleFiles (files, false, -1, true).isEmpty());
    playBars (1);
    // The preview index is the last one in the pool, so it lands on one of the files just added.
    processor->previewSample (processor->getPool()->size() - 1);
    blocks (10);
    processor->addSampleFiles (files, true, 1, false);
    blocks (10);

    phase = "samples edited, removed and the pool cleared";
    auto settings = processor->getSampleSettings().front();
    settings.tame = true;
    settings.clipDb = -9.0f;
    settings.lowCut = 500.0f;
    settings.semis = 5;
    processor->storeSampleSettings ({ { 0, settings } });
    blocks (5);
    processor->setSampleRole (1, 1);
    blocks (5);
    // The processed audio is remade as a new pool once the settings rest.
    const int unprocessed = processor->getPoolGeneration();
    EXPECT_TRUE (tw::test::pumpUntil ([&] { return processor->getPoolGeneration() != unprocessed; }));
    blocks (10);
    processor->removeSamples ({ 0, 2 });
    blocks (5);
    // A pitch-follow render on the worker pool, installed by the timer while blocks run.
    const int generation = processor->getPoolGeneration();
    setPlain ("pitchMode", 1.0f); // an algorithm that renders ahead (0 resamples in the voices)
    setPlain ("pitch", 7.0f);
    // The loop keeps rendering 256-frame blocks while pumping, so the new pool is installed
    // between blocks, not while none are running.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + tw::test::waitBoundMs;
    while (processor->getPoolGeneration() == generation && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        pump (25);
        block (256);
    }
    EXPECT_NE (processor->getPoolGeneration(), generation) << "the pitch-follow render never arrived";
    playBars (1);
    processor->clearPool();
    blocks (10);

    phase = "a pool installed directly";
    juce::StringArray messages;
    // A pool is built outside the processor from the same files plus the current pool and handed
    // over in one call.
    auto loaded = SamplePool::loadFiles (files, formats, processor->getPool(), messages);
    ASSERT_NE (loaded, nullptr);
    processor->installPool (std::move (loaded));
    playBars (1);

    phase = "an empty pool allowed";
    setPlain ("emptyPool", 1.0f);
    // With emptyPool allowed, an empty pool is installed and sample 0 is previewed against it.
    processor->installPool (SamplePool::createEmpty());
    playBars (1);
    processor->previewSample (0);
    blocks (4);

    phase = "an empty pool replaced by the built-in kit";
    // Turning emptyPool back off and pumping gives the timer time to put the built-in kit in place
    // of the empty pool.
    setPlain ("emptyPool", 0.0f);
    pump (120);
    playBars (1);

    phase = "state restores between blocks";
    juce::MemoryBlock state;
    // One saved state is restored six times between blocks. Each round also rolls the pattern
    // first and then alternates the built-in kit and an empty pool.
    processor->getStateInformation (state);
    for (int round = 0; round < 6; ++round)
    {
        processor->rollPattern();
        blocks (3);
        processor->setStateInformation (state.getData(), (int)state.getSize());
        blocks (3);
        processor->installPool (round % 2 == 0 ? SamplePool::createBuiltInKit() : SamplePool::createEmpty());
        blocks (3);
    }

    phase = "old pools retired by the timer";
    ASSERT_TRUE (tw::test::waitForProcessorTicks (*processor, 21)); // it retires on every 20th tick
    playBars (1);

    phase = "undo and redo between blocks";
    // The edit stamp comes before the roll so the roll becomes one undo step. The wait makes sure
    // that step is closed before undo runs.
    processor->stampUserEdit();
    processor->rollPattern();
    ASSERT_TRUE (tw::test::waitUntilNoUndoStepOpen (*processor));
    processor->undo();
    blocks (5);
    processor->redo();
    blocks (5);
}

TEST_F (AudioThreadAllocation, SamplePreviewsAndCapturedGroove)
{
    phase = "previews while stopped";
    // Indices -1, 99 and 1000 are previewed along with valid ones, so out-of-range requests reach
    // the callback too.
    for (int index : { 0, 3, 8, -1, 99, 1000 })
    {
        processor->previewSample (index);
        blocks (15);
    }

    looptest::TempFolder folder;
    // A 4 s loop at 44100 Hz holds 32 hats 0.125 s apart, filling exactly 4 s, with every fourth
    // hat at full level and the rest at half.
    std::vector<float> loop ((size_t)(4.0 * 44100.0), 0.0f);
    std::vector<looptest::Hat> hats;
    for (int step = 0; step < 32; ++step)
        hats.push_back ({ step * 0.125, step % 4 == 0 ? 1.0f : 0.5f, 0.015 });
    looptest::addHats (loop, 44100.0, hats);
    const auto file = folder.child ("groove.wav");
    ASSERT_TRUE (looptest::writeWav (file, 44100.0, loop));
    // Loading the captured loop must return an empty result.
    ASSERT_TRUE (processor->loadCaptureLoop (file).isEmpty());

    phase = "previews and fills over a captured groove";
    head.play (0.0);
    for (int index : { 2, 5, 0 })
    {
        processor->previewSample (index);
        // Each bar combines a new preview with a fill request over the captured groove. The
        // capture is unloaded while the host still plays.
        processor->requestFill();
        playBars (1);
    }
    processor->unloadCapture();
    blocks (20);
}

TEST_F (AudioThreadAllocation, SlotRecallWithTheSequenceOn)
{
    // Four slots are saved, each after a fresh roll and with density 0.2, 0.4, 0.6 and 0.8, so
    // each recall changes the pattern.
    for (int slot = 0; slot < 4; ++slot)
    {
        processor->rollPattern();
        setPlain ("density", 0.2f + 0.2f * slot);
        processor->saveSlot (slot);
    }
    Sequence sequence;
    sequence.count = 4;
    sequence.entries[0] = { 0, 1 };
    sequence.entries[1] = { 1, 2 };
    sequence.entries[2] = { 2, 1 };
    sequence.entries[3] = { 3, 0 };
    processor->setSequence (sequence);
    setPlain ("sequence", 1.0f);
    setPlain ("autoMutate", 1.0f);
    pump (60);

    phase = "the sequence playing";
    head.play (0.0);
    for (int bar = 0; bar < 12; ++bar)
    {
        playBars (1);
        pump (60); // the timer applies each recalled slot's values
    }

    phase = "a queued recall while the sequence plays";
    // The same recall is queued once for each recallQuantize value 0, 1 and 2, each given two bars
    // to land.
    for (float quantize : { 0.0f, 1.0f, 2.0f })
    {
        setPlain ("recallQuantize", quantize);
        processor->recallSlot (2);
        playBars (2);
        pump (60);
    }

    phase = "sequence held for an edit and released";
    setPlain ("editPauses", 1.0f);
    processor->holdSequenceForEdit();
    playBars (1);
    processor->releaseSequenceHold();
    playBars (1);

    phase = "the sequence changed and switched off while playing";
    // Count 1 keeps only the first entry of the same sequence while it plays, then the sequence is
    // switched off.
    sequence.count = 1;
    processor->setSequence (sequence);
    playBars (1);
    setPlain ("sequence", 0.0f);
    playBars (1);
    EXPECT_GT (loudest, 0.001f);
}

TEST_F (AudioThreadAllocation, BlocksRunWhileAnotherThreadHoldsTheMessageLock)
{
    head.play (0.0);
    // Done counts finished blocks so the main thread can stop waiting. Lock counts from the audio
    // thread are summed into an atomic because two threads touch it.
    std::atomic<int> done{ 0 };
    std::atomic<int64_t> locksOnAudioThread{ 0 };
    constexpr int count = 400;

    // The message side holds its lock (a long state call, say) the whole time.
    auto& messageLock = processor->getMessageLock();
    // The message lock is taken before the audio thread exists, so every one of the 400 blocks
    // runs while it is held.
    messageLock.enter();
    std::thread audio (
        [&]
        {
            // The buffer and the MIDI buffer's reserved space are made before any watch opens, so
            // their allocations are not charged to processBlock.
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer events;
            events.ensureSize (2048);
            for (int i = 0; i < count; ++i)
            {
                // Only processBlock runs inside the watch. The before and after totals give this
                // thread's lock count for each block.
                const auto before = watchedTotals().mutexLocks;
                {
                    const ScopedAudioThreadWatch watch;
                    processor->processBlock (buffer, events);
                }
                locksOnAudioThread += watchedTotals().mutexLocks - before;
                events.clear();
                done.fetch_add (1);
            }
        });

    // Generous: 400 short blocks take milliseconds; a block waiting on the
    // lock would never finish while it is held.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    // The wait polls every millisecond for up to 20 s, then takes the finished count while the
    // lock is still held.
    while (done.load() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    const int finished = done.load();
    messageLock.exit(); // also lets a stuck audio thread go, so it can be joined
    audio.join();

    // A short count means at least one block stalled on the lock until the exit above released it.
    EXPECT_EQ (finished, count) << "the audio thread waited on the message lock";
    EXPECT_EQ (locksOnAudioThread.load(), 0);
}

TEST_F (AudioThreadAllocation, BlocksLongerThanTheHostAnnounced)
{
    // Some hosts exceed the size they announced in prepareToPlay now and then.
    processor->prepareToPlay (rate, 256);
    // The smooth snare and resonance stages are switched on here, so they must also handle blocks
    // longer than the 256 frames announced.
    head.play (0.0);
    setPlain ("smoothSnare", 1.0f);
    setPlain ("smoothResonance", 1.0f);
    for (int channels : { 2, 1 })
    {
        phase = "blocks past the announced size on " + std::to_string (channels) + " channels";
        // Sizes 257, 1000 and the maximum all exceed the announced 256, each run as 8 blocks on
        // stereo and then mono.
        for (int frames : { 257, 1000, maxBlock })
            blocks (8, frames, channels);
    }
}

TEST_F (AudioThreadAllocation, NonFiniteOutputIsSilencedWithoutAllocating)
{
    // A pool whose audio is not numbers: every hat that plays makes the block
    // non-finite, so each such block goes out silent and the chain restarts.
    auto broken = SamplePool::createBuiltInKit();
    // Every channel of every sample's processed audio is filled with quiet NaN. The views are
    // rebuilt afterwards so playback reads the filled buffers.
    for (auto& sample : broken->samples)
        for (int c = 0; c < sample->processed.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (sample->processed.getWritePointer (c),
                                               std::numeric_limits<float>::quiet_NaN(),
                                               sample->processed.getNumSamples());
    broken->rebuildViews();
    processor->installPool (std::move (broken));
    // The pump runs after the broken pool is installed and before playback starts, leaving time
    // for the timer's message-side work.
    pump (120);

    setPlain ("delayOn", 1.0f);
    setPlain ("delayMix", 0.5f);
    setPlain ("verbOn", 1.0f);
    setPlain ("verbMix", 0.5f);
    setPlain ("limiterOn", 1.0f);
    head.play (0.0);
    for (int channels : { 2, 1 })
    {
        phase = "non-finite voices on " + std::to_string (channels) + " channels";
        // Two hundred 480-frame blocks per channel count, and ASSERT stops at the first block
        // whose output storage is not finite.
        for (int i = 0; i < 200; ++i)
        {
            block (480, channels);
            ASSERT_TRUE (finite (storage, channels, 480)) << phase << ", block " << i;
        }
    }
}
