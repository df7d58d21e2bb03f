// One register of the wide pairs with AVX-512 (WidePairKernels.h): eight words, each accepted word's two
// digits stored in order. Inline, so that the computed form's chain can draw the next block a register
// at a time in its own loop (WidePairsAhead.h), as the batch kernel in WidePairKernels.cpp draws whole
// batches.
#pragma once

#include "models/engine/CpuDispatch.h"
#include "models/engine/draws/PackOrders.h"
#include "models/engine/draws/WidePairKernels.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(BANKQUEUE_AVX512)

#define WIDE_PAIRS_TARGET __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,popcnt")))

namespace DrawKernels {

// Where the accepted lanes of eight 32-bit lanes go.
inline constexpr std::array<std::uint64_t, 256> NarrowPackOrders = PackOrders<8, 1>();

// What the register kernel needs of a run: A and S, the arrival and service values, and Reject, the
// wide pairs' threshold (WidePairReject), each in every lane.
struct TWidePairLanes
{
    __m512i First;
    __m512i Second;
    __m512i Threshold;
};

WIDE_PAIRS_TARGET inline TWidePairLanes WidePairLanes(std::uint32_t A, std::uint32_t S, std::uint64_t Reject)
{
    return {_mm512_set1_epi64(A), _mm512_set1_epi64(S), _mm512_set1_epi64(static_cast<long long>(Reject))};
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the undefined source of its AVX-512 intrinsics for an uninitialised value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

// The pairs of Words[0 to 7]: the accepted ones' arrivals into Arrivals and service draws into
// ServiceIndices, each with room for eight. Returns how many. Where the bounds reject hardly a word
// (RejectsRarely), as where only one of them lies just above 2^31, a register whose words are all
// accepted is stored without the packing; where they reject many, that branch would go either way.
template <bool RejectsRarely>
WIDE_PAIRS_TARGET inline std::size_t WidePairsOfEight(const TWidePairLanes& Lanes, const std::uint64_t* Words,
                                                      std::uint32_t* Arrivals, std::uint32_t* ServiceIndices)
{
    const __m512i X = _mm512_loadu_si512(Words);
    const __m512i Lo = _mm512_mul_epu32(X, Lanes.First);
    const __m512i T
        = _mm512_add_epi64(_mm512_mul_epu32(_mm512_srli_epi64(X, 32), Lanes.First), _mm512_srli_epi64(Lo, 32));
    const __m512i Lo2 = _mm512_mul_epu32(Lo, Lanes.Second);
    const __m512i T2 = _mm512_add_epi64(_mm512_mul_epu32(T, Lanes.Second), _mm512_srli_epi64(Lo2, 32));
    const __m512i Residual = _mm512_mask_blend_epi32(0xAAAA, Lo2, _mm512_slli_epi64(T2, 32));
    const __mmask8 Accepted = _mm512_cmpge_epu64_mask(Residual, Lanes.Threshold);
    if (RejectsRarely && Accepted == 0xFF) [[likely]] {
        // The high halves of T and then of T2, in one register by one permutation.
        const __m512i Digits = _mm512_permutex2var_epi32(
            T, _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31), T2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Arrivals), _mm512_castsi512_si256(Digits));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ServiceIndices), _mm512_extracti64x4_epi64(Digits, 1));
        return 8;
    }
    // The digits, the high halves of T and T2, gathered into eight 32-bit lanes each and packed by a
    // permutation from a table: on this processor a compress of 64-bit lanes and a narrowing cost more.
    const __m512i HighHalves = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 1, 3, 5, 7, 9, 11, 13, 15);
    const __m256i Order = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(NarrowPackOrders[Accepted])));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(Arrivals),
        _mm256_permutevar8x32_epi32(_mm512_castsi512_si256(_mm512_permutexvar_epi32(HighHalves, T)), Order));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(ServiceIndices),
        _mm256_permutevar8x32_epi32(_mm512_castsi512_si256(_mm512_permutexvar_epi32(HighHalves, T2)), Order));
    return static_cast<std::size_t>(__builtin_popcount(Accepted));
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace DrawKernels

#endif
