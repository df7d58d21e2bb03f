#include "models/engine/served/ServedSteps.h"

#include "models/ModelArithmetic.h"
#include "models/engine/CpuDispatch.h"
#include "models/engine/ServiceTime.h"
#include "models/engine/served/RoundedQuotient.h"

#include <algorithm>

void ServedStepsPortable(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                         const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        const std::int32_t ServiceTime = ServiceTimeOf(MinServiceTime, ServiceIndices[Minute]);
        Steps[Minute] = Arrivals[Minute] - static_cast<std::uint32_t>(RoundedQuotient(DeskCount, ServiceTime));
    }
}

#if defined(BANKQUEUE_AVX2)

namespace {

// Served as the correctly rounded double quotient (vdivpd) rounded to the nearest integer, ties to
// even (vroundpd), then converted.
//
// Why that is RoundedQuotient's integer: let x = DeskCount / ServiceTime, |x| <= 2^31. If x is a
// half-integer it has at most 33 significant bits, so the double quotient is x itself and both
// roundings break the same tie to the even side. Otherwise x - (2k + 1) / 2 = (2 DeskCount - (2k + 1)
// ServiceTime) / (2 ServiceTime) for every integer k: a nonzero integer over 2 |ServiceTime|, so x is
// at least 1 / (2 |ServiceTime|) from every half-integer. The double quotient is within |x| * 2^-53
// <= 2^31 * 2^-53 / |ServiceTime| = 2^-22 / |ServiceTime| of x, less than that distance, so no
// half-integer lies between the two and they round to the same integer.
// The conversion: every rounded value lies in [-2^31, 2^31] and is exact in 32 bits but for 2^31
// (only -2^31 / -1), for which vcvttpd2dq gives its "indefinite" 0x80000000, which is exactly the low 32
// bits of 2^31 that the model keeps.
__attribute__((target("avx2"))) void ServedStepsAvx2(std::int32_t DeskCount, std::int32_t MinServiceTime,
                                                     const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices,
                                                     std::size_t Count, std::uint32_t* Steps)
{
    const __m256d Desks = _mm256_set1_pd(DeskCount);
    const __m128i Min = _mm_set1_epi32(MinServiceTime);
    std::size_t Minute = 0;
    for (; Minute + 4 <= Count; Minute += 4) {
        const __m128i ServiceTime
            = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ServiceIndices + Minute)), Min);
        const __m256d Quotient = _mm256_div_pd(Desks, _mm256_cvtepi32_pd(ServiceTime));
        const __m128i Served
            = _mm256_cvttpd_epi32(_mm256_round_pd(Quotient, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
        const __m128i Arrived = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Arrivals + Minute));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Steps + Minute), _mm_sub_epi32(Arrived, Served));
    }
    ServedStepsPortable(DeskCount, MinServiceTime, Arrivals + Minute, ServiceIndices + Minute, Count - Minute,
                        Steps + Minute);
}

} // namespace

#endif

TServingDraws::TServingDraws(std::int32_t DeskCount, std::int32_t MinServiceTime)
{
    const std::uint64_t Desks = DeskCount < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(DeskCount))
                                              : static_cast<std::uint64_t>(DeskCount);
    const std::uint64_t Twice = 2 * Desks;
    Offset = Bits(MinServiceTime) + static_cast<std::uint32_t>(Twice - 1);
    Span = Twice == 0 ? 1 : std::min<std::uint64_t>(2 * Twice - 1, std::uint64_t {1} << 32);
}

void ServedStepsWhereFewPortable(std::int32_t DeskCount, std::int32_t MinServiceTime, const TServingDraws& Serving,
                                 const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                                 std::uint32_t* Steps)
{
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        std::uint32_t Served = 0;
        if (Serving.Serves(ServiceIndices[Minute])) {
            Served = static_cast<std::uint32_t>(
                RoundedQuotient(DeskCount, ServiceTimeOf(MinServiceTime, ServiceIndices[Minute])));
        }
        Steps[Minute] = Arrivals[Minute] - Served;
    }
}

#if defined(BANKQUEUE_AVX2)

