// The bad-minute rule's wait for four minutes at a time, bit for bit, from vector double arithmetic.
//
// The rule (WaitRule.h): W1 = double(Queue / DeskCount) and Wait = double(ServiceTime * W1), each
// product and quotient first rounded to a 64-bit significand and then to a double. BadMinuteCount
// decides most minutes by an integer sign test; the minutes next to AllowedWait, where that test
// cannot decide, get their wait here instead of from the x87 unit one minute at a time.
//
// Each step is a double rounding: first to 64 bits, then to 53. The vector unit gives the correctly
// rounded double (vdivpd, vmulpd) and, by a fused multiply-add, the exact error of it; RoundTwice
// turns those into the double-rounded value (the proof is beside it).
#pragma once

#include "models/engine/CpuDispatch.h"

#include <cstddef>
#include <cstdint>

// The waits of Count minutes (Queues 0 to 2^31 - 1, ServiceTimes not 0, DeskCount not 0) into Waits,
// with the vector code; false, and nothing written, where the processor lacks it. For the tests that
// hold the vector code to the rule.
bool VectorWaits(std::int32_t DeskCount, const std::uint32_t* Queues, const std::int32_t* ServiceTimes,
                 std::size_t Count, double* Waits);

#if defined(BANKQUEUE_AVX2)

#define WAIT_LANES_TARGET __attribute__((target("avx2,fma")))

// The double rounding of a value x > 0: given Nearest, x rounded to the nearest double (ties to even),
// and Residual and Scale > 0 with x - Nearest = Residual / Scale exactly, returns x rounded first to a
// 64-bit significand and then to a double. The callers keep Nearest within [2^-31, 2^62], so every
// value below is a normal double.
//
// Why it is right. Let N be the double next to Nearest on the side of x (above when Residual > 0,
// below otherwise), G = |N - Nearest| and M = (Nearest + N) / 2 the midpoint between them. N is the
// lane's bits plus or minus one, as Nearest > 0; G is that difference, exact since the two are
// neighbours (and half Nearest's own spacing when Nearest is a power of two and N below it, which the
// bits handle by themselves). As Nearest is the nearest double, x lies between Nearest and M:
// |x - Nearest| <= G / 2, so |Residual| <= Scale * G / 2, and |x - M| = G / 2 - |x - Nearest|.
//   M has 54 significant bits, so it is a 64-bit value. It lies in the binade of the smaller of
//   Nearest and N, where doubles are G apart, so its 64-bit neighbours are G * 2^-11 away; and its
//   last 64-bit bit is 0, so a tie between M and a neighbour goes to M. So x rounded to 64 bits is M
//   exactly when |x - M| <= G * 2^-12; otherwise it is a 64-bit value from Nearest to M, not M, which
//   rounds to Nearest.
//   When it is M, the second rounding is a tie between Nearest and N and goes to the even one: N when
//   Nearest's last bit is 1, Nearest when it is 0. (When x is M itself, Nearest is the even one
//   already, as the direct rounding broke the same tie.)
// The test |x - M| <= G * 2^-12, scaled by Scale: Scale * G / 2 - |Residual| <= Scale * G * 2^-12.
// Scale * G is exact (the callers see to it), and so are its half and its 2^-12. The difference is
// exact when |Residual| >= Scale * G / 4 (Sterbenz: the two terms are within a factor 2); otherwise
// it is above Scale * G / 4, and its rounding, monotone and keeping Scale * G / 4, cannot bring it
// below that, far above Scale * G * 2^-12. So the comparison is exact either way.
WAIT_LANES_TARGET inline __m256d RoundTwice(__m256d Nearest, __m256d Residual, __m256d Scale)
{
    const __m256i One = _mm256_set1_epi64x(1);
    const __m256d SignBit = _mm256_set1_pd(-0.0);
    const __m256i Bits = _mm256_castpd_si256(Nearest);
    const __m256d Up = _mm256_castsi256_pd(_mm256_add_epi64(Bits, One));
    const __m256d Down = _mm256_castsi256_pd(_mm256_sub_epi64(Bits, One));
    const __m256d Above = _mm256_cmp_pd(Residual, _mm256_setzero_pd(), _CMP_GT_OQ);
    const __m256d Neighbour = _mm256_blendv_pd(Down, Up, Above);
    const __m256d Gap = _mm256_blendv_pd(_mm256_sub_pd(Nearest, Down), _mm256_sub_pd(Up, Nearest), Above);
    const __m256d ScaledGap = _mm256_mul_pd(Gap, Scale);
    const __m256d FromMidpoint
        = _mm256_sub_pd(_mm256_mul_pd(ScaledGap, _mm256_set1_pd(0.5)), _mm256_andnot_pd(SignBit, Residual));
    const __m256d OnMidpoint
        = _mm256_cmp_pd(FromMidpoint, _mm256_mul_pd(ScaledGap, _mm256_set1_pd(0x1p-12)), _CMP_LE_OQ);
    // blendv reads the top bit of each lane: the last bit of Nearest, moved there, and OnMidpoint.
    const __m256d Odd = _mm256_castsi256_pd(_mm256_slli_epi64(Bits, 63));
    return _mm256_blendv_pd(Nearest, Neighbour, _mm256_and_pd(OnMidpoint, Odd));
}

