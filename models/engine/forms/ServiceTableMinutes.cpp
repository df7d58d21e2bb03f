/*
 * Turns a run plan into per-draw tables, then plays blocks of minutes against them without
 * dividing or working out a wait. TServiceEntries computes the tables once, and
 * TServiceTableMinutes takes them over with Served negated. RunDraws carries the queue and the
 * counts from one block to the next, so blocks must come in the order of their minutes.
 */
#include "models/engine/forms/ServiceTableMinutes.h"

#include "models/engine/ServiceTime.h"
#include "models/engine/forms/MinuteLoop.h"
#include "models/engine/served/RoundedQuotient.h"

#include <utility>

TServiceEntries::TServiceEntries(const TRunPlan& Plan)
    : Served(Plan.Ranges.ServiceValues, 0)
    , Limits(Plan.Ranges.ServiceValues, 0)
{
    for (std::uint32_t Index = 0; Index < Plan.Ranges.ServiceValues; ++Index) {
        const std::int32_t ServiceTime = ServiceTimeOf(Plan.MinServiceTime, Index);
        if (ServiceTime != 0) {
            Served[Index] = static_cast<std::uint32_t>(RoundedQuotient(Plan.Ranges.DeskCount, ServiceTime));
            Limits[Index] = Plan.Rule.QueueLimit(ServiceTime);
            // Each nonzero service time overwrites this, so the last one decides; that is enough
            // only where all of them agree.
            CountsGood = Plan.Rule.WaitRises(ServiceTime);
        }
    }
    if (Plan.WaitMovesAlike) {
        return;
    }
    // Every entry counts its bad minutes (see the header); a zero service time's entry is never used.
    CountsGood = false;
    Offsets.assign(Served.size(), 0);
    for (std::uint32_t Index = 0; Index < Plan.Ranges.ServiceValues; ++Index) {
        const std::int32_t ServiceTime = ServiceTimeOf(Plan.MinServiceTime, Index);
        if (ServiceTime != 0 && Plan.Rule.WaitRises(ServiceTime)) {
            // The Offset must be taken before the next line replaces the Limit it is made from.
            // With L = 5, queue 7 gives 2, below 2^31 - 5 and counted; queue 4 gives 2^32 - 1 and
            // is not.
            Offsets[Index] = 0 - Limits[Index];
            Limits[Index] = 0x80000000u - Limits[Index];
        }
    }
}

TServiceTableMinutes::TServiceTableMinutes(const TRunPlan& Plan)
{
    TServiceEntries Entries(Plan);
    FSteps.resize(Entries.Served.size());
    for (std::size_t Index = 0; Index < FSteps.size(); ++Index) {
        FSteps[Index] = 0 - Entries.Served[Index];
    }
    FLimits = std::move(Entries.Limits);
    FOffsets = std::move(Entries.Offsets);
    FCountsGood = Entries.CountsGood;
}

SCALAR_LOOPS void TServiceTableMinutes::RunDraws(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices,
                                                 std::size_t Count)
{
    const std::uint32_t* Steps = FSteps.data();
    const std::uint32_t* Limits = FLimits.data();
    std::uint32_t Queue = FQueue;
    std::uint32_t BelowLimit = FBelowLimit;
    if (!FOffsets.empty()) {
        const std::uint32_t* Offsets = FOffsets.data();
        UNROLL_MINUTES
        for (std::size_t Minute = 0; Minute < Count; ++Minute) {
            const std::uint32_t Index = ServiceIndices[Minute];
            // The queue moves first, so a minute is judged by the queue it leaves behind.
            Queue = AdvanceQueue(Queue, Arrivals[Minute] + Steps[Index]);
            BelowLimit += Queue + Offsets[Index] < Limits[Index] ? 1u : 0u;
        }
    } else {
        UNROLL_MINUTES
        for (std::size_t Minute = 0; Minute < Count; ++Minute) {
            const std::uint32_t Index = ServiceIndices[Minute];
            Queue = AdvanceQueue(Queue, Arrivals[Minute] + Steps[Index]);
            BelowLimit += Queue < Limits[Index] ? 1u : 0u;
        }
    }
    FQueue = Queue;
    FBelowLimit = BelowLimit;
    // Must grow along with FBelowLimit: when good minutes are counted, 10 minutes with 7 below
    // their limit make 3 bad.
    FMinutes += static_cast<std::uint32_t>(Count);
}
