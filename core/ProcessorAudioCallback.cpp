// The audio callback: ties the player, the voices and the effect chain together.
// Never blocks, allocates or frees.

#include "core/TickwrenAudioProcessor.h"

#include "core/ParameterBorders.h"
#include "core/ParameterIds.h"
#include "pattern/GeneratorSettings.h"

#include <cmath>

namespace
{
// Both slots are resolved at compile time, so the static_assert below fails the build if either
// name does not yield a slot of zero or more.
constexpr int gateModeSlot = tw::core::parameterTableSlotOf ("gateMode");
constexpr int sequenceSlot = tw::core::parameterTableSlotOf ("sequence");
static_assert (gateModeSlot >= 0 && sequenceSlot >= 0);

// Length of the stack scratch buffers used when the output is not stereo. A longer run is rendered
// in pieces of at most this size: 1200 frames become 512, 512 and 176.
constexpr int monoChunk = 512;

/** Counts the callback in and out, so the message thread can wait for it. */
struct CallbackCount
{
    // The count goes up on entry and down in the destructor, so it is balanced on every return
    // path, including the early return while shutting down or preparing.
    explicit CallbackCount (std::atomic<int>& c) : count (c) { count.fetch_add (1); }
    ~CallbackCount() { count.fetch_sub (1); }
    std::atomic<int>& count;
};
} // namespace

