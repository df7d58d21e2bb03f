#include "models/engine/BadMinuteCount.h"

#include "models/engine/CpuDispatch.h"
#include "models/engine/WaitLanes.h"

template <bool DesksNegative>
std::uint32_t CountBadMinutesPortable(const TWaitRule& Rule, const std::uint32_t* Queues,
                                      const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime,
                                      std::size_t Count)
{
    std::uint32_t Bad = 0;
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        const auto ServiceTime
            = static_cast<std::int32_t>(static_cast<std::uint32_t>(MinServiceTime) + ServiceIndices[Minute]);
        Bad += Rule.ExceedsFor<DesksNegative>(static_cast<std::int32_t>(Queues[Minute]), ServiceTime) ? 1u : 0u;
    }
    return Bad;
}

#if defined(BANKQUEUE_AVX2)

namespace {

// The bad lanes (all ones) of a group next to the threshold, from its queues, service times, products
// ServiceTime * Queue and P (see below). The sign of P decides where |P| exceeds the lane's own margin
// floor(|ServiceTime * Queue| / 2^51) (the proof is at TWaitRule::Exceeds): bad where P > margin, good
// where P < -margin. A queue of 0 is decided too: its wait is 0, bad exactly when AllowedWait < 0,
// which is when P = -AllowedWait * |DeskCount| > 0 = its margin. A group with a lane left over takes
// the rule itself for all four lanes, in vector form (WaitLanes.h), which gives the rule's wait bit
// for bit, compared with AllowedWait in doubles as the rule compares it.
WAIT_LANES_TARGET inline __m256i BadLanesNearThreshold(__m128i Queue32, __m128i Service32, __m256i Queue,
                                                       __m256i Scaled, __m256i P, const TWaitLanes& Lanes,
                                                       __m256d AllowedWait)
{
    const __m256i Zero = _mm256_setzero_si256();
    const __m256i Negative = _mm256_cmpgt_epi64(Zero, Scaled);
    const __m256i Margin = _mm256_srli_epi64(_mm256_sub_epi64(_mm256_xor_si256(Scaled, Negative), Negative), 51);
    const __m256i IsBad = _mm256_cmpgt_epi64(P, Margin);
    const __m256i IsGood = _mm256_cmpgt_epi64(_mm256_sub_epi64(Zero, Margin), P);
    const __m256i Empty = _mm256_cmpeq_epi64(Queue, Zero);
    if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(IsBad, IsGood), Empty)) == -1) {
        return IsBad;
    }
    return _mm256_castpd_si256(_mm256_cmp_pd(WaitLanes(Queue32, Service32, Lanes), AllowedWait, _CMP_GT_OQ));
}

