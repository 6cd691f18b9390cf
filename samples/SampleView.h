#pragma once

// What a voice reads of one pool sample: a flat description of the audio that
// plays. The pool that owns the audio outlives every voice that reads it, so
// the view holds plain pointers and never owns anything.

#include <cstdint>

struct SampleView
{
    static constexpr int numMipLevels = 6;

    const float* data = nullptr; // the audio that plays (pitch-follow render or processed audio)
    int32_t length = 0;          // frames of data
    double rate = 44100.0;       // Hz, the sample's own rate
    float lengthMs = 0.0f;       // measured length of the processed audio
    int32_t onset = 0;           // measured onset frame of the processed audio

    const float* mip[numMipLevels] {}; // successively 2x-decimated copies, null when empty
    int32_t mipLength[numMipLevels] {};

    /** Semitones already rendered into `data` by the pitch-follow render (0 = none);
        the voices take them off their playback step so the shift is not applied twice. */
    float renderedSemis = 0.0f;
};
