// The audio path reads the pump through a PumpCurve that keeps the beat span
// of the last sixteenth; whatever order the positions come in, every gain must
// be the bits pumpGain gives for the same position.

#include "pattern/PumpGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

TEST (PumpCurve, KeptSpansNeverChangeAGain)
{
    // Runs forward within and across sixteenths and the cycle's end, jumps
    // back into an earlier sixteenth, negative and broken positions.
    std::vector<double> positions;
    for (int i = 0; i < 600; ++i)
        positions.push_back (29.0 + i * 0.013);
    for (double p : { 5.5, 5.9, 4.1, 12.0, 11.999, -0.5, -33.25, 64.0, 1.0e9 + 0.5 })
        positions.push_back (p);
    positions.push_back (std::numeric_limits<double>::quiet_NaN());
    positions.push_back (3.0);

    for (std::uint32_t mask : { 0u, 0x1u, 0x11u, 0x80000001u, 0xffffffffu })
        for (float depth : { 0.3f, 1.0f, 2.0f, 0.0f })
        {
            tw::dsp::PumpCurve curve (mask, depth);
            for (double p : positions)
            {
                const float kept = curve.gainAt (p);
                const float fresh = tw::dsp::pumpGain (p, mask, depth);
                EXPECT_EQ (kept, fresh) << "position " << p << " mask " << mask << " depth " << depth;
            }
        }
}