// Incoming MIDI is read first so the gate events exist when renderPattern runs, and the buffer is
// cleared before anything adds into it. The pool, sample map and snare source are settled before
// the voices render, and the effect chain runs only once hats, snares and previews are all in the
// buffer.
void TickwrenAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const CallbackCount counted (callbacksInFlight);

    // A host may send a longer block than it announced in prepareToPlay; its
    // channels may then be only as long as announced, so nothing past that is
    // read or written, and the frames past it are left as the host gave them.
    const int frames = std::min (buffer.getNumSamples(), preparedFrames.load());

    // While shutting down or preparing, the callback silences the frames and drops the incoming
    // MIDI before it touches the player, the voices or the effects.
    if (shuttingDown.load() || preparing.load())
    {
        clearFrames (buffer, frames);
        midi.clear();
        return;
    }

    // Flushes denormals for this block only, so near-silent tails in voices and effect lines do
    // not slow the processing.
    const juce::ScopedNoDenormals noDenormals;

    handleIncomingMidi (midi);
    // This also updates lastHostBpm and decides whether the internal preview transport runs this
    // block, which renderPattern reads through internalTransportActive.
    const auto position = readHostPosition (frames);

    // Voices, snares, previews and effects all add into the buffer, so the used frames have to
    // start at zero.
    clearFrames (buffer, frames);

    // Pool adoption: the pool is published as in use before it is touched.
    bool poolChanged = false;
    // poolChanged is true on the first block after a new pool is installed, or after
    // forgetAudioPool. The voices are re-pointed only then, and get a null view pointer when the
    // pool is missing or empty.
    const SamplePool* pool = pools.adopt (poolChanged);
    const int poolSize = pool != nullptr ? pool->size() : 0;
    if (poolChanged)
    {
        const SampleView* views = pool != nullptr && !pool->views.empty() ? pool->views.data() : nullptr;
        player.hatVoices.setSamples (views, poolSize);
        previewBank.setSamples (views, poolSize);
    }

    patternCell.takeIfChanged (player.pattern);
    takeSlotBank();
    // The sequence plays only while its switch is on and no edit hold is set. holdSequenceForEdit
    // sets the hold and releaseSequenceHold clears it.
    slotBankCell.getAudioCopy().sequence.playing =
        tw::core::isSwitchOn (parameterTable.read (sequenceSlot)) && !requests.sequenceHold.load();

    // A performed slot recall plays its values until the timer has set them
    // on the parameters.
    if (recallValuesActive && recallAppliedCount.load() == recallActiveCount)
        recallValuesActive = false;
    // recallActiveCount is set further down when the player switches slot. Until
    // recallAppliedCount reaches it, the recalled values are used instead of the parameter table.
    const PatternValues values = recallValuesActive ? recallValues : parameterTable.readPatternValues();

    sampleMapCell.takeIfChanged();
    const SampleMap& audioSampleMap = sampleMapCell.getAudioCopy();
    // The map is used only if it was built for this exact pool and size. For example, a map made
    // for a 12-sample pool is ignored once an 8-sample pool has been adopted, and the inputs keep
    // their defaults.
    const bool mapUsable = audioSampleMap.pool == pool && pool != nullptr && audioSampleMap.count == poolSize;

    SampleInputs inputs;
    inputs.sampleCount = poolSize;
    if (mapUsable)
    {
        inputs.picks = audioSampleMap.picks;
        inputs.plays = audioSampleMap.plays;
        inputs.pedal = audioSampleMap.pedal;
        inputs.mainOpen = audioSampleMap.mainOpen;
        inputs.firstSnare = audioSampleMap.firstSnare;
        inputs.snareCount = audioSampleMap.snareCount;
    }
    inputs.snares = audioSampleMap.snares;

    // Computed once per block; every gate segment and mono chunk in renderPattern renders with
    // these same settings.
    blockSettings = parameterTable.readBlockSettings (values, inputs);

    // The snare source: the pool, or the synthesized snare when it has none.
    const SampleView* source = pool != nullptr && !pool->views.empty() ? pool->views.data() : nullptr;
    int sourceCount = poolSize;
    // When no snare is found, the snare voices play the synthesized fallback as a one-sample
    // source. If the map is usable and its noSnare flag is clear, the snare level is set to 0
    // instead.
    if (inputs.firstSnare < 0 && inputs.snareCount <= 0)
    {
        if (mapUsable && !audioSampleMap.noSnare)
            blockSettings.level[GeneratorSettings::snareKind] = 0.0f;
        source = &fallbackSnare.view;
        sourceCount = 1;
    }
    // The snare voices are re-pointed only when the source changes, for example when switching
    // between the pool and the fallback, or when a new pool is adopted.
    if (source != snareSource)
    {
        player.snareVoices.setSamples (source, sourceCount);
        snareSource = source;
    }

    captureCell.takeIfChanged();
    const CaptureSteps& audioCapture = captureCell.getAudioCopy();
    // The capture pointer is null unless the capture is valid. It points into the cell's audio
    // copy, which the audio thread owns.
    blockSettings.capture = audioCapture.valid ? &audioCapture : nullptr;

    // This runs after adoption, so the preview index is checked against the pool that is actually
    // in use.
    startRequestedPreview (pool, mapUsable);

    status.transportPlaying.store (position.playing);
    // The controls are rebuilt each block. The recall fields come from recallQueue, and a slot
    // note in gate mode can overwrite them partway through the block in renderPattern.
    blockControls = {};
    blockControls.sequence = audioSequence();
    blockControls.slotSource = this;
    audioRecall.take (recallQueue);
    blockControls.recallSlot = audioRecall.slot;
    blockControls.recallBars = audioRecall.bars;
    blockControls.recallCount = audioRecall.count;
    blockControls.fillCount = requests.fillCount.load();
    blockControls.fillSeed = requests.fillSeed.load();
    blockControls.pumpMask = PlayerControls::everyQuarterMask;
    status.pumpMask.store (PlayerControls::everyQuarterMask);

    // A null blockRight sends renderSegment and renderPreviews down the mono fold-down path. A
    // null blockLeft means nothing is audible, and the effect stage is skipped.
    blockLeft = buffer.getNumChannels() > 0 ? buffer.getWritePointer (0) : nullptr;
    blockRight = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    // For example, 120 bpm at 48000 Hz gives 120 / 2880000 ≈ 0.0000417 beats per sample, so a
    // 512-frame block spans about 0.0213 beats.
    beatsPerSample = position.bpm / (position.sampleRate * 60.0);

    // Separate snares pass the smoother's delay so they line up with the hats.
    snaresSeparate = false;
    // Separate snares need a right channel and snare buffers long enough for the block, and are
    // used only while smoothSnareValue reads below 0.5. Only the frames used are zeroed.
    if (blockRight != nullptr && frames <= (int)snareBuffers[0].size())
    {
        if (smoothSnareValue != nullptr && smoothSnareValue->load() < 0.5f)
        {
            snaresSeparate = true;
            for (auto& b : snareBuffers)
                std::fill_n (b.data(), frames, 0.0f);
        }
    }

    // renderSegment appends MIDI and ORs the pattern-changed flag across segments, so both have to
    // start fresh each block.
    midiOutCount = 0;
    blockPatternChanged = false;
    renderPattern (position, frames);

    // Two 64-bit words hold one flag each for the first 128 samples played this block.
    uint64_t played[2]{};
    player.takePlayedMask (played);
    status.addPlayedSamples (played);

    bool recalled = false;
    // A changed switch count means the player moved to another slot during this block. The
    // recalled values are used from the next block until the timer reports it has applied them,
    // and the slot is posted for that timer.
    if (player.slotSwitchCount != recallSeenCount)
    {
        recallSeenCount = recallActiveCount = player.slotSwitchCount;
        recallValuesActive = true;
        recalledSlot.store (player.currentSlot);
        recallPostedCount.store (player.slotSwitchCount);
        status.currentSlot.store (player.currentSlot);
        recalled = true;
    }

    // The pattern goes back to the message thread only when the player changed it or a slot was
    // recalled.
    if (blockPatternChanged || recalled)
        patternCell.writeBack (player.pattern);

    // The incoming MIDI was cleared in handleIncomingMidi, so only the notes the player generated
    // go out.
    writeMidiOut (midi, frames);

    if (blockLeft != nullptr)
    {
        const int flags = effects.processSmoother (blockLeft, blockRight, frames, parameterTable);
        // The flag with value 4 selects the delayed path for separate snares.
        const bool resonance = (flags & 4) != 0;
        const bool separateTurnedOn = snaresSeparate && !lastSnaresSeparate;
        // The lines are cleared on a rising edge of either the delayed path or separate snares,
        // compared with last block's state held below.
        if ((resonance && (lastSmootherFlags & 4) == 0) || separateTurnedOn)
        {
            // The delay lines hold snares from the last time they passed them:
            // before the stage last stopped, or before the snares joined the mix.
            for (auto& d : snareDelay)
                std::fill (d.begin(), d.end(), 0.0f);
            snareDelayPos = 0;
        }
        lastSmootherFlags = flags;
        lastSnaresSeparate = snaresSeparate;

        if (snaresSeparate)
            mixSeparateSnares (blockLeft, blockRight, frames, resonance);

        // Previews are mixed before the effect chain, so they pass through the same effects and
        // limiter as the pattern.
        renderPreviews (blockLeft, blockRight, frames);

        effects.processBlocks (blockLeft, blockRight, frames, parameterTable, getFxOrder(), lastHostBpm);
        effects.applyOutputGain (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), frames, parameterTable);
        // The limiter runs after the output gain, and its gain reduction is reported for display.
        status.noteLimiterReduction (effects.processLimiter (blockLeft, blockRight, frames, parameterTable));
        // The finite check runs after the limiter and before the analyser, so neither the host nor
        // the analyser ever receives NaN or infinity.
        silenceIfNotFinite (buffer, frames);
        effects.feedAnalyser (blockLeft, blockRight, frames);
    }

    // Done last, so the display sees the player state as it stands after this whole block.
    publishAudioStatus();
}

