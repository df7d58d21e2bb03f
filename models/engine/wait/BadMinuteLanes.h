// The bad-minute count's vector form, one group of four minutes at a time: what CountBadMinutes runs
// over a block, and what the computed form runs beside the queue's chain, so that the two overlap.
#pragma once

#include "models/engine/wait/WaitLanes.h"
#include "models/engine/wait/WaitRule.h"

#include <cstddef>
#include <cstdint>

#if defined(BANKQUEUE_AVX2)

// The bad lanes (all ones) of a group next to the threshold, from its queues, service times, products
// ServiceTime * Queue and P (see below). The sign of P decides where |P| exceeds the lane's own margin
// floor(|ServiceTime * Queue| / 2^51) (the proof is at TWaitRule::Exceeds): bad where P > margin, good
// where P < -margin. An empty lane is decided too, as EmptyBad (all ones where
// TWaitRule::EmptyQueueBad). A group with a lane left over takes the rule itself for all four lanes,
// in vector form (WaitLanes.h), which gives the rule's wait bit for bit, compared with AllowedWait in
// doubles as the rule compares it.
WAIT_LANES_TARGET inline __m256i BadLanesNearThreshold(__m128i Queue32, __m128i Service32, __m256i Queue,
                                                       __m256i Scaled, __m256i P, const TWaitLanes& Lanes,
                                                       __m256d AllowedWait, __m256i EmptyBad)
{
    const __m256i Zero = _mm256_setzero_si256();
    const __m256i Negative = _mm256_cmpgt_epi64(Zero, Scaled);
    const __m256i Margin = _mm256_srli_epi64(_mm256_sub_epi64(_mm256_xor_si256(Scaled, Negative), Negative), 51);
    const __m256i IsBad = _mm256_cmpgt_epi64(P, Margin);
    const __m256i IsGood = _mm256_cmpgt_epi64(_mm256_sub_epi64(Zero, Margin), P);
    const __m256i Empty = _mm256_cmpeq_epi64(Queue, Zero);
    if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(IsBad, IsGood), Empty)) == -1) {
        return _mm256_blendv_epi8(IsBad, EmptyBad, Empty);
    }
    return _mm256_castpd_si256(_mm256_cmp_pd(WaitLanes(Queue32, Service32, Lanes), AllowedWait, _CMP_GT_OQ));
}

// Four minutes to a register, each in a 64-bit lane: P = +-(ServiceTime * Queue) - AllowedTimesDesks
// exactly as in ExceedsFor (_mm256_mul_epi32 multiplies the sign-extended low halves, and a queue
// below 2^31 reads the same signed); then the minute is bad where P > SignMargin and good where
// P < -SignMargin, the largest of the lanes' margins. A group with a lane in between is decided by
// BadLanesNearThreshold.
//
// A queue of 0 has P = -AllowedTimesDesks. When the sign test decides it (TWaitRule::
// SignDecidesEmptyQueue) it decides it as the rule does. Otherwise every empty queue would leave its
// group undecided, and a queue that keeps returning to 0 would send a large part of the groups the slow
// way; so for such runs (EmptyDecided = !SignDecidesEmptyQueue) an empty lane is decided here too, as
// TWaitRule::EmptyQueueBad.
//
// Where the queue keeps close to the crossing, many groups fail the first test, and its branch, taken
// at random, costs more than the lanes' own margins would have. So once more than one group in
// sixteen has gone to BadLanesNearThreshold (and at least eight), every later group of the counter
// goes there directly; both ways decide each lane alike.
template <bool DesksNegative, bool EmptyDecided> class TBadMinuteLanes
{
public:
    static constexpr std::size_t GroupMinutes = 4;

    WAIT_LANES_TARGET TBadMinuteLanes(const TWaitRule& Rule, std::int32_t MinServiceTime)
        : FAllowed(_mm256_set1_epi64x(Rule.AllowedTimesDesks()))
        , FMin(_mm_set1_epi32(MinServiceTime))
        , FLanes(MakeWaitLanes(Rule.DeskCount()))
        , FAllowedWait(_mm256_set1_pd(Rule.AllowedWait()))
        , FEmptyBad(_mm256_set1_epi64x(Rule.EmptyQueueBad() ? -1 : 0))
        , FBadLanes(_mm256_setzero_si256())
    {
    }

    // Counts the four minutes with queues Queues[0 to 3] and service draws ServiceIndices[0 to 3].
    WAIT_LANES_TARGET void AddGroup(const std::uint32_t* Queues, const std::uint32_t* ServiceIndices)
    {
        const __m128i Queue32 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Queues));
        const __m128i Service32
            = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ServiceIndices)), FMin);
        const __m256i Queue = _mm256_cvtepu32_epi64(Queue32);
        const __m256i Scaled = _mm256_mul_epi32(_mm256_cvtepi32_epi64(Service32), Queue);
        const __m256i P = DesksNegative ? _mm256_sub_epi64(_mm256_sub_epi64(_mm256_setzero_si256(), Scaled), FAllowed)
                                        : _mm256_sub_epi64(Scaled, FAllowed);
        ++FGroups;
        if (FNearOften) {
            FBadLanes = _mm256_add_epi64(
                FBadLanes,
                BadLanesNearThreshold(Queue32, Service32, Queue, Scaled, P, FLanes, FAllowedWait, FEmptyBad));
            return;
        }
        const __m256i IsBad = _mm256_cmpgt_epi64(P, _mm256_set1_epi64x(TWaitRule::SignMargin));
        const __m256i IsGood = _mm256_cmpgt_epi64(_mm256_set1_epi64x(-TWaitRule::SignMargin), P);
        if constexpr (EmptyDecided) {
            const __m256i Empty = _mm256_cmpeq_epi64(Queue, _mm256_setzero_si256());
            if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(IsBad, IsGood), Empty)) == -1) [[likely]] {
                FBadLanes = _mm256_add_epi64(FBadLanes, _mm256_blendv_epi8(IsBad, FEmptyBad, Empty));
                return;
            }
        } else if (_mm256_movemask_epi8(_mm256_or_si256(IsBad, IsGood)) == -1) [[likely]] {
            FBadLanes = _mm256_add_epi64(FBadLanes, IsBad);
            return;
        }
        FBadLanes = _mm256_add_epi64(
            FBadLanes, BadLanesNearThreshold(Queue32, Service32, Queue, Scaled, P, FLanes, FAllowedWait, FEmptyBad));
        ++FNearGroups;
        FNearOften = 16 * FNearGroups > FGroups + 128;
    }

    // The bad minutes of all groups so far.
    WAIT_LANES_TARGET std::uint32_t Bad() const
    {
        alignas(32) std::int64_t Sums[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(Sums), FBadLanes);
        return static_cast<std::uint32_t>(-(Sums[0] + Sums[1] + Sums[2] + Sums[3]));
    }

private:
    __m256i FAllowed;
    __m128i FMin;
    TWaitLanes FLanes;
    __m256d FAllowedWait;
    __m256i FEmptyBad;
    __m256i FBadLanes; // minus the count of bad minutes, per lane
    std::size_t FGroups = 0;
    std::size_t FNearGroups = 0;
    bool FNearOften = false;
};

#endif
