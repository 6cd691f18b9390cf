#pragma once

// Eight sample voices that sound hits from a pool's views. The player holds
// one bank for the hats and one for the snares, the processor one for sample
// previews. Everything but prepare runs on the audio thread: no allocation,
// no locks, the voices live inside the bank.

#include "samples/SampleView.h"
#include "samples/SampleVoice.h"

struct VoiceStart;

struct VoiceBank
{
    static constexpr int numVoices = 8;

    double sampleRate = 44100.0;

    const SampleView* views = nullptr; // set together with viewCount (setSamples)
    int viewCount = 0;

    SampleVoice voices[numVoices];

    // Lane 0 carries closed and pedal hats, lane 1 open hats; the player sets
    // the targets each block and render ramps towards them.
    float levelTarget[2] { 1.0f, 1.0f };
    float levelNow[2] { 1.0f, 1.0f };

    /** Message thread, audio callback held off: stores the rate (44100 when not
        positive), makes sure the shared sinc table exists, silences every voice. */
    void prepare (double newSampleRate);

    /** Silences every voice, then plays from `newViews` (`count` views). */
    void setSamples (const SampleView* newViews, int count) noexcept;

    /** Starts one hit: chokes sounding voices as the request asks, takes a free
        voice (or steals the one that has played longest) and starts it. Does
        nothing without a hit, with a negative sample index or without views. */
    void trigger (const VoiceStart& request) noexcept;

    /** Adds every sounding voice into the pair for `frames` frames. `right`
        null or equal to `left` renders mono. */
    void render (float* left, float* right, int frames) noexcept;

    /** Fades sounding voices out: 1.5 ms at amount 1 up to 601.5 ms at 0. With
        `spareMarked`, voices started by a pedal request are left alone. A
        voice already fading keeps its fade. */
    void choke (bool spareMarked, float amount) noexcept;

    /** Fades every sounding voice out over 1.5 ms. */
    void releaseAll() noexcept;

    /** Silences every voice at once. */
    void reset() noexcept;

    int activeVoiceCount() const noexcept;

private:
    void fadeVoices (bool spareMarked, int frames) noexcept;
};
