/*
 * Counts the bad minutes of a block with the widest form that both the build and the processor
 * support, picked afresh on each call. CountBadMinutes tries AVX-512, then AVX2, then the scalar
 * loop. The vector forms feed whole groups to a lane counter that lives for one call, and the
 * scalar loop finishes the minutes that fill no group, so the two counts add up to the block's
 * total.
 */
#include "models/engine/wait/BadMinuteCount.h"

#include "models/engine/CpuDispatch.h"
#include "models/engine/ServiceTime.h"
#include "models/engine/wait/BadMinuteLanes.h"
#include "models/engine/wait/FloatBadMinuteLanes.h"

template <bool DesksNegative>
std::uint32_t CountBadMinutesPortable(const TWaitRule& Rule, const std::uint32_t* Queues,
                                      const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime,
                                      std::size_t Count)
{
    std::uint32_t Bad = 0;
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        const std::int32_t ServiceTime = ServiceTimeOf(MinServiceTime, ServiceIndices[Minute]);
        // The cast keeps the queue's value, as queues are at most 2^31 - 1.
        Bad += Rule.ExceedsFor<DesksNegative>(static_cast<std::int32_t>(Queues[Minute]), ServiceTime) ? 1u : 0u;
    }
    return Bad;
}

#if defined(BANKQUEUE_AVX2)

namespace {

// The count with Lanes, a group at a time, and the minutes of the last part group one at a time.
template <bool DesksNegative, class TLanes>
__attribute__((always_inline)) inline std::uint32_t
CountWithLanes(TLanes& Lanes, const TWaitRule& Rule, const std::uint32_t* Queues, const std::uint32_t* ServiceIndices,
               std::int32_t MinServiceTime, std::size_t Count)
{
    // Forced inlining puts this loop into a caller compiled for the lanes' instruction set, so
    // that AddGroup can be inlined into it in turn.
    std::size_t Minute = 0;
    for (; Minute + TLanes::GroupMinutes <= Count; Minute += TLanes::GroupMinutes) {
        Lanes.AddGroup(Queues + Minute, ServiceIndices + Minute);
    }
    // Minute is now the first minute not yet counted. With Count = 39, lanes of sixteen have taken
    // minutes 0 to 31 and leave 7; lanes of four have taken 0 to 35 and leave 3. A Count below one
    // group goes wholly to the scalar loop.
    return Lanes.Bad()
        + CountBadMinutesPortable<DesksNegative>(Rule, Queues + Minute, ServiceIndices + Minute, MinServiceTime,
                                                 Count - Minute);
}

template <bool DesksNegative, bool EmptyDecided>
WAIT_LANES_TARGET std::uint32_t CountBadMinutesAvx2(const TWaitRule& Rule, const std::uint32_t* Queues,
                                                    const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime,
                                                    std::size_t Count)
{
    TBadMinuteLanes<DesksNegative, EmptyDecided> Lanes(Rule, MinServiceTime);
    return CountWithLanes<DesksNegative>(Lanes, Rule, Queues, ServiceIndices, MinServiceTime, Count);
}

#if defined(BANKQUEUE_AVX512)

template <bool DesksNegative, bool EmptyDecided>
WIDE_LANES_TARGET std::uint32_t CountBadMinutesAvx512(const TWaitRule& Rule, const std::uint32_t* Queues,
                                                      const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime,
                                                      std::size_t Count)
{
    TFloatBadMinuteLanes<DesksNegative, EmptyDecided> Lanes(Rule, MinServiceTime);
    return CountWithLanes<DesksNegative>(Lanes, Rule, Queues, ServiceIndices, MinServiceTime, Count);
}

#endif

} // namespace

#endif

template <bool DesksNegative>
std::uint32_t CountBadMinutes(const TWaitRule& Rule, const std::uint32_t* Queues, const std::uint32_t* ServiceIndices,
                              std::int32_t MinServiceTime, std::size_t Count)
{
#if defined(BANKQUEUE_AVX512)
    // AVX-512 is asked for first, as a processor that has it passes the AVX2 test too. The test
    // must come before the call: the instructions fault where they are not supported.
    if (ProcessorHasAvx512()) {
        // The flag is turned over: EmptyDecided is true where the sign test cannot settle an empty
        // queue. As a template argument, it costs the loop over the groups no test.
        if (!Rule.SignDecidesEmptyQueue()) {
            return CountBadMinutesAvx512<DesksNegative, true>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
        }
        return CountBadMinutesAvx512<DesksNegative, false>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
    }
#endif
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        if (!Rule.SignDecidesEmptyQueue()) {
            return CountBadMinutesAvx2<DesksNegative, true>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
        }
        return CountBadMinutesAvx2<DesksNegative, false>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
    }
#endif
    return CountBadMinutesPortable<DesksNegative>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
}

// The header only declares these templates, so both values of DesksNegative are instantiated here
// for callers elsewhere to link to.
template std::uint32_t CountBadMinutes<false>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*,
                                              std::int32_t, std::size_t);
template std::uint32_t CountBadMinutes<true>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*, std::int32_t,
                                             std::size_t);
template std::uint32_t CountBadMinutesPortable<false>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*,
                                                      std::int32_t, std::size_t);
template std::uint32_t CountBadMinutesPortable<true>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*,
                                                     std::int32_t, std::size_t);