namespace {

// The minutes of Found (bit K for minute First + K), whose draws serve someone, one at a time.
void ServeFound(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* ServiceIndices,
                std::size_t First, unsigned Found, std::uint32_t* Steps)
{
    for (; Found != 0; Found &= Found - 1) {
        const std::size_t Minute = First + static_cast<std::size_t>(__builtin_ctz(Found));
        Steps[Minute] -= static_cast<std::uint32_t>(
            RoundedQuotient(DeskCount, ServiceTimeOf(MinServiceTime, ServiceIndices[Minute])));
    }
}

// Eight minutes at a time: the arrivals stored as the steps, and the minutes whose draw serves found
// by an unsigned comparison (x < Span as min(x, Span - 1) == x; Span < 2^32 wherever few serve, and
// the portable code takes the other runs).
__attribute__((target("avx2"))) void ServedStepsWhereFewAvx2(std::int32_t DeskCount, std::int32_t MinServiceTime,
                                                             const TServingDraws& Serving,
                                                             const std::uint32_t* Arrivals,
                                                             const std::uint32_t* ServiceIndices, std::size_t Count,
                                                             std::uint32_t* Steps)
{
    const __m256i Offset = _mm256_set1_epi32(static_cast<int>(Serving.Offset));
    const __m256i Last = _mm256_set1_epi32(static_cast<int>(Serving.Span - 1));
    std::size_t Minute = 0;
    for (; Minute + 8 <= Count; Minute += 8) {
        const __m256i Shifted
            = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ServiceIndices + Minute)), Offset);
        const __m256i Serves = _mm256_cmpeq_epi32(_mm256_min_epu32(Shifted, Last), Shifted);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Steps + Minute),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Arrivals + Minute)));
        const auto Found = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(Serves)));
        if (Found != 0) [[unlikely]] {
            ServeFound(DeskCount, MinServiceTime, ServiceIndices, Minute, Found, Steps);
        }
    }
    ServedStepsWhereFewPortable(DeskCount, MinServiceTime, Serving, Arrivals + Minute, ServiceIndices + Minute,
                                Count - Minute, Steps + Minute);
}

#if defined(BANKQUEUE_AVX512)

#define SERVED_AVX512_TARGET __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq")))

// Served for sixteen minutes at once without the double division, whose throughput bounds the AVX2
// version: a single-precision quotient rounded to an integer K, then RoundedQuotient's exact
// correction of K in 64-bit lanes. Only for service times of magnitude at least 2^11; the caller
// takes the double division for the others.
//
// Why K is close enough: with x = DeskCount / ServiceTime, |x| <= 2^31 / 2^11 = 2^20. The two
// conversions to single precision and the division each round with a relative error of at most
// 2^-24, so the quotient is within |x| * (3 * 2^-24 + 2^-46) < 0.19 of x, and any integer K nearest
// to it is within 0.69 of x. So the remainder DeskCount - K * ServiceTime is exact in 64 bits and,
// as in RoundedQuotient, comparing twice it (with the sign of ServiceTime) with |ServiceTime| moves K
// to the rounding of x, ties to the even integer.
SERVED_AVX512_TARGET inline __m512i CorrectedHalf(__m256i Desks, __m256i ServiceTimes, __m256i Candidates)
{
    const __mmask8 All = 0xFF;
    const __m512i Times = _mm512_maskz_cvtepi32_epi64(All, ServiceTimes);
    const __m512i K = _mm512_maskz_cvtepi32_epi64(All, Candidates);
    const __m512i Remainder
        = _mm512_sub_epi64(_mm512_maskz_cvtepi32_epi64(All, Desks), _mm512_maskz_mul_epi32(All, K, Times));
    const __m512i Sign = _mm512_maskz_srai_epi64(All, Times, 63);
    const __m512i Magnitude = _mm512_maskz_abs_epi64(All, Times);
    const __m512i F = _mm512_sub_epi64(_mm512_xor_si512(Remainder, Sign), Sign);
    const __m512i TwiceF = _mm512_add_epi64(F, F);
    const __m512i NegativeMagnitude = _mm512_sub_epi64(_mm512_setzero_si512(), Magnitude);
    const __mmask8 Odd = _mm512_test_epi64_mask(K, _mm512_set1_epi64(1));
    const __mmask8 Up = _kor_mask8(_mm512_cmpgt_epi64_mask(TwiceF, Magnitude),
                                   _kand_mask8(_mm512_cmpeq_epi64_mask(TwiceF, Magnitude), Odd));
    const __mmask8 Down = _kor_mask8(_mm512_cmplt_epi64_mask(TwiceF, NegativeMagnitude),
                                     _kand_mask8(_mm512_cmpeq_epi64_mask(TwiceF, NegativeMagnitude), Odd));
    const __m512i One = _mm512_set1_epi64(1);
    const __m512i Raised = _mm512_mask_add_epi64(K, Up, K, One);
    return _mm512_mask_sub_epi64(Raised, Down, Raised, One);
}

