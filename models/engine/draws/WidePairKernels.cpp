#include "models/engine/draws/WidePairKernels.h"

#include "models/engine/CpuDispatch.h"
#include "models/engine/draws/PackOrders.h"
#include "models/engine/draws/UniformBelow.h"
#include "models/engine/draws/WideMultiply.h"
#include "models/engine/draws/WidePairsAvx512.h"

#include <array>

namespace DrawKernels {

namespace {

std::uint64_t Pairs(const TDrawRanges& Ranges)
{
    return Ranges.ArrivalValues * Ranges.ServiceValues;
}

// The words a draw takes on average with the rule, for Words possible words of which Rejected (the
// threshold) are turned away: Words over the accepted ones.
double WordsPerDraw(double Words, double Rejected)
{
    return Words / (Words - Rejected);
}

#if defined(BANKQUEUE_AVX2)

// Where the accepted lanes of four 64-bit lanes go, their values in the low halves.
constexpr std::array<std::uint64_t, 16> WidePackOrders = PackOrders<4, 2>();

__attribute__((target("avx2,popcnt"))) std::size_t WidePairsBelowAvx2(const std::uint64_t* Words, std::size_t WordCount,
                                                                      std::uint32_t A, std::uint32_t S,
                                                                      std::uint64_t Reject, std::uint32_t* Arrivals,
                                                                      std::uint32_t* ServiceIndices)
{
    const __m256i First = _mm256_set1_epi64x(A);
    const __m256i Second = _mm256_set1_epi64x(S);
    const __m256i SignBit = _mm256_set1_epi64x(static_cast<long long>(std::uint64_t {1} << 63));
    const __m256i Threshold = _mm256_xor_si256(_mm256_set1_epi64x(static_cast<long long>(Reject)), SignBit);
    std::size_t Written = 0;
    for (std::size_t Word = 0; Word < WordCount; Word += 4) {
        const __m256i X = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Words + Word));
        const __m256i Lo = _mm256_mul_epu32(X, First);
        const __m256i T
            = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(X, 32), First), _mm256_srli_epi64(Lo, 32));
        const __m256i Lo2 = _mm256_mul_epu32(Lo, Second);
        const __m256i T2 = _mm256_add_epi64(_mm256_mul_epu32(T, Second), _mm256_srli_epi64(Lo2, 32));
        const __m256i Residual = _mm256_blend_epi32(Lo2, _mm256_slli_epi64(T2, 32), 0xAA);
        // Rejected where Reject > Residual, unsigned: both with the sign bit flipped, signed.
        const __m256i Rejected = _mm256_cmpgt_epi64(Threshold, _mm256_xor_si256(Residual, SignBit));
        const unsigned Accepted = ~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(Rejected))) & 0xFu;
        const __m256i Order = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(WidePackOrders[Accepted])));
        // The digits are the high halves of T and T2: shifted down into the low halves, then packed.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Arrivals + Written),
                         _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_srli_epi64(T, 32), Order)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ServiceIndices + Written),
                         _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_srli_epi64(T2, 32), Order)));
        Written += static_cast<std::size_t>(__builtin_popcount(Accepted));
    }
    return Written;
}

#if defined(BANKQUEUE_AVX512)

// Eight words to a register (WidePairsOfEight).
template <bool RejectsRarely>
WIDE_PAIRS_TARGET std::size_t WidePairsBelowAvx512(const std::uint64_t* Words, std::size_t WordCount, std::uint32_t A,
                                                   std::uint32_t S, std::uint64_t Reject, std::uint32_t* Arrivals,
                                                   std::uint32_t* ServiceIndices)
{
    const TWidePairLanes Lanes = WidePairLanes(A, S, Reject);
    std::size_t Written = 0;
    for (std::size_t Word = 0; Word < WordCount; Word += 8) {
        Written += WidePairsOfEight<RejectsRarely>(Lanes, Words + Word, Arrivals + Written, ServiceIndices + Written);
    }
    return Written;
}

#endif

#endif

} // namespace

bool DrawsWidePairs(const TDrawRanges& Ranges)
{
    if (Ranges.ArrivalBound <= 1 || Ranges.ServiceBound <= 1 || Pairs(Ranges) < (std::uint64_t {1} << 32)) {
        return false;
    }
    constexpr double HalfWords = 4294967296.0;
    constexpr double Words = 18446744073709551616.0;
    const double Streams = 0.5
        * (WordsPerDraw(HalfWords, RejectThreshold(Ranges.ArrivalBound))
           + WordsPerDraw(HalfWords, RejectThreshold(Ranges.ServiceBound)));
    // A word costs more as a wide pair where the pairs of a register must be packed, past the words
    // turned away: with AVX-512, 0.51 to 0.60 ns with the generator's share, against 0.41 for a wide
    // word hardly ever turned away and 0.45 for a word of two 32-bit draws. Packed words are weighed
    // by that.
    const std::uint64_t Reject = WidePairReject(Ranges);
    const double WordCost = WidePairsRejectRarely(Reject) ? 1.0 : 1.25;
    return WordsPerDraw(Words, static_cast<double>(Reject)) * WordCost <= Streams;
}

std::uint64_t WidePairReject(const TDrawRanges& Ranges)
{
    return RejectThreshold(Pairs(Ranges));
}

std::size_t WidePairsBelowPortable(const std::uint64_t* Words, std::size_t WordCount, const TDrawRanges& Ranges,
                                   std::uint32_t* Arrivals, std::uint32_t* ServiceIndices)
{
    const std::uint64_t Reject = WidePairReject(Ranges);
    std::size_t Written = 0;
    for (std::size_t Word = 0; Word < WordCount; ++Word) {
        std::uint64_t FirstLow;
        const std::uint64_t First = MulWide(Words[Word], Ranges.ArrivalValues, FirstLow);
        std::uint64_t Residual;
        const std::uint64_t Second = MulWide(FirstLow, Ranges.ServiceValues, Residual);
        if (Residual >= Reject) {
            Arrivals[Written] = static_cast<std::uint32_t>(First);
            ServiceIndices[Written] = static_cast<std::uint32_t>(Second);
            ++Written;
        }
    }
    return Written;
}

std::size_t WidePairsBelow(const std::uint64_t* Words, std::size_t WordCount, const TDrawRanges& Ranges,
                           std::uint32_t* Arrivals, std::uint32_t* ServiceIndices)
{
#if defined(BANKQUEUE_AVX2)
    const auto A = static_cast<std::uint32_t>(Ranges.ArrivalValues);
    const auto S = static_cast<std::uint32_t>(Ranges.ServiceValues);
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        const std::uint64_t Reject = WidePairReject(Ranges);
        return WidePairsRejectRarely(Reject)
            ? WidePairsBelowAvx512<true>(Words, WordCount, A, S, Reject, Arrivals, ServiceIndices)
            : WidePairsBelowAvx512<false>(Words, WordCount, A, S, Reject, Arrivals, ServiceIndices);
    }
#endif
    if (ProcessorHasAvx2()) {
        return WidePairsBelowAvx2(Words, WordCount, A, S, WidePairReject(Ranges), Arrivals, ServiceIndices);
    }
#endif
    return WidePairsBelowPortable(Words, WordCount, Ranges, Arrivals, ServiceIndices);
}

} // namespace DrawKernels
