#pragma once

/** One second-order section in double precision, a0 normalised to 1, with
    separate state for the left and right channel. A new section is unity. */
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1[2]{}, s2[2]{};

    /** Transposed direct form II for one sample of one channel (0 or 1). */
    double process (double x, int channel) noexcept
    {
        const double y = b0 * x + s1[channel];
        s1[channel] = b1 * x - a1 * y + s2[channel];
        s2[channel] = b2 * x - a2 * y;
        return y;
    }

    void clearState() noexcept { s1[0] = s1[1] = s2[0] = s2[1] = 0.0; }

    void setUnity() noexcept
    {
        b0 = 1.0;
        b1 = b2 = a1 = a2 = 0.0;
    }

    /** Magnitude response in dB at frequency f; floored at -240 dB. */
    double responseDb (double frequency, double sampleRate) const noexcept;
};

/** Up to four sections used in series, for the low and high cuts. */
struct BiquadChain
{
    static constexpr int maxSections = 4;
    Biquad sections[maxSections];
    int numSections = 0;
};

namespace tw::dsp
{
/** Filter types of designBandFilter. */
enum BandFilterType
{
    highPass = 0,
    lowPass = 1,
    lowShelf = 2,
    highShelf = 3,
    bell = 4,
    firstOrderHighPass = 5,
    firstOrderLowPass = 6,
};

/** Designs `section` from the audio-EQ-cookbook forms (first-order types by
    the bilinear transform). Frequency is clamped to 10 Hz .. 0.49 x rate and
    q to at least 0.1; shelves use q directly in alpha. Unknown types give unity.
    Coefficients only: the section's state is left alone. */
void designBandFilter (Biquad& section, int type, double sampleRate, double frequency, double q,
                       double gainDb) noexcept;

/** How a cut of a given slope is built from Butterworth sections. */
struct CutSectionPlan
{
    bool firstOrder = false;
    int numBiquads = 1;
    double qualities[4]{ 0.7071, 0.0, 0.0, 0.0 };
};

/** 6, 12, 18, 24, 36 or 48 dB per octave; any other slope is planned as 12. */
CutSectionPlan cutSectionPlan (int slope) noexcept;

/** Sum of the responses in dB of the sections in use; 0 when there are none. */
double cascadeResponseDb (const BiquadChain& chain, double frequency, double sampleRate) noexcept;
} // namespace tw::dsp
