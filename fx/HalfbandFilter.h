#pragma once

#include <array>
#include <vector>

/** One channel's two-stage polyphase IIR half-band filter for four-times
    up- or downsampling.

    Stage 1 works between the base rate and twice the base rate (8 allpass
    sections), stage 2 between twice and four times the rate (6 sections).
    The same memories serve both directions, so one object is used in one
    direction only: an oversampled path needs one object up and one down per
    channel. Coefficients come from the shared cache (see below) and never
    change after construction. */
struct HalfbandFilter
{
    HalfbandFilter() noexcept;

    /** Clears the memories; the coefficients stay. */
    void reset() noexcept;

    /** One base-rate sample in, four samples at four times the rate out, in time order. */
    void upsample (float x, float out[4]) noexcept;

    /** Four samples at four times the rate in, in time order; one base-rate sample out. */
    float downsample (const float in[4]) noexcept;

    float c1[8]{}, x1[8]{}, y1[8]{};
    float c2[6]{}, x2[6]{}, y2[6]{};
};

namespace tw::dsp
{
/** Allpass coefficients of a polyphase half-band filter with n coefficients
    and transition band t (a fraction of the sample rate), from the closed-form
    elliptic design. Allocates; used once per process by the cache. */
std::vector<double> designHalfband (int n, double t);

/** The process-wide cache: 8 stage-1 coefficients (n 8, t 0.04) followed by
    6 stage-2 coefficients (n 6, t 0.12), as floats. Designed on the first
    call under thread-safe static initialisation, so the audio thread and the
    message thread may both trigger it. */
const std::array<float, 14>& getHalfbandCoefficients();

/** Copy the cached stage-1 (8) or stage-2 (6) coefficients into dest. */
void loadHalfband8 (float* dest) noexcept;
void loadHalfband6 (float* dest) noexcept;
} // namespace tw::dsp
