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

#if defined(BANKQUEUE_AVX512)

// GCC 12 takes the undefined source of its AVX-512 intrinsics for an uninitialised value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Served eight minutes at a time without a division: the quotient x = DeskCount / ServiceTime from
// a reciprocal estimate refined once, snapped to 34 significant bits, and converted rounding to
// nearest with ties to even.
//
// The estimate: y0 = vrcp14pd(T) = (1 - e) / T with |e| < 2^-14, e = 1 - T y0 (T, y0 normal, as
// 1 <= |T| <= 2^31). One refinement of third order, q = D y0 (1 + e + e^2), gives x (1 - e)(1 + e +
// e^2) = x (1 - e^3). Computed as E = fma(-T, y0, 1) (exact but for its rounding: T y0 is a multiple
// of 2^-83, so E is 0 or normal), Q0 = D y0, P = fma(E, E, E), q = fma(Q0, P, Q0), each rounding
// with relative error u = 2^-53 at most. E's rounding and P's move P by at most 3u |P|, |P| <
// 2^-13, and Q0's and q's move q by u each, so |q - x| <= |x| rho with rho <= 2^-42 + 2u + 2^-60 <
// 2^-41. A refinement of second order (q = D y0 (1 + e)) would leave e^2, up to 2^-28: too much, as
// the next paragraphs need rho well below 2^-34.
//
// The snap: S = q rounded to 34 significant bits, half away from zero, by adding 2^18 to its bit
// pattern and clearing the low 19 bits (a carry into the exponent is the right result). For q in
// the binade [2^k, 2^(k+1)) the 34-bit numbers, 2^(k+1) included, are 2^(k-33) apart and |S - q| <=
// 2^(k-34) <= |q| 2^-34.
// - If x is a half-integer, 2x is an odd integer below 2^32, so x has at most 32 significant bits:
//   in q's binade it lies on that grid, and it cannot lie in another binade but for x = 2^(k+1),
//   also on the grid, as |q - x| <= |x| 2^-41 < 2^(k-39) while a half-integer below 2^k is at least
//   2^(k-32) below q. The grid's other points are at least 2^(k-33) from x, so S is x exactly, and
//   the conversion breaks the tie to the even side, as the desks' rule does.
// - Otherwise x - (2j + 1) / 2 = (2D - (2j + 1) T) / (2T) for every integer j, a nonzero integer
//   over 2|T|, so x is at least 1 / (2|T|) from every half-integer. And |S - x| <= |q| 2^-34 + |x|
//   rho < |x| (2^-34 + 2^-40) <= (2^31 / |T|) (2^-34 + 2^-40) < 1 / (8|T|) + 1 / (512|T|), less than
//   that distance: no half-integer lies between S and x or on S, and both round to the same integer.
// Without the snap a tie would come out as q, a little to either side of it, and round to either
// neighbour.
// The conversion: every rounded value lies in [-2^31, 2^31] and is exact in 32 bits but for 2^31
// (only -2^31 / -1, where S is 2^31 exactly), for which vcvtpd2dq gives its "indefinite" 0x80000000,
// which is exactly the low 32 bits of 2^31 that the model keeps.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) void
ServedStepsAvx512(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                  const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
    const __m512d Desks = _mm512_set1_pd(DeskCount);
    const __m512d One = _mm512_set1_pd(1.0);
    const __m512i HalfOfLastKept = _mm512_set1_epi64(std::int64_t {1} << 18);
    const __m512i Kept = _mm512_set1_epi64(~((std::int64_t {1} << 19) - 1));
    const __m256i Min = _mm256_set1_epi32(MinServiceTime);
    std::size_t Minute = 0;
    for (; Minute + 8 <= Count; Minute += 8) {
        const __m256i ServiceTime
            = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ServiceIndices + Minute)), Min);
        const __m512d Time = _mm512_cvtepi32_pd(ServiceTime);
        const __m512d Estimate = _mm512_rcp14_pd(Time);
        const __m512d Error = _mm512_fnmadd_pd(Time, Estimate, One);
        const __m512d Rough = _mm512_mul_pd(Desks, Estimate);
        const __m512d Refinement = _mm512_fmadd_pd(Error, Error, Error);
        const __m512d Quotient = _mm512_fmadd_pd(Rough, Refinement, Rough);
        const __m512i Snapped = _mm512_and_si512(_mm512_add_epi64(_mm512_castpd_si512(Quotient), HalfOfLastKept), Kept);
        const __m256i Served
            = _mm512_cvt_roundpd_epi32(_mm512_castsi512_pd(Snapped), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m256i Arrived = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Arrivals + Minute));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Steps + Minute), _mm256_sub_epi32(Arrived, Served));
    }
    ServedStepsAvx2(DeskCount, MinServiceTime, Arrivals + Minute, ServiceIndices + Minute, Count - Minute,
                    Steps + Minute);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif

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
#if defined(BANKQUEUE_AVX2)
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        ServedStepsAvx512(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
        return;
    }
#endif
    if (ProcessorHasAvx2()) {
        ServedStepsAvx2(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
        return;
    }
#endif
    ServedStepsPortable(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
}
