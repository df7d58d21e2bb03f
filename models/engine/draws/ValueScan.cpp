/*
 * Tells whether a value occurs in a block of 32-bit values, comparing a register of them at a time
 * where it can. ContainsValue picks the version; the vector ones leave the values that fill no
 * whole register to the portable loop, so all give the same answer, false for an empty block.
 */
#include "models/engine/draws/ValueScan.h"

#include "models/engine/CpuDispatch.h"

bool ContainsValuePortable(const std::uint32_t* Values, std::size_t Count, std::uint32_t Value)
{
    // No branch per value: the block is looked through whole.
    std::uint32_t Found = 0;
    for (std::size_t Index = 0; Index < Count; ++Index) {
        Found |= Values[Index] == Value ? 1u : 0u;
    }
    return Found != 0;
}

#if defined(BANKQUEUE_AVX2)

namespace {

__attribute__((target("avx2"))) bool ContainsValueAvx2(const std::uint32_t* Values, std::size_t Count,
                                                       std::uint32_t Value)
{
    const __m256i Wanted = _mm256_set1_epi32(static_cast<int>(Value));
    __m256i Found = _mm256_setzero_si256();
    std::size_t Index = 0;
    for (; Index + 8 <= Count; Index += 8) {
        const __m256i Eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Values + Index));
        // A matching lane becomes all ones and stays so through the OR, so one test after the loop
        // covers every register.
        Found = _mm256_or_si256(Found, _mm256_cmpeq_epi32(Eight, Wanted));
    }
    // For Count 20 the loop covers 16 values and the portable scan the last 4.
    return !_mm256_testz_si256(Found, Found) || ContainsValuePortable(Values + Index, Count - Index, Value);
}

#if defined(BANKQUEUE_AVX512)

__attribute__((target("avx512f"))) bool ContainsValueAvx512(const std::uint32_t* Values, std::size_t Count,
                                                            std::uint32_t Value)
{
    const __m512i Wanted = _mm512_set1_epi32(static_cast<int>(Value));
    __mmask16 Found = 0;
    std::size_t Index = 0;
    for (; Index + 16 <= Count; Index += 16) {
        // Each comparison gives one bit a lane, gathered in Found across the registers.
        Found |= _mm512_cmpeq_epi32_mask(_mm512_loadu_si512(Values + Index), Wanted);
    }
    return Found != 0 || ContainsValuePortable(Values + Index, Count - Index, Value);
}

#endif

} // namespace

#endif

bool ContainsValue(const std::uint32_t* Values, std::size_t Count, std::uint32_t Value)
{
#if defined(BANKQUEUE_AVX512)
    // Asked before AVX2, since a processor with both would otherwise get the narrower scan.
    if (ProcessorHasAvx512()) {
        return ContainsValueAvx512(Values, Count, Value);
    }
#endif
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        return ContainsValueAvx2(Values, Count, Value);
    }
#endif
    return ContainsValuePortable(Values, Count, Value);
}
