#include "models/engine/forms/PairTableMinutes.h"

#include "models/engine/forms/MinuteLoop.h"
#include "models/engine/forms/ServiceTableMinutes.h"

#include <algorithm>

TPairTableMinutes::TPairTableMinutes(const TRunPlan& Plan)
{
    const TDrawRanges& Ranges = Plan.Ranges;
    const TServiceEntries Entries(Plan);
    const std::vector<std::uint32_t>& Served = Entries.Served;
    const std::vector<std::uint32_t>& Limits = Entries.Limits;
    FCountsGood = Entries.CountsGood;
    FIndexing.ServiceValues = Ranges.ServiceValues;
    FSteps.resize(Ranges.ArrivalValues * Ranges.ServiceValues);
    FLimits.resize(FSteps.size());
    if (!Entries.Offsets.empty()) {
        FOffsets.resize(FSteps.size());
    }
    std::int64_t Rise = 0;
    std::int64_t Drift = 0; // the sum of all pairs' steps, signed
    std::int64_t Drop = 0;
    std::int64_t HighestLimit = 0;
    for (std::uint32_t Arrivals = 0; Arrivals < Ranges.ArrivalValues; ++Arrivals) {
        for (std::uint32_t Index = 0; Index < Ranges.ServiceValues; ++Index) {
            const std::uint32_t Step = Arrivals - Served[Index];
            FSteps[FIndexing.PairIndex(Arrivals, Index)] = Step;
            FLimits[FIndexing.PairIndex(Arrivals, Index)] = Limits[Index];
            if (!FOffsets.empty()) {
                FOffsets[FIndexing.PairIndex(Arrivals, Index)] = Entries.Offsets[Index];
            }
            Rise = std::max<std::int64_t>(Rise, static_cast<std::int32_t>(Step));
            Drift += static_cast<std::int32_t>(Step);
            Drop = std::max<std::int64_t>(Drop, -std::int64_t {static_cast<std::int32_t>(Step)});
            HighestLimit = std::max<std::int64_t>(HighestLimit, Limits[Index]);
        }
    }
    // Starting at a queue Q in [Floor, Ceiling], each of the next StretchMinutes minutes adds its step
    // (as a signed value) to a queue that stays within [Q - StretchMinutes * Drop,
    // Q + StretchMinutes * Rise], so within [HighestLimit, 2^31 - 1]: the sum neither wraps nor turns
    // negative, so the queue is just the running sum, and no minute's queue is below its limit.
    FFloor = HighestLimit + static_cast<std::int64_t>(StretchMinutes) * Drop;
    FCeiling = std::int64_t {0x7FFFFFFF} - static_cast<std::int64_t>(StretchMinutes) * Rise;
    const auto Pairs = static_cast<std::uint32_t>(FSteps.size());
    FIndexing.Pairs = Pairs;
    FIndexing.MinutesPerIndex = 1;
    FIndexing.IndexValues = Pairs;
    if (!FOffsets.empty()) {
        // Entries with offsets count every minute by its own comparison, from any queue: no stretches
        // and no two-minute indices, which know only the limits.
        FFloor = 1;
        FCeiling = 0;
        return;
    }
    // Two minutes an index pay off where the queue climbs to the stretches and stays there, which it
    // does when the average step is positive; a queue that keeps returning to 0 runs minute by minute
    // and does that a little faster from single indices. Either way every minute is exact.
    if (std::uint64_t {Pairs} * Pairs <= TRunPlan::TwoMinuteLimit && Drift > 0) {
        FIndexing.MinutesPerIndex = 2;
        FIndexing.IndexValues = Pairs * Pairs;
        FTwoMinuteSteps.resize(FIndexing.IndexValues);
        FFirstMinutes.resize(FIndexing.IndexValues);
        FSecondMinutes.resize(FIndexing.IndexValues);
        for (std::uint32_t First = 0; First < Pairs; ++First) {
            for (std::uint32_t Second = 0; Second < Pairs; ++Second) {
                // Wrapping like the queue: in a stretch the sum of the signed steps is what is added.
                FTwoMinuteSteps[FIndexing.TwoMinuteIndex(First, Second)] = FSteps[First] + FSteps[Second];
                FFirstMinutes[FIndexing.TwoMinuteIndex(First, Second)] = {FSteps[First], FLimits[First]};
                FSecondMinutes[FIndexing.TwoMinuteIndex(First, Second)] = {FSteps[Second], FLimits[Second]};
            }
        }
    }
}

