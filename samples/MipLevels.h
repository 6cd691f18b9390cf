#pragma once

#include <array>
#include <vector>

// Mip levels: successively halved, low-passed copies of a sample. A voice that
// plays a sample far above its pitch reads the level whose band still fits
// under the new Nyquist frequency, so one fixed set of sinc cut-offs suffices
// for any upward ratio.

namespace tw::core
{
inline constexpr int numMipLevels = 6;

using MipLevelSet = std::array<std::vector<float>, numMipLevels>;

/** Fills levels[0] (half as long as the sample) .. levels[5] (a 64th). A level
    is made only while the previous one halves to more than 3 frames; from the
    first level that would be shorter on, every level is empty. Allocates:
    message or worker thread only. */
void buildMipLevels (MipLevelSet& levels, const float* data, int frames);
} // namespace tw::core
