/*
 * Sends one sample to the chosen pitch algorithm. The output starts as a copy of the input, so the
 * early return and the tape case leave the sample unshifted. The three vocoder algorithms go
 * through phaseVocoderShift and finishPitchShift, and the transient one then puts the original
 * attack back. The other algorithms each call their own routine.
 */
#include "samples/PitchShift.h"

#include "samples/PhaseVocoder.h"

#include <cmath>

namespace tw::core
{
namespace
{
// The vocoder smears the attack of a hit; put the original first 4 ms back and
// crossfade into the shifted ring over 2 ms.
void restoreAttack (const float* input, int count, double fs, std::vector<float>& output)
{
    constexpr double pi = 3.14159265358979323846;
    // At 48 kHz this is a 192-frame attack and a 96-frame fade. `end` is held at count so a short
    // sample is never read past its end.
    const long attack = std::lround (0.004 * fs);
    const long fade = std::lround (0.002 * fs);
    const long end = std::min<long> (attack + fade, count);
    for (long k = 0; k < end; ++k)
    {
        // t runs from 0 to 1 across the fade, and c is a raised cosine that rises from 0 to 1.
        const double t = k < attack ? 0.0 : (double)(k - attack) / (double)fade;
        const double c = 0.5 - 0.5 * std::cos (pi * t);
        auto& out = output[(size_t)k];
        // Within the fade, the output slides from the original input to the shifted value already
        // in `output`.
        out = k < attack ? input[k] : (float)((1.0 - c) * input[k] + c * out);
    }
}
} // namespace

void pitchShift (const float* input, int count, float semitones, int algorithm, std::vector<float>& output,
                 double sampleRate)
{
    if (input == nullptr || count < 1)
    {
        output.clear();
        return;
    }
    output.assign (input, input + count);

    if (algorithm <= 0 || algorithm >= numPitchAlgorithms || !std::isfinite (semitones) ||
        std::abs (semitones) < 0.005f)
        return;

    // A rate of 1000 Hz or below is treated as 48 kHz, which keeps the attack and grain lengths at
    // a sensible size.
    const double fs = sampleRate > 1000.0 ? sampleRate : 48000.0;
    const double ratio = std::exp2 ((double)semitones / 12.0);
    std::vector<float> shifted;

    switch ((PitchAlgorithm)algorithm)
    {
        case PitchAlgorithm::keepLength:
        case PitchAlgorithm::bright:
        case PitchAlgorithm::transient:
            phaseVocoderShift (input, count, semitones, (PitchAlgorithm)algorithm == PitchAlgorithm::bright, shifted);
            finishPitchShift (input, shifted.data(), count, output);
            if ((PitchAlgorithm)algorithm == PitchAlgorithm::transient)
                restoreAttack (input, count, fs, output);
            break;
        case PitchAlgorithm::granular:
            pitchShiftGranular (input, count, ratio, output, fs);
            break;
        case PitchAlgorithm::frequencyShift:
            // The semitone ratio becomes a shift in Hz. For example, +12 semitones gives ratio 2
            // and a shift of 6000 Hz, and -12 gives 0.5 and -3000 Hz.
            frequencyShift (input, count, (ratio - 1.0) * 6000.0, output, fs);
            break;
        case PitchAlgorithm::noiseResynthesis:
            noiseResynthesis (input, count, ratio, output, fs);
            break;
        case PitchAlgorithm::tape:
            // `output` keeps the unshifted copy made above.
            break;
    }
}
} // namespace tw::core
