#pragma once

#include <vector>

/** The smear block: six short Schroeder allpasses per channel that blur the
    hats' sharp attacks. Left and right use slightly different times, so the
    result also widens. */
struct SmearDiffuser
{
    static constexpr int numAllpasses = 6;

    struct Allpass
    {
        std::vector<float> buffer;
        int position = 0;
        int length = 1;
    };

    /** Sample rates that are not positive count as 44100. Allocates. */
    void prepare (double newSampleRate);

    /** Clears every line. */
    void reset() noexcept;

    /** In place; `right` null or equal to `left` is mono (only the left
        allpasses run). An amount of 0 or below leaves the audio untouched and
        clears the lines once, on the first such call after processing. */
    void process (float* left, float* right, int numSamples, float amount) noexcept;

    Allpass allpasses[2][numAllpasses];
    double sampleRate = 44100.0;
    bool active = false;
};