void TickwrenAudioProcessor::clearFrames (juce::AudioBuffer<float>& buffer, int frames) noexcept
{
    // Only the first frames of each channel are cleared. When that covers the whole buffer,
    // buffer.clear is used, and it is skipped if the buffer is already marked cleared.
    if (frames <= 0)
        return;
    if (frames == buffer.getNumSamples())
    {
        if (!buffer.hasBeenCleared())
            buffer.clear();
        return;
    }
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (c), frames);
}

void TickwrenAudioProcessor::silenceIfNotFinite (juce::AudioBuffer<float>& buffer, int frames) noexcept
{
    // The host never gets a NaN or an infinity: whatever produced one, the
    // block goes out silent and every line and voice that could hold it
    // starts again from zero.
    bool finite = true;
    // The loop stops at the first channel that is not finite.
    for (int c = 0; c < buffer.getNumChannels() && finite; ++c)
    {
        const float* x = buffer.getReadPointer (c);
        float sum = 0.0f;
        for (int i = 0; i < frames; ++i)
            sum += x[i] * 0.0f; // stays 0 unless some sample is NaN or infinite
        // For example, a single infinite sample gives inf * 0 = NaN, so the sum becomes NaN and
        // NaN == 0 is false.
        finite = sum == 0.0f;
    }
    if (finite)
        return;

    clearFrames (buffer, frames);
    // Every stage that could still hold the bad value is reset: effects, snare delay lines, hat
    // and snare voices, and previews.
    effects.reset();
    for (auto& d : snareDelay)
        std::fill (d.begin(), d.end(), 0.0f);
    snareDelayPos = 0;
    player.hatVoices.reset();
    player.snareVoices.reset();
    previewBank.reset();
}

