// The bad-minute count with AVX-512, sixteen minutes to a register: a first glance in single
// precision, which decides all but the minutes whose product ServiceTime * Queue lies within about
// half a millionth (2^-21) of the bounds of the sign test, and hands a group with such a minute to TWideBadMinuteLanes
// (WideBadMinuteLanes.h) as two groups of eight, which decides every lane as the rule does. Where
// the queues keep far from the crossing, as where they wrap or empty, this does the work of the
// eight-lane count at half its instructions a minute.
//
// Why a glance decides as the sign test does. The sign test (TWaitRule::ExceedsFor) calls a minute bad
// where P > SignMargin and good where P < -SignMargin, with P = +-(S * Q) - AllowedTimesDesks; that is,
// by whether the exact product S * Q lies above a bound H or below a bound L (UpperBound, LowerBound).
// Here x = fl(fl(Q) * fl(S)) in single precision, rounded to nearest: each of the three roundings is
// within a factor 1 + u, u = 2^-24, so |x - S Q| <= d |S Q| with d = (1 + u)^3 - 1 < 2^-22; and as Q
// and |S| are 0 or at least 1, x is 0 exactly when S Q is and has its sign otherwise.
// - Above(H) is the least single at or above H + e |H|, e = 2^-21. If x > Above(H) and H >= 0, x > 0,
//   so S Q >= x / (1 + d) > H (1 + e) / (1 + d) >= H. If H < 0 and x >= 0, S Q >= 0 > H; if x < 0,
//   S Q < 0 and |S Q| <= |x| / (1 - d) < |H| (1 - e) / (1 - d) <= |H|. Either way S Q > H.
// - Below(L) is the greatest single at or below L - e |L|, and x < Below(L) gives S Q < L the same way
//   with the signs turned over.
// e is twice what d needs, which covers the rounding of H + e |H| to the 64-bit significand.
#pragma once

#include "models/engine/wait/WideBadMinuteLanes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(BANKQUEUE_AVX512)

