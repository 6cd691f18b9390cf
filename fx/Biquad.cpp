/*
 * Designs and measures second-order sections. designBandFilter turns a type, frequency, q and gain
 * into cookbook coefficients divided by a0, and cutSectionPlan gives the Butterworth layout for a
 * cut slope. responseDb and cascadeResponseDb evaluate the magnitude of one section or of a series
 * of them. Designing changes only coefficients, so a running section keeps its state.
 */
#include "fx/Biquad.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
}

double Biquad::responseDb (double frequency, double sampleRate) const noexcept
{
    // Evaluates the transfer function on the unit circle from the cosines and sines of w and 2w.
    // The imaginary parts have the opposite sign from the true transform, which the squared
    // magnitude below ignores.
    const double w = 2.0 * pi * frequency / sampleRate;
    const double c1 = std::cos (w), c2 = std::cos (2.0 * w);
    const double sn1 = std::sin (w), sn2 = std::sin (2.0 * w);
    const double numRe = b0 + b1 * c1 + b2 * c2;
    const double numIm = b1 * sn1 + b2 * sn2;
    const double denRe = 1.0 + a1 * c1 + a2 * c2;
    const double denIm = a1 * sn1 + a2 * sn2;
    const double magnitude = std::sqrt ((numRe * numRe + numIm * numIm) / (denRe * denRe + denIm * denIm));
    // The floor keeps log10 finite at a transfer zero; a unity section gives magnitude 1, so 0 dB.
    return 20.0 * std::log10 (std::max (magnitude, 1e-12));
}

namespace tw::dsp
{
void designBandFilter (Biquad& section, int type, double sampleRate, double frequency, double q, double gainDb) noexcept
{
    // Cookbook amplitude: +6 dB gives an A of about 1.413, and a bell's centre gain is A squared,
    // which is the full 6 dB.
    const double A = std::pow (10.0, gainDb / 40.0);
    // max then min, not std::clamp: at absurdly low rates 0.49 x rate falls below 10 Hz.
    const double f = std::min (std::max (frequency, 10.0), 0.49 * sampleRate);
    const double w = 2.0 * pi * f / sampleRate;
    const double cs = std::cos (w);
    const double sn = std::sin (w);
    // q is floored at 0.1 so that alpha stays finite; a q of 0 would divide by zero.
    const double alpha = sn / (2.0 * std::max (q, 0.1));
    const double rootA = std::sqrt (A);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    switch (type)
    {
        case highPass:
            b0 = b2 = (1.0 + cs) / 2.0;
            b1 = -(1.0 + cs);
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case lowPass:
            b0 = b2 = (1.0 - cs) / 2.0;
            b1 = 1.0 - cs;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;
        case lowShelf:
            b0 = A * ((A + 1.0) - (A - 1.0) * cs + 2.0 * rootA * alpha);
            b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs);
            b2 = A * ((A + 1.0) - (A - 1.0) * cs - 2.0 * rootA * alpha);
            a0 = (A + 1.0) + (A - 1.0) * cs + 2.0 * rootA * alpha;
            a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs);
            a2 = (A + 1.0) + (A - 1.0) * cs - 2.0 * rootA * alpha;
            break;
        case highShelf:
            b0 = A * ((A + 1.0) + (A - 1.0) * cs + 2.0 * rootA * alpha);
            b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs);
            b2 = A * ((A + 1.0) + (A - 1.0) * cs - 2.0 * rootA * alpha);
            a0 = (A + 1.0) - (A - 1.0) * cs + 2.0 * rootA * alpha;
            a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs);
            a2 = (A + 1.0) - (A - 1.0) * cs - 2.0 * rootA * alpha;
            break;
        case bell:
            b0 = 1.0 + alpha * A;
            b1 = -2.0 * cs;
            b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha / A;
            break;
        case firstOrderHighPass:
        case firstOrderLowPass:
        {
            // Prewarped bilinear form. The low pass has b0 = b1 = K and a0 + a1 = 2K, so its DC
            // gain is 1. The high pass has b0 + b1 = 0, which puts a zero at DC.
            const double K = std::tan (w / 2.0);
            a0 = K + 1.0;
            a1 = K - 1.0;
            a2 = 0.0;
            if (type == firstOrderHighPass)
            {
                b0 = 1.0;
                b1 = -1.0;
            }
            else
            {
                b0 = b1 = K;
            }
            b2 = 0.0;
            break;
        }
        default:
            // Returns before the division below, because setUnity already stores normalised
            // values.
            section.setUnity();
            return;
    }

    // Normalising gives the a0 = 1 form that Biquad::process assumes.
    section.b0 = b0 / a0;
    section.b1 = b1 / a0;
    section.b2 = b2 / a0;
    section.a1 = a1 / a0;
    section.a2 = a2 / a0;
}

CutSectionPlan cutSectionPlan (int slope) noexcept
{
    // Butterworth pole qualities for each order; odd orders add a first-order section.
    switch (slope)
    {
        case 6:
            // Slope 6 is the first-order section alone, with no biquad.
            return { true, 0, { 0.0, 0.0, 0.0, 0.0 } };
        case 18:
            return { true, 1, { 1.0, 0.0, 0.0, 0.0 } };
        case 24:
            return { false, 2, { 0.5412, 1.3066, 0.0, 0.0 } };
        case 36:
            return { false, 3, { 0.5176, 0.7071, 1.9319, 0.0 } };
        case 48:
            return { false, 4, { 0.5098, 0.6013, 0.9, 2.5629 } };
        case 12:
        default:
            return { false, 1, { 0.7071, 0.0, 0.0, 0.0 } };
    }
}

double cascadeResponseDb (const BiquadChain& chain, double frequency, double sampleRate) noexcept
{
    // Cascaded magnitudes multiply, so their dB values add; with no sections the loop is skipped
    // and 0 dB is returned.
    double sum = 0.0;
    for (int i = 0; i < chain.numSections; ++i)
        sum += chain.sections[i].responseDb (frequency, sampleRate);
    return sum;
}
} // namespace tw::dsp
