#pragma once

// Small vector types (GCC/Clang vector extensions) for the effect blocks' hot
// loops. Element-wise operations on them do per lane exactly what the same
// scalar operation does, so code that runs independent channels or filters in
// the lanes gives bit-identical results to running them one by one.

namespace tw::dsp
{
typedef float Float4 __attribute__ ((vector_size (16)));
typedef int Int4 __attribute__ ((vector_size (16)));
typedef double Double2 __attribute__ ((vector_size (16)));
typedef long long Int2 __attribute__ ((vector_size (16)));

/** Per lane: `mask` lanes all ones take `a`, all zeros take `b` (the result of
    a vector comparison is such a mask). */
inline Float4 select (Int4 mask, Float4 a, Float4 b) noexcept
{
    return (Float4)((mask & (Int4)a) | (~mask & (Int4)b));
}

/** Per lane |x| (clears the sign bit, as std::abs does). */
inline Double2 absolute (Double2 x) noexcept
{
    const Int2 magnitudeBits = { 0x7fffffffffffffffLL, 0x7fffffffffffffffLL };
    return (Double2)((Int2)x & magnitudeBits);
}

inline Double2 select (Int2 mask, Double2 a, Double2 b) noexcept
{
    return (Double2)((mask & (Int2)a) | (~mask & (Int2)b));
}
} // namespace tw::dsp
