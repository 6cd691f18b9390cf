/*
 * Scales the side signal of a stereo pair by the width, clamped to 0..2, and rebuilds left and
 * right from mid and side in place: 0 folds to mono and 2 doubles the side.
 */
#include "fx/StereoWidth.h"

#include <algorithm>
#include <cmath>

namespace tw::dsp
{
void processWidth (float* left, float* right, int numSamples, const EqSettings& settings) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr || right == left)
        return;
    const float w = settings.width;
    if (std::abs (w - 1.0f) <= 0.001f)
        return;
    const float wc = std::clamp (w, 0.0f, 2.0f);
    for (int n = 0; n < numSamples; ++n)
    {
        const float midValue = (left[n] + right[n]) * 0.5f;
        const float side = (left[n] - right[n]) * 0.5f * wc;
        left[n] = midValue + side;
        right[n] = midValue - side;
    }
}
} // namespace tw::dsp
