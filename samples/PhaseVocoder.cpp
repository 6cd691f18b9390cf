/*
 * Shifts pitch with a phase vocoder. phaseVocoderShift hands a lambda to processShortTimeFrames,
 * which calls it once per frame. For each bin, the lambda measures the true frequency from the
 * phase advance since the previous frame, maps it with mapBinFrequency, and adds the bin's
 * magnitude to the nearest target bin. Both the measured phases and the synthesis phases live in
 * vectors captured by reference, so they carry over from frame to frame within one call.
 */
#include "samples/PhaseVocoder.h"

#include "samples/PitchShiftFrames.h"

#include <algorithm>
#include <cmath>

namespace tw::core
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;
} // namespace

double wrapPhase (double d) noexcept
{
    // Subtracts whole turns to give a result in [-pi, pi). For example, d = 4 gives floor((4 + pi)
    // / 2pi) = 1, so the result is 4 - 2pi, about -2.28.
    return d - twoPi * std::floor ((d + pi) / twoPi);
}

double mapBinFrequency (double w, double ratio, double semitones, bool bright) noexcept
{
    if (!bright)
        return ratio * w;

    // Log-frequency position z: 0 at w0 (about 21 Hz at 44.1 kHz), 1 at Nyquist.
    const double w0 = twoPi / 2048.0;
    const double octaves = semitones / 12.0;
    const double z = std::log2 (std::max (w, w0) / w0) / 10.0;
    double zShifted;
    if (octaves >= 0.0)
    {
        // The shift fades linearly from z = 0 to z = 1, where it vanishes. For example, +12
        // semitones gives g = 0.1, which moves z = 0 to 0.1, a full octave (2^1), while z = 1
        // stays put. The cap keeps the top from collapsing onto a single point.
        const double g = std::min (octaves / 10.0, 0.95);
        zShifted = z + g * (1.0 - z);
    }
    else
    {
        const double g = std::min (-octaves / 10.0, 0.9);
        // Downward, the bottom (z = 0) stays where it is and the shift grows towards the top.
        zShifted = (1.0 - g) * z;
    }
    const double scale = std::exp2 (10.0 * zShifted);
    // Above w0, the result is the absolute frequency at the shifted log position. Below w0, z is
    // 0, so the scale applies to w itself.
    return w < w0 ? scale * w : scale * w0;
}

void phaseVocoderShift (const float* input, int count, double semitones, bool bright, std::vector<float>& output)
{
    const double ratio = std::exp2 (semitones / 12.0);
    constexpr int bins = stftBins;
    constexpr double hop = stftHop;
    constexpr double binWidth = twoPi / stftFrameLength;

    std::vector<double> previousPhase ((size_t)bins, 0.0);
    std::vector<double> synthesisPhase ((size_t)bins, 0.0);
    std::vector<double> magnitudeSum ((size_t)bins);
    std::vector<double> largest ((size_t)bins);
    std::vector<double> frequency ((size_t)bins, 0.0);

    auto modify = [&] (std::vector<std::complex<double>>& spectrum)
    {
        std::fill (magnitudeSum.begin(), magnitudeSum.end(), 0.0);
        std::fill (largest.begin(), largest.end(), 0.0);

        for (int m = 0; m < bins; ++m)
        {
            const double amplitude = std::abs (spectrum[(size_t)m]);
            const double phase = std::arg (spectrum[(size_t)m]);
            // Deviation from the advance a bin-centred wave makes in one hop.
            const double deviation = wrapPhase (phase - previousPhase[(size_t)m] - m * pi / 2.0);
            previousPhase[(size_t)m] = phase;

            // The bin centre plus the measured deviation per frame gives the frequency in radians
            // per frame. It is held at 0 or above.
            const double w = std::max (0.0, deviation / hop + binWidth * m);
            const double target = mapBinFrequency (w, ratio, semitones, bright);
            // The negated test also drops a NaN target, along with anything at or above Nyquist.
            if (!(target < pi))
                continue;
            const double k = std::round (target / binWidth); // halves away from zero
            if (k < 0.0 || k > bins - 1)
                continue;
            const auto kk = (size_t)k;
            magnitudeSum[kk] += amplitude;
            // The loudest contribution decides the bin's frequency, so a
            // partial keeps a clean phase track when weaker bins pile onto it.
            if (amplitude > largest[kk])
            {
                largest[kk] = amplitude;
                frequency[kk] = target;
            }
        }

        for (int m = 0; m < bins; ++m)
        {
            const auto mm = (size_t)m;
            // A bin that received nothing keeps advancing its phase at its own centre frequency.
            // Its phase then stays continuous if a partial lands there later.
            synthesisPhase[mm] += hop * (largest[mm] > 0.0 ? frequency[mm] : binWidth * m);
            spectrum[mm] = std::polar (magnitudeSum[mm], synthesisPhase[mm]);
        }
    };

    processShortTimeFrames (input, count, modify, output);
}
} // namespace tw::core
