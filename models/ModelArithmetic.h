// The arithmetic the queue model is defined in, which its definition and its engine share: 32-bit
// two's-complement wrapping, and the 64-bit significand of every quotient and product.
#pragma once

#include <cstdint>
#include <limits>

// The model's quotients and products carry a 64-bit significand before they are stored as doubles; on
// x86-64 that is long double. Where long double is something else the digits would differ, so such a
// target must not build rather than compute other shares.
static_assert(std::numeric_limits<long double>::digits == 64, "the queue model needs an 80-bit long double");

// 32-bit two's-complement wrapping, by way of the unsigned type, where the sum wraps by definition.
inline std::int32_t Wrap(std::uint32_t Value)
{
    return static_cast<std::int32_t>(Value);
}
inline std::uint32_t Bits(std::int32_t Value)
{
    return static_cast<std::uint32_t>(Value);
}