BlockPosition TickwrenAudioProcessor::readHostPosition (int frames) noexcept
{
    BlockPosition position;
    // The defaults are the last valid bpm and a stopped transport, used when the host has no play
    // head or gives no position.
    position.bpm = lastHostBpm;
    position.sampleRate = sampleRate;
    position.numSamples = frames;

    if (auto* head = getPlayHead())
    {
        if (const auto info = head->getPosition())
        {
            // A bpm is accepted only if it is positive and finite; otherwise the previous one is
            // kept.
            if (const auto bpm = info->getBpm(); bpm.hasValue() && *bpm > 0.0 && std::isfinite (*bpm))
                lastHostBpm = *bpm;
            position.bpm = lastHostBpm;

            const auto ppq = info->getPpqPosition();
            // The transport counts as playing only if the host also gives a ppq position.
            if (info->getIsPlaying() && ppq.hasValue())
            {
                position.playing = true;
                position.ppq = *ppq;
                if (const auto loop = info->getLoopPoints(); info->getIsLooping() && loop.hasValue())
                {
                    // A loop whose end is not past its start is ignored.
                    position.looping = loop->ppqEnd > loop->ppqStart;
                    position.loopStart = loop->ppqStart;
                    position.loopEnd = loop->ppqEnd;
                }
            }
        }
    }
    status.hostBpm.store (position.bpm);

    internalTransportActive = false;
    // Host playback takes over from the preview transport and cancels it.
    if (position.playing)
    {
        previewTransport.store (false);
        internalTransportRunning = false;
        return position;
    }

    if (previewTransport.load())
    {
        // The preview plays from the start while the host is stopped.
        if (!internalTransportRunning)
            gate.internalBeat = 0.0;
        internalTransportRunning = internalTransportActive = true;
        position.playing = true;
        position.ppq = gate.internalBeat;
        // The clock moves on in renderPattern: the gate's segments read and
        // advance the same beat, so advancing it here as well would run twice.
        return position;
    }

    internalTransportRunning = false;
    return position;
}

void TickwrenAudioProcessor::renderPattern (const BlockPosition& position, int frames) noexcept
{
    // Non-finite values count as mode 0. Only modes 1 and 2 use the gate.
    const float gateValue = parameterTable.read (gateModeSlot);
    const int mode = std::isfinite (gateValue) ? (int)std::nearbyint (gateValue) : 0;

    if (mode != 1 && mode != 2)
    {
        gate.gateOpen = false;
        renderSegment (position, 0, frames);
        // With no gate, the preview transport's beat advances by the whole block here.
        if (internalTransportActive)
            gate.internalBeat += frames * beatsPerSample;
        status.gateOpenStatus.store (false);
        return;
    }

    // Mode 2 follows the host's ppq while the host plays. Mode 1, and the preview transport, run
    // the gate's own beat.
    const bool sync = mode == 2 && position.playing && !internalTransportActive;
    int start = 0;
    // The loop renders eventCount + 1 segments, the last ending at the block end. For example,
    // events at 100 and 300 in a 512-frame block give 0–100, 100–300 and 300–512. A segment whose
    // end is not past its start renders nothing.
    for (int e = 0; e <= gate.eventCount; ++e)
    {
        const bool final = e == gate.eventCount;
        const int end = final ? frames : juce::jlimit (0, frames, (int)gate.events[(size_t)e].position);

        auto segment = position;
        segment.numSamples = end - start;
        if (!gate.gateOpen)
        {
            segment.playing = false;
        }
        else
        {
            segment.playing = true;
            if (sync)
            {
                segment.ppq = beatInBlock (position, start);
            }
            else
            {
                segment.ppq = gate.internalBeat;
                segment.looping = false;
                // The internal beat moves on only while the gate is open, by the length of the
                // segment.
                gate.internalBeat += (end - start) * beatsPerSample;
            }
        }
        renderSegment (segment, start, end - start);

        if (!final)
        {
            const auto& event = gate.events[(size_t)e];
            const bool wasOpen = gate.gateOpen;
            gate.gateOpen = event.gateOpen;
            if (event.noteOn)
            {
                // In mode 1 every note-on restarts the beat. In mode 2 only a note-on that opens a
                // closed gate restarts it, while notes added to a held one continue.
                if (mode == 1 || !wasOpen)
                    gate.internalBeat = 0.0;
                if (event.slot >= 0)
                {
                    // A slot note in gate mode switches at its frame, unquantized.
                    audioRecall.switchNow (event.slot);
                    blockControls.recallSlot = audioRecall.slot;
                    blockControls.recallBars = audioRecall.bars;
                    blockControls.recallCount = audioRecall.count;
                }
            }
        }
        start = end;
    }

    // Events past the block's capacity were dropped (a panic sends a note-off
    // for every note number); the held notes still say what the gate is now.
    const bool held = gate.heldNoteCount > 0;
    // If notes are still held but the last kept event left the gate closed, the beat restarts,
    // just as an opening note-on would.
    if (held && !gate.gateOpen)
        gate.internalBeat = 0.0;
    gate.gateOpen = held;

    status.gateOpenStatus.store (gate.gateOpen);
}

