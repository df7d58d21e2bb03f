// The AVX-512 kernels of ServedSteps, ServedStepsAtAGlance and ServedStepsWhereFew, inline, so that the computed form's
// chain can work out the steps of its next stretch in its own loop: a call there costs more than the
// few dozen instructions of a stretch's steps, as every vector register is the callee's to clobber.
// ServedSteps.cpp runs them for whole blocks, and its tests hold them to the portable versions.
#pragma once

#include "models/engine/CpuDispatch.h"
#include "models/engine/served/ServedSteps.h"

#include <cstddef>
#include <cstdint>

#if defined(BANKQUEUE_AVX512)

#define SERVED_STEPS_AVX512_TARGET __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq")))

// The minutes of Found (bit K for minute First + K), whose draws serve someone, one at a time: their
// steps, so far the arrivals, less the quotient.
void ServeFound(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* ServiceIndices,
                std::size_t First, unsigned Found, std::uint32_t* Steps);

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
//
// Returns how many minutes it did, Count less its remainder by 8; the rest is the caller's.
SERVED_STEPS_AVX512_TARGET inline std::size_t
ServedStepsEightAtOnce(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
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
    return Minute;
}

// ServedStepsWhereFew sixteen minutes at a time: the arrivals stored as the steps, and the minutes
// whose draw serves found by an unsigned comparison as a mask (Serving.Span must be below 2^32, as
// wherever few serve). Returns how many minutes it did, Count less its remainder by 16.
SERVED_STEPS_AVX512_TARGET inline std::size_t
ServedStepsWhereFewSixteenAtOnce(std::int32_t DeskCount, std::int32_t MinServiceTime, const TServingDraws& Serving,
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
    return Minute;
}

// Served sixteen minutes at a time by a glance in single precision, for runs where most quotients are
// small (GlanceRoundsMostQuotients): a group whose every quotient the glance rounds for certain is
// stored, any other goes to ServedStepsEightAtOnce, which rounds every quotient exactly. Returns how
// many minutes it did, Count less its remainder by 16.
//
// The glance: s = fl(ServiceTime), y0 = vrcp14ps(s) = (1 - e) / s with |e| < 2^-14, refined once,
// y1 = fl(y0 + y0 fl(1 - s y0)), and q = fl(fl(DeskCount) y1). Against x = DeskCount / ServiceTime,
// the roundings of s, of DeskCount, of the refinement's two steps and of q, each within a factor 1 + u
// (u = 2^-24, that of 1 - s y0 only on its own small size), and the e^2 < 2^-28 the refinement leaves,
// give q = x (1 + d) with |d| < 4u + 2^-28 + 2^-37 < 2^-21.9, so |x - q| < |q| 2^-21. With r = q
// rounded to an integer and t = |q - r| (exact: r is an integer within 1/2 of q), the glance is
// certain where t < fl(1/2 - |q| 2^-20):
// - Where |q| >= 2^-5, fl(1/2 - |q| 2^-20) <= 1/2 - |q| 2^-20 + 2^-26 <= 1/2 - |q| 2^-21, so
//   |x - r| <= |x - q| + t < 1/2: r is the one integer nearest x, which is RoundedQuotient's (a tie
//   lies at 1/2 from two integers).
// - Where |q| < 2^-5, r = 0 and t = |q| < 1/2 - 2^-26, so |x - r| < 1/2 again.
// - Where |q| >= 2^19 the bound is below 0 and nothing is certain; so r, where used, is below 2^19
//   and converts exactly.
// No lane divides or meets an infinity: every service time is at least 1 in magnitude.
SERVED_STEPS_AVX512_TARGET inline std::size_t
ServedStepsSixteenAtAGlance(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                            const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
    constexpr __mmask16 AllLanes = 0xFFFF;
    const __m512 Desks = _mm512_set1_ps(static_cast<float>(DeskCount));
    const __m512 One = _mm512_set1_ps(1.0f);
    const __m512 Half = _mm512_set1_ps(0.5f);
    const __m512 Slack = _mm512_set1_ps(0x1p-20f);
    const __m512i Min = _mm512_set1_epi32(MinServiceTime);
    std::size_t Minute = 0;
    for (; Minute + 16 <= Count; Minute += 16) {
        const __m512i ServiceTime = _mm512_add_epi32(_mm512_loadu_si512(ServiceIndices + Minute), Min);
        const __m512 Time = _mm512_maskz_cvtepi32_ps(AllLanes, ServiceTime);
        const __m512 Estimate = _mm512_rcp14_ps(Time);
        const __m512 Reciprocal = _mm512_fmadd_ps(Estimate, _mm512_fnmadd_ps(Time, Estimate, One), Estimate);
        const __m512 Quotient = _mm512_mul_ps(Desks, Reciprocal);
        const __m512 Nearest = _mm512_roundscale_ps(Quotient, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m512 Off = _mm512_abs_ps(_mm512_sub_ps(Quotient, Nearest));
        const __m512 Room = _mm512_fnmadd_ps(_mm512_abs_ps(Quotient), Slack, Half);
        if (_mm512_cmp_ps_mask(Off, Room, _CMP_LT_OQ) == AllLanes) [[likely]] {
            const __m512i Served = _mm512_maskz_cvtps_epi32(AllLanes, Nearest);
            _mm512_storeu_si512(Steps + Minute, _mm512_sub_epi32(_mm512_loadu_si512(Arrivals + Minute), Served));
            continue;
        }
        ServedStepsEightAtOnce(DeskCount, MinServiceTime, Arrivals + Minute, ServiceIndices + Minute, 16,
                               Steps + Minute);
    }
    return Minute;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif
