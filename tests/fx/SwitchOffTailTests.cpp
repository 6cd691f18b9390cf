// A switched-off reverb or delay passes its input unchanged, and when it is
// switched on again it plays nothing of the old tail, however short or long it
// was off: at 192 kHz with 64-frame blocks the lines are cleared over several
// idle blocks, so switching back on part-way through must still be silent.

#include "fx/EchoDelay.h"
#include "fx/FdnReverb.h"
#include "fx/FxTestSignals.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace fxtest;

namespace
{
constexpr double rate = 192000.0;
constexpr int blockSize = 64;

/** One effect driven block by block: on (with its heavy settings) or off. */
struct Unit
{
    std::function<void (float*, float*, int, bool)> process;
    std::function<bool()> linesAreClear;
    double ringSeconds;   // input time that fills the lines
    double listenSeconds; // silence after switching on that would replay any stale sample
};

Unit makeReverbUnit()
{
    auto reverb = std::make_shared<FdnReverb>();
    reverb->prepare (rate);
    ReverbSettings on;
    on.type = 2;
    on.size = 1.0f;
    on.decay = 8.0f;
    on.mix = 0.5f;
    on.predelay = 250.0f;
    on.mod = 0.5f;
    auto off = on;
    off.mix = 0.0f;
    return { [reverb, on, off] (float* l, float* r, int n, bool isOn) { reverb->process (l, r, n, isOn ? on : off); },
             [reverb]
             {
                 for (const auto& line : reverb->lines)
                     for (float v : line.buffer)
                         if (v != 0.0f)
                             return false;
                 return true;
             },
             0.5, 0.5 };
}

Unit makeDelayUnit()
{
    auto delay = std::make_shared<EchoDelay>();
    delay->prepare (rate);
    DelaySettings on;
    on.sync = false;
    on.timeMs = 2000.0f;
    on.feedback = 0.8f;
    on.mix = 0.5f;
    on.wow = 0.5f;
    auto off = on;
    off.mix = 0.0f;
    return { [delay, on, off] (float* l, float* r, int n, bool isOn)
             { delay->process (l, r, n, isOn ? on : off, 120.0); },
             [delay]
             {
                 for (const auto* line : { &delay->lineLeft, &delay->lineRight })
                     for (float v : *line)
                         if (v != 0.0f)
                             return false;
                 return true;
             },
             2.1, 2.1 };
}
} // namespace

TEST (SwitchedOffTail, PassesInputAndNeverReplaysTheOldTail)
{
    const int offBlockCounts[] = { 1, 3, 40, 3000 }; // 3000 blocks: long after the clear has finished
    for (int which = 0; which < 2; ++which)
        for (int offBlocks : offBlockCounts)
        {
            const Unit unit = which == 0 ? makeReverbUnit() : makeDelayUnit();
            const char* name = which == 0 ? "reverb" : "delay";

            // Ring: fill the lines with a loud tail.
            const int ringBlocks = (int)(unit.ringSeconds * rate) / blockSize;
            auto l = noise ((size_t)blockSize, 0.8f, 11u), r = noise ((size_t)blockSize, 0.8f, 12u);
            for (int b = 0; b < ringBlocks; ++b)
            {
                auto bl = l, br = r;
                unit.process (bl.data(), br.data(), blockSize, true);
            }

            // Off: every block passes unchanged.
            for (int b = 0; b < offBlocks; ++b)
            {
                auto bl = noise ((size_t)blockSize, 0.5f, 100u + (unsigned)b), br = bl;
                const auto in = bl;
                unit.process (bl.data(), br.data(), blockSize, false);
                ASSERT_EQ (bl, in) << name << " off block " << b;
                ASSERT_EQ (br, in) << name << " off block " << b;
            }
            if (offBlocks >= 3000)
            {
                EXPECT_TRUE (unit.linesAreClear()) << name << ": idle blocks finish the clear";
            }

            // On again with silence: every sample exactly 0.
            const int listenBlocks = (int)(unit.listenSeconds * rate) / blockSize;
            std::vector<float> sl ((size_t)blockSize), sr ((size_t)blockSize);
            for (int b = 0; b < listenBlocks; ++b)
            {
                std::fill (sl.begin(), sl.end(), 0.0f);
                std::fill (sr.begin(), sr.end(), 0.0f);
                unit.process (sl.data(), sr.data(), blockSize, true);
                ASSERT_EQ (peak (sl, 0, sl.size()), 0.0)
                    << name << " after " << offBlocks << " off blocks, block " << b;
                ASSERT_EQ (peak (sr, 0, sr.size()), 0.0)
                    << name << " after " << offBlocks << " off blocks, block " << b;
            }
        }
}