double TickwrenAudioProcessor::beatInBlock (const BlockPosition& position, int frame) const noexcept
{
    // A host loop may end inside the block; frames past its end play from its start.
    double ppq = position.ppq + frame * beatsPerSample;
    // Wraps at most once. For example, with a loop of 4–8 and a computed ppq of 8.1, the result is
    // 4.1.
    if (position.looping && position.loopEnd > position.loopStart && ppq >= position.loopEnd)
        ppq -= position.loopEnd - position.loopStart;
    return ppq;
}

void TickwrenAudioProcessor::renderSegment (const BlockPosition& position, int firstFrame, int numFrames) noexcept
{
    if (numFrames < 1)
        return;

    bool changed = false;
    if (blockLeft != nullptr && blockRight != nullptr)
    {
        player.snareLeft = snaresSeparate ? snareBuffers[0].data() + firstFrame : nullptr;
        player.snareRight = snaresSeparate ? snareBuffers[1].data() + firstFrame : nullptr;
        // The player gets only the MIDI capacity still free and returns offsets relative to the
        // segment, which are shifted to block frames here.
        const int added = player.renderBlock (position, blockSettings, blockLeft + firstFrame, blockRight + firstFrame,
                                              midiOut.data() + midiOutCount,
                                              tw::core::maxMidiEventsPerBlock - midiOutCount, changed, blockControls);
        for (int i = 0; i < added; ++i)
            midiOut[(size_t)(midiOutCount + i)].sampleOffset += firstFrame;
        midiOutCount += added;
        blockPatternChanged = blockPatternChanged || changed;
        return;
    }

    // Mono (or no output at all): render in stereo chunks and fold them down.
    player.snareLeft = player.snareRight = nullptr;
    // Stack buffers avoid allocating on the audio thread. Each chunk's ppq is taken at its offset
    // within the segment.
    float left[monoChunk];
    float right[monoChunk];
    for (int done = 0; done < numFrames; done += monoChunk)
    {
        const int n = std::min (monoChunk, numFrames - done);
        std::fill_n (left, n, 0.0f);
        std::fill_n (right, n, 0.0f);

        auto chunk = position;
        chunk.ppq = beatInBlock (position, done);
        chunk.numSamples = n;
        const int added = player.renderBlock (chunk, blockSettings, left, right, midiOut.data() + midiOutCount,
                                              tw::core::maxMidiEventsPerBlock - midiOutCount, changed, blockControls);
        for (int i = 0; i < added; ++i)
            midiOut[(size_t)(midiOutCount + i)].sampleOffset += firstFrame + done;
        midiOutCount += added;
        blockPatternChanged = blockPatternChanged || changed;

        // With no output channel at all, the chunk still renders, so MIDI and player state
        // advance, but the audio is dropped.
        if (blockLeft != nullptr)
            for (int i = 0; i < n; ++i)
                blockLeft[firstFrame + done + i] += (left[i] + right[i]) * 0.5f;
    }
}

void TickwrenAudioProcessor::mixSeparateSnares (float* left, float* right, int frames, bool delayed) noexcept
{
    const float* snareL = snareBuffers[0].data();
    const float* snareR = snareBuffers[1].data();
    // Without the delayed path, the snares are added straight into the mix.
    if (!delayed)
    {
        juce::FloatVectorOperations::add (left, snareL, frames);
        juce::FloatVectorOperations::add (right, snareR, frames);
        return;
    }

    // Through 256 samples of delay, so they line up with the smoothed hats.
    constexpr int lineLength = 257;
    for (int i = 0; i < frames; ++i)
    {
        snareDelay[0][(size_t)snareDelayPos] = snareL[i];
        snareDelay[1][(size_t)snareDelayPos] = snareR[i];
        // The line is one longer than the delay, so each read lands on the slot written 256
        // samples earlier. For example, writing at 10 reads from (10 + 257 − 256) % 257 = 11.
        const int readPos = (snareDelayPos + lineLength - 256) % lineLength;
        left[i] += snareDelay[0][(size_t)readPos];
        right[i] += snareDelay[1][(size_t)readPos];
        snareDelayPos = (snareDelayPos + 1) % lineLength;
    }
}

