#pragma once

#include "fx/HalfbandFilter.h"
#include "fx/SimdTypes.h"

namespace tw::dsp
{
/** Up to four HalfbandFilters run side by side, one per lane, so that four
    independent filters share one chain of instructions instead of each waiting
    on its own. Load the filters in, run a stretch of samples, store them back:
    the filters then hold the same state as if each had run alone. Lives on the
    stack of a block loop so its state stays in registers. */
struct HalfbandLanes
{
    static constexpr int maxLanes = 4;

    Float4 c1[8], x1[8], y1[8];
    Float4 c2[6], x2[6], y2[6];

    /** `count` filters (1..4) into lanes 0..count-1; unused lanes run on zeros. */
    void load (HalfbandFilter* const* filters, int count) noexcept
    {
        for (int i = 0; i < 8; ++i)
        {
            c1[i] = x1[i] = y1[i] = Float4{};
            for (int lane = 0; lane < count; ++lane)
            {
                c1[i][lane] = filters[lane]->c1[i];
                x1[i][lane] = filters[lane]->x1[i];
                y1[i][lane] = filters[lane]->y1[i];
            }
        }
        for (int i = 0; i < 6; ++i)
        {
            c2[i] = x2[i] = y2[i] = Float4{};
            for (int lane = 0; lane < count; ++lane)
            {
                c2[i][lane] = filters[lane]->c2[i];
                x2[i][lane] = filters[lane]->x2[i];
                y2[i][lane] = filters[lane]->y2[i];
            }
        }
    }

    void store (HalfbandFilter* const* filters, int count) const noexcept
    {
        for (int lane = 0; lane < count; ++lane)
        {
            for (int i = 0; i < 8; ++i)
            {
                filters[lane]->x1[i] = x1[i][lane];
                filters[lane]->y1[i] = y1[i][lane];
            }
            for (int i = 0; i < 6; ++i)
            {
                filters[lane]->x2[i] = x2[i][lane];
                filters[lane]->y2[i] = y2[i][lane];
            }
        }
    }

    /** HalfbandFilter::upsample in every lane. */
    void upsample (Float4 x, Float4 out[4]) noexcept
    {
        const Float4 e = branch<8, 0> (x, c1, x1, y1);
        const Float4 o = branch<8, 1> (x, c1, x1, y1);
        out[0] = branch<6, 0> (e, c2, x2, y2);
        out[1] = branch<6, 1> (e, c2, x2, y2);
        out[2] = branch<6, 0> (o, c2, x2, y2);
        out[3] = branch<6, 1> (o, c2, x2, y2);
    }

    /** HalfbandFilter::downsample in every lane. */
    Float4 downsample (const Float4 in[4]) noexcept
    {
        const Float4 half = { 0.5f, 0.5f, 0.5f, 0.5f };
        const Float4 a = (branch<6, 0> (in[1], c2, x2, y2) + branch<6, 1> (in[0], c2, x2, y2)) * half;
        const Float4 b = (branch<6, 0> (in[3], c2, x2, y2) + branch<6, 1> (in[2], c2, x2, y2)) * half;
        return (branch<8, 0> (b, c1, x1, y1) + branch<8, 1> (a, c1, x1, y1)) * half;
    }

private:
    // The same first-order allpass chain as the scalar filter: r = (s - y) c + x.
    template <int Sections, int First> static Float4 branch (Float4 s, const Float4* c, Float4* x, Float4* y) noexcept
    {
        for (int i = First; i < Sections; i += 2)
        {
            const Float4 r = (s - y[i]) * c[i] + x[i];
            x[i] = s;
            y[i] = r;
            s = r;
        }
        return s;
    }
};
} // namespace tw::dsp