// The run's constants: |DeskCount| and DeskCount's sign bit, in every lane.
struct TWaitLanes
{
    __m256d DeskMagnitude;
    __m256d DeskSign;
};

WAIT_LANES_TARGET inline TWaitLanes MakeWaitLanes(std::int32_t DeskCount)
{
    const double Desks = DeskCount;
    return {_mm256_set1_pd(Desks < 0 ? -Desks : Desks), _mm256_set1_pd(Desks < 0 ? -0.0 : 0.0)};
}

// The waits of four minutes, Queues 0 to 2^31 - 1 and ServiceTimes not 0, as the rule computes them
// (but +0 for every queue of 0, where the rule may give -0: the two compare alike).
//
// Rounding to nearest is symmetric, so the magnitudes are computed, |W1| from Queue / |DeskCount| and
// |Wait| from |ServiceTime| * |W1|, and the sign of ServiceTime * DeskCount put on at the end. A queue
// of 0 gives a wait of 0; it is computed as a queue of 1 and cleared, so that every value stays in
// RoundTwice's range: Queue / |DeskCount| >= 2^-31, and |ServiceTime| * |W1| between 2^-31 and
// 2^31 * 2^31 = 2^62.
// Step 1: Quotient = Queue / |DeskCount| rounded (vdivpd), and Remainder = Queue - Quotient *
// |DeskCount| by one fused operation: the remainder of a correctly rounded quotient is a double (a
// classic property of binary floating point away from underflow), so the fused operation's one
// rounding leaves it exact, and x - Quotient = Remainder / |DeskCount|. Scale |DeskCount| times a gap,
// a power of two of at least 2^-83, is exact as |DeskCount| <= 2^31.
// Step 2: Product = |ServiceTime| * |W1| rounded (vmulpd), and its error |ServiceTime| * |W1| - Product,
// which is a double (likewise a classic property), exact from the fused operation; Scale 1.
WAIT_LANES_TARGET inline __m256d WaitLanes(__m128i Queues, __m128i ServiceTimes, const TWaitLanes& Run)
{
    const __m256d SignBit = _mm256_set1_pd(-0.0);
    // The queues are below 2^31, so their signed conversion is exact.
    const __m256d Queue = _mm256_cvtepi32_pd(_mm_max_epi32(Queues, _mm_set1_epi32(1)));
    const __m256d Service = _mm256_cvtepi32_pd(ServiceTimes);
    const __m256d ServiceMagnitude = _mm256_andnot_pd(SignBit, Service);
    const __m256d Quotient = _mm256_div_pd(Queue, Run.DeskMagnitude);
    const __m256d Remainder = _mm256_fnmadd_pd(Quotient, Run.DeskMagnitude, Queue);
    const __m256d Wait1 = RoundTwice(Quotient, Remainder, Run.DeskMagnitude);
    const __m256d Product = _mm256_mul_pd(ServiceMagnitude, Wait1);
    const __m256d Error = _mm256_fmsub_pd(ServiceMagnitude, Wait1, Product);
    const __m256d Wait = RoundTwice(Product, Error, _mm256_set1_pd(1.0));
    const __m256d Sign = _mm256_and_pd(_mm256_xor_pd(Service, Run.DeskSign), SignBit);
    const __m256i Empty = _mm256_cvtepi32_epi64(_mm_cmpeq_epi32(Queues, _mm_setzero_si128()));
    return _mm256_andnot_pd(_mm256_castsi256_pd(Empty), _mm256_xor_pd(Wait, Sign));
}

#endif