template <bool DesksNegative, bool EmptyDecided> class TFloatBadMinuteLanes
{
public:
    static constexpr std::size_t GroupMinutes = 16;

    WIDE_LANES_TARGET TFloatBadMinuteLanes(const TWaitRule& Rule, std::int32_t MinServiceTime)
        : FWide(Rule, MinServiceTime)
        , FAbove(_mm512_set1_ps(Above(UpperBound(Rule.AllowedTimesDesks()))))
        , FBelow(_mm512_set1_ps(Below(LowerBound(Rule.AllowedTimesDesks()))))
        , FMin(_mm512_set1_epi32(MinServiceTime))
        , FBadLanes(_mm512_setzero_si512())
        , FEmptyBad(Rule.EmptyQueueBad() ? AllLanes : 0)
    {
    }

    // Counts the sixteen minutes with queues Queues[0 to 15] and service draws ServiceIndices[0 to 15].
    // As in TWideBadMinuteLanes, once more than one group in sixteen has been left undecided (and at
    // least eight), every later group goes to TWideBadMinuteLanes directly.
    WIDE_LANES_TARGET void AddGroup(const std::uint32_t* Queues, const std::uint32_t* ServiceIndices)
    {
        if (FScore < -128) {
            AddWide(Queues, ServiceIndices);
            return;
        }
        const __m512i Queue32 = _mm512_loadu_si512(Queues);
        const __m512i Service32 = _mm512_add_epi32(_mm512_loadu_si512(ServiceIndices), FMin);
        // The zero-masked forms: GCC 12 takes the plain ones' undefined source for an uninitialised value.
        const __m512 Product
            = _mm512_mul_ps(_mm512_maskz_cvtepu32_ps(AllLanes, Queue32), _mm512_maskz_cvtepi32_ps(AllLanes, Service32));
        const __mmask16 Above = _mm512_cmp_ps_mask(Product, FAbove, _CMP_GT_OQ);
        const __mmask16 Below = _mm512_cmp_ps_mask(Product, FBelow, _CMP_LT_OQ);
        // With desks of either sign, a product above H means bad and one below L good, or the other way.
        __mmask16 Bad = DesksNegative ? Below : Above;
        __mmask16 Decided = _kor_mask16(Above, Below);
        if constexpr (EmptyDecided) {
            // An empty lane is decided as TWaitRule::EmptyQueueBad, as in TBadMinuteLanes.
            const __mmask16 Empty = _mm512_cmpeq_epi32_mask(Queue32, _mm512_setzero_si512());
            Decided = _kor_mask16(Decided, Empty);
            Bad = _kor_mask16(_kandn_mask16(Empty, Bad), _kand_mask16(Empty, FEmptyBad));
        }
        ++FScore;
        if (_kortestc_mask16_u8(Decided, Decided)) [[likely]] {
            FBadLanes = _mm512_mask_sub_epi32(FBadLanes, Bad, FBadLanes, _mm512_set1_epi32(-1));
            return;
        }
        AddWide(Queues, ServiceIndices);
        FScore -= 16;
    }

    // The bad minutes of all groups so far.
    WIDE_LANES_TARGET std::uint32_t Bad() const
    {
        alignas(64) std::uint32_t Sums[16];
        _mm512_store_si512(Sums, FBadLanes);
        std::uint32_t Sum = 0;
        for (const std::uint32_t Lane : Sums) {
            Sum += Lane;
        }
        return Sum + FWide.Bad();
    }

private:
    static constexpr __mmask16 AllLanes = 0xFFFF;

    // The bounds of S * Q past which the sign test calls a minute bad or good, whichever a product
    // above H and one below L mean for the desks' sign: with P = S Q - C, P > SignMargin is S Q > C +
    // SignMargin; with P = -S Q - C, P < -SignMargin is S Q > SignMargin - C. |C| <= 2^62.
    static std::int64_t UpperBound(std::int64_t AllowedTimesDesks)
    {
        return (DesksNegative ? -AllowedTimesDesks : AllowedTimesDesks) + TWaitRule::SignMargin;
    }
    static std::int64_t LowerBound(std::int64_t AllowedTimesDesks)
    {
        return (DesksNegative ? -AllowedTimesDesks : AllowedTimesDesks) - TWaitRule::SignMargin;
    }
    // The least single at or above H + e |H|, and the greatest at or below L - e |L| (see above).
    static float Above(std::int64_t H)
    {
        const long double Wanted = static_cast<long double>(H) + std::fabs(static_cast<long double>(H)) * Glance;
        const auto Single = static_cast<float>(Wanted);
        return static_cast<long double>(Single) >= Wanted ? Single : std::nextafter(Single, HUGE_VALF);
    }
    static float Below(std::int64_t L)
    {
        const long double Wanted = static_cast<long double>(L) - std::fabs(static_cast<long double>(L)) * Glance;
        const auto Single = static_cast<float>(Wanted);
        return static_cast<long double>(Single) <= Wanted ? Single : std::nextafter(Single, -HUGE_VALF);
    }
    static constexpr long double Glance = 0x1p-21L; // e above

    WIDE_LANES_TARGET void AddWide(const std::uint32_t* Queues, const std::uint32_t* ServiceIndices)
    {
        FWide.AddGroup(Queues, ServiceIndices);
        FWide.AddGroup(Queues + 8, ServiceIndices + 8);
    }

    TWideBadMinuteLanes<DesksNegative, EmptyDecided> FWide; // the groups next to the crossing
    __m512 FAbove;
    __m512 FBelow;
    __m512i FMin;
    __m512i FBadLanes; // the count of bad minutes, per lane
    __mmask16 FEmptyBad; // all sixteen lanes where an empty queue is bad
    std::int64_t FScore = 0;
};

#endif
