// The full product of two unsigned words, as a high and a low word: what multiply-and-reject draws
// and the queue model's paired draws are built on.
#pragma once

#include <cstdint>

// Returns the high word of X * N and stores the low word in Low.
inline std::uint8_t MulWide(std::uint8_t X, std::uint8_t N, std::uint8_t& Low)
{
    const unsigned Product = static_cast<unsigned>(X) * N;
    Low = static_cast<std::uint8_t>(Product);
    return static_cast<std::uint8_t>(Product >> 8);
}

inline std::uint32_t MulWide(std::uint32_t X, std::uint32_t N, std::uint32_t& Low)
{
    const std::uint64_t Product = static_cast<std::uint64_t>(X) * N;
    Low = static_cast<std::uint32_t>(Product);
    return static_cast<std::uint32_t>(Product >> 32);
}

inline std::uint64_t MulWide(std::uint64_t X, std::uint64_t N, std::uint64_t& Low)
{
#if defined(__SIZEOF_INT128__)
    __extension__ using TUint128 = unsigned __int128;
    const TUint128 Product = static_cast<TUint128>(X) * N;
    Low = static_cast<std::uint64_t>(Product);
    return static_cast<std::uint64_t>(Product >> 64);
#else
    // Schoolbook on 32-bit halves; no partial sum below overflows 64 bits.
    const std::uint64_t XLow = X & 0xFFFFFFFFu, XHigh = X >> 32;
    const std::uint64_t NLow = N & 0xFFFFFFFFu, NHigh = N >> 32;
    const std::uint64_t LowLow = XLow * NLow, LowHigh = XLow * NHigh;
    const std::uint64_t HighLow = XHigh * NLow, HighHigh = XHigh * NHigh;
    const std::uint64_t Middle = (LowLow >> 32) + (HighLow & 0xFFFFFFFFu) + (LowHigh & 0xFFFFFFFFu);
    Low = (Middle << 32) | (LowLow & 0xFFFFFFFFu);
    return HighHigh + (HighLow >> 32) + (LowHigh >> 32) + (Middle >> 32);
#endif
}