// The steps of eight minutes with service times Times (all of magnitude 2^11 or more) into Out.
SERVED_AVX512_TARGET inline void LargeTimeSteps(__m256 DesksSingle, __m256i Desks, __m256i Times,
                                                const std::uint32_t* Arrived, std::uint32_t* Out)
{
    const __m256i Candidates = _mm256_cvtps_epi32(_mm256_div_ps(DesksSingle, _mm256_cvtepi32_ps(Times)));
    const __m256i Served = _mm512_maskz_cvtepi64_epi32(0xFF, CorrectedHalf(Desks, Times, Candidates));
    const __m256i Arrivals = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Arrived));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out), _mm256_sub_epi32(Arrivals, Served));
}

SERVED_AVX512_TARGET void ServedStepsAvx512(std::int32_t DeskCount, std::int32_t MinServiceTime,
                                            const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices,
                                            std::size_t Count, std::uint32_t* Steps)
{
    const __m256i Min = _mm256_set1_epi32(MinServiceTime);
    const __m256 DesksSingle = _mm256_set1_ps(static_cast<float>(DeskCount));
    const __m256i Desks = _mm256_set1_epi32(DeskCount);
    const __m256i Smallest = _mm256_set1_epi32(1 << 11);
    std::size_t Minute = 0;
    for (; Minute + 16 <= Count; Minute += 16) {
        const __m256i LowTimes
            = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ServiceIndices + Minute)), Min);
        const __m256i HighTimes
            = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ServiceIndices + Minute + 8)), Min);
        // |ServiceTime| >= 2^11, read unsigned so that -2^31 counts as large.
        const __mmask8 Large = _kand_mask8(_mm256_cmpge_epu32_mask(_mm256_abs_epi32(LowTimes), Smallest),
                                           _mm256_cmpge_epu32_mask(_mm256_abs_epi32(HighTimes), Smallest));
        if (!_kortestc_mask8_u8(Large, Large)) [[unlikely]] {
            ServedStepsAvx2(DeskCount, MinServiceTime, Arrivals + Minute, ServiceIndices + Minute, 16, Steps + Minute);
            continue;
        }
        LargeTimeSteps(DesksSingle, Desks, LowTimes, Arrivals + Minute, Steps + Minute);
        LargeTimeSteps(DesksSingle, Desks, HighTimes, Arrivals + Minute + 8, Steps + Minute + 8);
    }
    ServedStepsAvx2(DeskCount, MinServiceTime, Arrivals + Minute, ServiceIndices + Minute, Count - Minute,
                    Steps + Minute);
}

// Likewise sixteen minutes at a time, with the comparison as a mask.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) void
ServedStepsWhereFewAvx512(std::int32_t DeskCount, std::int32_t MinServiceTime, const TServingDraws& Serving,
                          const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                          std::uint32_t* Steps)
{
    const __m512i Offset = _mm512_set1_epi32(static_cast<int>(Serving.Offset));
    const __m512i Span = _mm512_set1_epi32(static_cast<int>(Serving.Span));
    std::size_t Minute = 0;
    for (; Minute + 16 <= Count; Minute += 16) {
        const __m512i Shifted = _mm512_add_epi32(_mm512_loadu_si512(ServiceIndices + Minute), Offset);
        const __mmask16 Serves = _mm512_cmplt_epu32_mask(Shifted, Span);
        _mm512_storeu_si512(Steps + Minute, _mm512_loadu_si512(Arrivals + Minute));
        if (Serves != 0) [[unlikely]] {
            ServeFound(DeskCount, MinServiceTime, ServiceIndices, Minute, Serves, Steps);
        }
    }
    ServedStepsWhereFewAvx2(DeskCount, MinServiceTime, Serving, Arrivals + Minute, ServiceIndices + Minute,
                            Count - Minute, Steps + Minute);
}

#endif

} // namespace

#endif

void ServedStepsWhereFew(std::int32_t DeskCount, std::int32_t MinServiceTime, const TServingDraws& Serving,
                         const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                         std::uint32_t* Steps)
{
#if defined(BANKQUEUE_AVX2)
    if (Serving.Span < (std::uint64_t {1} << 32)) {
#if defined(BANKQUEUE_AVX512)
        if (ProcessorHasAvx512()) {
            ServedStepsWhereFewAvx512(DeskCount, MinServiceTime, Serving, Arrivals, ServiceIndices, Count, Steps);
            return;
        }
#endif
        if (ProcessorHasAvx2()) {
            ServedStepsWhereFewAvx2(DeskCount, MinServiceTime, Serving, Arrivals, ServiceIndices, Count, Steps);
            return;
        }
    }
#endif
    ServedStepsWhereFewPortable(DeskCount, MinServiceTime, Serving, Arrivals, ServiceIndices, Count, Steps);
}

void ServedSteps(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                 const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        ServedStepsAvx512(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
        return;
    }
#endif
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        ServedStepsAvx2(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
        return;
    }
#endif
    ServedStepsPortable(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
}