// Four minutes to a register, each in a 64-bit lane: P = +-(ServiceTime * Queue) - AllowedTimesDesks
// exactly as in ExceedsFor (_mm256_mul_epi32 multiplies the sign-extended low halves, and a queue
// below 2^31 reads the same signed); then the minute is bad where P > SignMargin and good where
// P < -SignMargin, the largest of the lanes' margins. A group with a lane in between is decided by
// BadLanesNearThreshold.
//
// A queue of 0 has P = -AllowedTimesDesks. When |AllowedTimesDesks| > SignMargin the test above
// decides it as it should (bad exactly when AllowedWait < 0, the sign of P). Otherwise every empty
// queue would leave its group undecided, and a queue that keeps returning to 0 would send a large part
// of the groups the slow way; so for such runs (EmptyDecided) an empty lane is decided here too, as
// bad exactly when AllowedWait < 0 (its wait is 0).
//
// Where the queue keeps close to the crossing, many groups fail the first test, and its branch, taken
// at random, costs more than the lanes' own margins would have. So once more than one group in
// sixteen of a call has gone to BadLanesNearThreshold (and at least eight), the rest of the call sends
// every group there directly; both ways decide each lane alike.
template <bool DesksNegative, bool EmptyDecided>
WAIT_LANES_TARGET std::uint32_t CountBadMinutesAvx2(const TWaitRule& Rule, const std::uint32_t* Queues,
                                                    const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime,
                                                    std::size_t Count)
{
    const __m256i Allowed = _mm256_set1_epi64x(Rule.AllowedTimesDesks());
    const __m128i Min = _mm_set1_epi32(MinServiceTime);
    const __m256i Above = _mm256_set1_epi64x(TWaitRule::SignMargin);
    const __m256i Below = _mm256_set1_epi64x(-TWaitRule::SignMargin);
    const TWaitLanes Lanes = MakeWaitLanes(Rule.DeskCount());
    const __m256d AllowedWait = _mm256_set1_pd(Rule.AllowedWait());
    const __m256i EmptyBad = _mm256_set1_epi64x(Rule.AllowedWait() < 0 ? -1 : 0);
    __m256i BadLanes = _mm256_setzero_si256(); // minus the count of bad minutes, per lane
    std::size_t Minute = 0;
    std::size_t NearGroups = 0;
    bool NearOften = false;
    for (; Minute + 4 <= Count; Minute += 4) {
        const __m128i Queue32 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Queues + Minute));
        const __m128i Service32
            = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ServiceIndices + Minute)), Min);
        const __m256i Queue = _mm256_cvtepu32_epi64(Queue32);
        const __m256i Scaled = _mm256_mul_epi32(_mm256_cvtepi32_epi64(Service32), Queue);
        const __m256i P = DesksNegative ? _mm256_sub_epi64(_mm256_sub_epi64(_mm256_setzero_si256(), Scaled), Allowed)
                                        : _mm256_sub_epi64(Scaled, Allowed);
        if (NearOften) {
            BadLanes = _mm256_add_epi64(
                BadLanes, BadLanesNearThreshold(Queue32, Service32, Queue, Scaled, P, Lanes, AllowedWait));
            continue;
        }
        const __m256i IsBad = _mm256_cmpgt_epi64(P, Above);
        const __m256i IsGood = _mm256_cmpgt_epi64(Below, P);
        if constexpr (EmptyDecided) {
            const __m256i Empty = _mm256_cmpeq_epi64(Queue, _mm256_setzero_si256());
            if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(IsBad, IsGood), Empty)) == -1) [[likely]] {
                BadLanes = _mm256_add_epi64(BadLanes, _mm256_blendv_epi8(IsBad, EmptyBad, Empty));
                continue;
            }
        } else if (_mm256_movemask_epi8(_mm256_or_si256(IsBad, IsGood)) == -1) [[likely]] {
            BadLanes = _mm256_add_epi64(BadLanes, IsBad);
            continue;
        }
        BadLanes = _mm256_add_epi64(BadLanes,
                                    BadLanesNearThreshold(Queue32, Service32, Queue, Scaled, P, Lanes, AllowedWait));
        ++NearGroups;
        NearOften = 16 * NearGroups > Minute / 4 + 128;
    }
    alignas(32) std::int64_t Sums[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(Sums), BadLanes);
    const auto Bad = static_cast<std::uint32_t>(-(Sums[0] + Sums[1] + Sums[2] + Sums[3]));
    return Bad
        + CountBadMinutesPortable<DesksNegative>(Rule, Queues + Minute, ServiceIndices + Minute, MinServiceTime,
                                                 Count - Minute);
}

} // namespace

#endif

template <bool DesksNegative>
std::uint32_t CountBadMinutes(const TWaitRule& Rule, const std::uint32_t* Queues, const std::uint32_t* ServiceIndices,
                              std::int32_t MinServiceTime, std::size_t Count)
{
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        const std::int64_t Allowed = Rule.AllowedTimesDesks();
        if (Allowed >= -TWaitRule::SignMargin && Allowed <= TWaitRule::SignMargin) {
            return CountBadMinutesAvx2<DesksNegative, true>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
        }
        return CountBadMinutesAvx2<DesksNegative, false>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
    }
#endif
    return CountBadMinutesPortable<DesksNegative>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
}

template std::uint32_t CountBadMinutes<false>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*,
                                              std::int32_t, std::size_t);
template std::uint32_t CountBadMinutes<true>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*, std::int32_t,
                                             std::size_t);
template std::uint32_t CountBadMinutesPortable<false>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*,
                                                      std::int32_t, std::size_t);
template std::uint32_t CountBadMinutesPortable<true>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*,
                                                     std::int32_t, std::size_t);