SCALAR_LOOPS void TPairTableMinutes::RunPairIndices(const std::uint32_t* Indices, std::size_t Count)
{
    const std::uint32_t* Steps = FSteps.data();
    const std::uint32_t* Limits = FLimits.data();
    std::uint32_t Queue = FQueue;
    std::uint32_t BelowLimit = FBelowLimit;
    std::size_t Minute = 0;
    if (!FOffsets.empty()) {
        const std::uint32_t* Offsets = FOffsets.data();
        UNROLL_MINUTES
        for (; Minute < Count; ++Minute) {
            const std::uint32_t Index = Indices[Minute];
            Queue = AdvanceQueue(Queue, Steps[Index]);
            BelowLimit += Queue + Offsets[Index] < Limits[Index] ? 1u : 0u;
        }
    } else if (FIndexing.MinutesPerIndex == 1) {
        while (Minute < Count) {
            const std::size_t End = std::min(Count, Minute + StretchMinutes);
            if (End - Minute == StretchMinutes && Queue >= FFloor && Queue <= FCeiling) {
                // A queue that stays high (see the constructor): the steps just add up, and no minute
                // counts. Two sums keep the additions off one chain.
                std::uint32_t Even = 0;
                std::uint32_t Odd = 0;
                UNROLL_MINUTES
                for (; Minute < End; Minute += 2) {
                    Even += Steps[Indices[Minute]];
                    Odd += Steps[Indices[Minute + 1]];
                }
                Queue += Even + Odd;
                continue;
            }
            UNROLL_MINUTES
            for (; Minute < End; ++Minute) {
                const std::uint32_t Index = Indices[Minute];
                Queue = AdvanceQueue(Queue, Steps[Index]);
                BelowLimit += Queue < Limits[Index] ? 1u : 0u;
            }
        }
    } else {
        // Two minutes an index; Minute is even at the top of the loop.
        const std::uint32_t* TwoMinuteSteps = FTwoMinuteSteps.data();
        const TMinuteEntry* FirstMinutes = FFirstMinutes.data();
        const TMinuteEntry* SecondMinutes = FSecondMinutes.data();
        const std::size_t Whole = Count & ~std::size_t {1};
        while (Minute < Whole) {
            const std::size_t End = std::min(Whole, Minute + StretchMinutes);
            const std::uint32_t* Next = Indices + Minute / 2;
            if (End - Minute == StretchMinutes && Queue >= FFloor && Queue <= FCeiling) {
                // As above: StretchMinutes minutes from a high queue just add up.
                std::uint32_t Even = 0;
                std::uint32_t Odd = 0;
                UNROLL_MINUTES
                for (std::size_t Pair = 0; Pair < StretchMinutes / 2; Pair += 2) {
                    Even += TwoMinuteSteps[Next[Pair]];
                    Odd += TwoMinuteSteps[Next[Pair + 1]];
                }
                Queue += Even + Odd;
                Minute = End;
                continue;
            }
            UNROLL_MINUTES
            for (; Minute < End; Minute += 2, ++Next) {
                const TMinuteEntry& First = FirstMinutes[*Next];
                const TMinuteEntry& Second = SecondMinutes[*Next];
                Queue = AdvanceQueue(Queue, First.Step);
                BelowLimit += Queue < First.Limit ? 1u : 0u;
                Queue = AdvanceQueue(Queue, Second.Step);
                BelowLimit += Queue < Second.Limit ? 1u : 0u;
            }
        }
        if (Whole < Count) {
            const TMinuteEntry& First = FirstMinutes[Indices[Whole / 2]];
            Queue = AdvanceQueue(Queue, First.Step);
            BelowLimit += Queue < First.Limit ? 1u : 0u;
        }
    }
    FQueue = Queue;
    FBelowLimit = BelowLimit;
    FMinutes += static_cast<std::uint32_t>(Count);
}