void TickwrenAudioProcessor::startRequestedPreview (const SamplePool* pool, bool mapUsable) noexcept
{
    // Each previewSample call raises the count. Several calls between blocks start only the latest
    // index, once.
    const int count = requests.previewCount.load();
    if (count == requests.previewSeenCount)
        return;
    requests.previewSeenCount = count;

    const int index = requests.previewIndex.load();
    const int poolSize = pool != nullptr ? pool->size() : 0;
    // An index outside the adopted pool is dropped, but the request still counts as seen.
    if (index < 0 || index >= poolSize)
        return;

    VoiceStart start;
    start.event.hit = true;
    start.event.velocity = 0.8f;
    start.event.decayMs = 400.0f;
    start.event.sample = index;
    // Start, gain, pitch and envelope come from the map only when it matches the pool; otherwise
    // the VoiceStart defaults are used.
    if (mapUsable)
    {
        const auto& play = sampleMapCell.getAudioCopy().plays[index];
        start.startFrame = play.start;
        start.gain = play.gain;
        start.pitchRatio = play.pitchRatio;
        start.noDecay = play.noDecay;
        start.envelope = play.envelope;
    }
    previewBank.trigger (start);

    if (index < 128)
    {
        uint64_t mask[2]{};
        // For example, index 70 sets bit 6 of word 1. Indexes of 128 and above are not reported.
        mask[index / 64] = uint64_t (1) << (index % 64);
        status.addPlayedSamples (mask);
    }
}

void TickwrenAudioProcessor::renderPreviews (float* left, float* right, int frames) noexcept
{
    // Nothing is rendered while no preview voice is active.
    if (previewBank.activeVoiceCount() == 0)
        return;

    if (right != nullptr)
    {
        previewBank.render (left, right, frames);
        return;
    }

    float l[monoChunk];
    float r[monoChunk];
    // Mono fold-down in stack chunks, averaging left and right into the single channel.
    for (int done = 0; done < frames; done += monoChunk)
    {
        const int n = std::min (monoChunk, frames - done);
        std::fill_n (l, n, 0.0f);
        std::fill_n (r, n, 0.0f);
        previewBank.render (l, r, n);
        for (int i = 0; i < n; ++i)
            left[done + i] += (l[i] + r[i]) * 0.5f;
    }
}

void TickwrenAudioProcessor::writeMidiOut (juce::MidiBuffer& midi, int frames) noexcept
{
    for (int i = 0; i < midiOutCount; ++i)
    {
        const auto& e = midiOut[(size_t)i];
        // Offsets are clamped into the block, and to 0 for an empty block.
        const int frame = juce::jlimit (0, std::max (0, frames - 1), (int)e.sampleOffset);
        const auto note = (juce::uint8) (e.note & 0x7f);
        if (e.velocity > 0)
        {
            // Note-ons go out on channel 1 with velocity capped at 127. A velocity of 0 or less
            // becomes a channel 1 note-off.
            const juce::uint8 bytes[] = { 0x90, note, (juce::uint8)std::min (127, (int)e.velocity) };
            midi.addEvent (bytes, 3, frame);
        }
        else
        {
            const juce::uint8 bytes[] = { 0x80, note, 0 };
            midi.addEvent (bytes, 3, frame);
        }
    }
}

void TickwrenAudioProcessor::publishAudioStatus() noexcept
{
    const bool sequencePlaying = audioSequence()->playing;
    status.currentStep.store (player.currentStep);
    status.inFill.store (player.inFill);
    status.pendingSlot.store (player.queuedSlot);
    // Sequence entry and bar are reported as -1 while the sequence is not playing.
    status.sequenceEntry.store (sequencePlaying ? player.sequenceEntry : -1);
    status.sequenceBarInEntry.store (sequencePlaying && player.sequenceEntry >= 0 ? (int)player.barsIntoEntry() : -1);
    status.fillPlaying.store (player.fillRunning);
    status.fillPending.store (player.fillArmed && !player.fillRunning);
    status.pumpGain.store (player.pumpNoise.pumpGain);
    status.pumpPosition.store ((float)player.pumpNoise.pumpPosition);
    for (size_t i = 0; i < status.stepGlitches.size(); ++i)
        status.stepGlitches[i].store ((uint8_t)(player.playedGlitch[i] & 0xff));
}
