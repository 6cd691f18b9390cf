/*
 * Keeps a fixed array of voices over a view list owned by the caller. trigger chokes what is
 * sounding, then starts the hit on the first free voice or on the one that has played longest.
 * render ramps the two level lanes once per block and adds each active voice into the pair.
 * setSamples and reset silence voices only by clearing their active flag, with no fade, and
 * prepare stores the rate that choke, releaseAll and render use.
 */
#include "samples/VoiceBank.h"

#include "samples/VoiceStart.h"
#include "samples/ResamplerSinc.h"

#include <algorithm>
#include <cmath>

void VoiceBank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    tw::core::installSincTable();
    reset();
}

void VoiceBank::setSamples (const SampleView* newViews, int count) noexcept
{
    reset();
    views = newViews;
    // A null list counts as empty, whatever count says.
    viewCount = newViews != nullptr ? std::max (0, count) : 0;
}

void VoiceBank::reset() noexcept
{
    for (auto& voice : voices)
        voice.active = false;
}

int VoiceBank::activeVoiceCount() const noexcept
{
    int count = 0;
    for (const auto& voice : voices)
        if (voice.active)
            ++count;
    return count;
}

void VoiceBank::fadeVoices (bool spareMarked, int frames) noexcept
{
    for (auto& voice : voices)
        if (voice.active && voice.fadeLeft == 0 && ! (spareMarked && voice.noChoke))
            voice.startFade (frames);
}

void VoiceBank::choke (bool spareMarked, float amount) noexcept
{
    const double a = amount > 0.0f ? std::min (amount, 1.0f) : 0.0f;
    // Squared, so low amounts stretch fastest: amount 0.5 gives 0.25 × 600 + 1.5 = 151.5 ms, about
    // 7272 frames at 48000. A negative or NaN amount counts as 0.
    const double ms = (1.0 - a) * (1.0 - a) * 600.0 + 1.5;
    fadeVoices (spareMarked, (int) std::ceil (ms * 0.001 * sampleRate));
}

void VoiceBank::releaseAll() noexcept
{
    fadeVoices (false, (int) std::ceil (0.0015 * sampleRate));
}

void VoiceBank::trigger (const VoiceStart& request) noexcept
{
    if (! request.event.hit || request.event.sample < 0 || viewCount <= 0 || views == nullptr)
        return;

    // A pedal closes every hat, earlier pedals included; other hits spare pedals.
    if (request.isPedal)
        choke (false, 1.0f);
    else
        choke (true, request.chokeAmount);

    // An index past the list plays the last view: sample 12 with 8 views plays view 7.
    const int index = std::min ((int) request.event.sample, viewCount - 1);
    const SampleView& view = views[index];

    if (view.data == nullptr || view.length < 2)
        return;

    SampleVoice* target = nullptr;
    for (auto& voice : voices)
    {
        if (! voice.active)
        {
            target = &voice;
            break;
        }
    }

    if (target == nullptr)
    {
        // All busy: steal the voice that has played longest, at once.
        target = &voices[0];
        // Ties keep the lowest index, since only a strictly longer play time replaces the
        // candidate.
        for (auto& voice : voices)
            if (voice.framesPlayed > target->framesPlayed)
                target = &voice;
    }

    target->start (request, view, index, sampleRate);
}

void VoiceBank::render (float* left, float* right, int frames) noexcept
{
    if (viewCount <= 0 || views == nullptr || frames <= 0 || left == nullptr)
        return;

    float laneStart[2], laneStep[2];
    bool laneFlat[2];

    for (int lane = 0; lane < 2; ++lane)
    {
        laneStart[lane] = levelNow[lane];
        // A per-frame ramp across this block: from 0.5 to 1 over 256 frames, the step is about
        // 0.00195.
        laneStep[lane] = (levelTarget[lane] - levelNow[lane]) / (float) frames;
        // The ramp reaches the target by the block's end, so the next block starts from it.
        levelNow[lane] = levelTarget[lane];
        // Flat only at unity with no ramp, so the voice can skip the lane scaling.
        laneFlat[lane] = std::abs (laneStart[lane] - 1.0f) < 1.0e-7f && std::abs (laneStep[lane]) < 1.0e-9f;
    }

    for (auto& voice : voices)
    {
        if (! voice.active)
            continue;

        const int lane = voice.levelLane;
        // sampleIndex is still valid here, because setSamples silences every voice before it swaps
        // the list.
        voice.render (views[voice.sampleIndex], left, right, frames,
                      laneStart[lane], laneStep[lane], laneFlat[lane], sampleRate);
    }
}
