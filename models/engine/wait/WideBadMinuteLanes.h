// The bad-minute count with AVX-512, eight minutes to a register: the same first test as
// TBadMinuteLanes (BadMinuteLanes.h), by the sign of P outside the widest margin, with its answers as
// masks; a group with a lane it leaves undecided goes to TBadMinuteLanes as two groups of four, which
// decides every lane as the rule does.
#pragma once

#include "models/engine/wait/BadMinuteLanes.h"
#include "models/engine/wait/WaitRule.h"

#include <cstddef>
#include <cstdint>

#if defined(BANKQUEUE_AVX512)

#define WIDE_LANES_TARGET __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,avx2,fma,popcnt")))

template <bool DesksNegative, bool EmptyDecided> class TWideBadMinuteLanes
{
public:
    static constexpr std::size_t GroupMinutes = 8;

    WIDE_LANES_TARGET TWideBadMinuteLanes(const TWaitRule& Rule, std::int32_t MinServiceTime)
        : FNarrow(Rule, MinServiceTime)
        , FAllowed(_mm512_set1_epi64(Rule.AllowedTimesDesks()))
        , FMin(_mm256_set1_epi32(MinServiceTime))
        , FBadLanes(_mm512_setzero_si512())
        , FEmptyBad(Rule.EmptyQueueBad() ? AllLanes : 0)
    {
    }

    // Counts the eight minutes with queues Queues[0 to 7] and service draws ServiceIndices[0 to 7].
    // As in TBadMinuteLanes, once more than one group in sixteen has been left undecided (and at least
    // eight), every later group goes to TBadMinuteLanes directly; FScore is the groups counted less
    // sixteen times those left undecided.
    WIDE_LANES_TARGET void AddGroup(const std::uint32_t* Queues, const std::uint32_t* ServiceIndices)
    {
        if (FScore < -128) {
            AddNarrow(Queues, ServiceIndices);
            return;
        }
        const __m256i Queue32 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Queues));
        const __m256i Service32
            = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ServiceIndices)), FMin);
        // The zero-masked forms: GCC 12 takes the plain ones' undefined source for an uninitialised value.
        const __m512i Scaled = _mm512_maskz_mul_epi32(AllLanes, _mm512_maskz_cvtepi32_epi64(AllLanes, Service32),
                                                      _mm512_maskz_cvtepu32_epi64(AllLanes, Queue32));
        const __m512i P = DesksNegative ? _mm512_sub_epi64(_mm512_sub_epi64(_mm512_setzero_si512(), Scaled), FAllowed)
                                        : _mm512_sub_epi64(Scaled, FAllowed);
        __mmask8 Bad = _mm512_cmpgt_epi64_mask(P, _mm512_set1_epi64(TWaitRule::SignMargin));
        __mmask8 Decided = _kor_mask8(Bad, _mm512_cmplt_epi64_mask(P, _mm512_set1_epi64(-TWaitRule::SignMargin)));
        if constexpr (EmptyDecided) {
            // An empty lane is decided as TWaitRule::EmptyQueueBad, as in TBadMinuteLanes.
            const __mmask8 Empty = _mm256_cmpeq_epi32_mask(Queue32, _mm256_setzero_si256());
            Decided = _kor_mask8(Decided, Empty);
            Bad = _kor_mask8(_kandn_mask8(Empty, Bad), _kand_mask8(Empty, FEmptyBad));
        }
        ++FScore;
        if (_kortestc_mask8_u8(Decided, Decided)) [[likely]] {
            FBadLanes = _mm512_mask_add_epi64(FBadLanes, Bad, FBadLanes, _mm512_set1_epi64(1));
            return;
        }
        AddNarrow(Queues, ServiceIndices);
        FScore -= 16;
    }

    // The bad minutes of all groups so far.
    WIDE_LANES_TARGET std::uint32_t Bad() const
    {
        alignas(64) std::int64_t Sums[8];
        _mm512_store_si512(Sums, FBadLanes);
        std::int64_t Sum = 0;
        for (const std::int64_t Lane : Sums) {
            Sum += Lane;
        }
        return static_cast<std::uint32_t>(Sum) + FNarrow.Bad();
    }

private:
    static constexpr __mmask8 AllLanes = 0xFF;

    WIDE_LANES_TARGET void AddNarrow(const std::uint32_t* Queues, const std::uint32_t* ServiceIndices)
    {
        FNarrow.AddGroup(Queues, ServiceIndices);
        FNarrow.AddGroup(Queues + 4, ServiceIndices + 4);
    }

    TBadMinuteLanes<DesksNegative, EmptyDecided> FNarrow; // the groups next to the threshold
    __m512i FAllowed;
    __m256i FMin;
    __m512i FBadLanes; // the count of bad minutes, per lane
    __mmask8 FEmptyBad; // all eight lanes where an empty queue is bad
    std::int64_t FScore = 0;
};

#endif
