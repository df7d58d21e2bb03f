#include "models/engine/QueueMinutes.h"

#include <algorithm>

namespace {

std::uint32_t Bits(std::int32_t Value)
{
    return static_cast<std::uint32_t>(Value);
}

// The queue after adding Step: 32-bit wrapping, then a negative result becomes 0. The queue is below
// 2^31 before and after.
std::uint32_t AdvanceQueue(std::uint32_t Queue, std::uint32_t Step)
{
    const std::uint32_t Sum = Queue + Step;
    return static_cast<std::int32_t>(Sum) < 0 ? 0 : Sum;
}

std::uint32_t Magnitude(std::int32_t Value)
{
    return Value < 0 ? 0 - static_cast<std::uint32_t>(Value) : static_cast<std::uint32_t>(Value);
}

// Hands Step over as it is, so that the compiler cannot fold it into the queue's chain as two
// dependent operations (queue + arrivals, then - Served) instead of one.
std::uint32_t OffTheChain(std::uint32_t Step)
{
#if defined(__GNUC__)
    __asm__("" : "+r"(Step));
#endif
    return Step;
}

} // namespace

// The queue's chain is two instructions a minute; unrolling keeps the loop's own counting out of it.
#if defined(__GNUC__)
#define UNROLL_MINUTES _Pragma("GCC unroll 8")
#else
#define UNROLL_MINUTES
#endif

// The minute loops are table lookups: vectorised, they turn into element-by-element inserts that cost
// more than the scalar loads they replace.
#if defined(__GNUC__) && !defined(__clang__)
#define SCALAR_LOOPS __attribute__((optimize("no-tree-vectorize")))
#else
#define SCALAR_LOOPS
#endif

TDrawRanges::TDrawRanges(const TQueueSimInput& Input)
    : ArrivalBound(Bits(Input.MaxArrivals) + 1u)
    , ServiceBound(Bits(Input.MaxServiceTime) - Bits(Input.MinServiceTime))
    , ArrivalValues(ArrivalBound == 0 ? 1 : ArrivalBound)
    , ServiceValues(ServiceBound == 0 ? 1 : ServiceBound)
    , ZeroServiceIndex(0 - Bits(Input.MinServiceTime) < ServiceValues ? 0 - Bits(Input.MinServiceTime) : NoIndex)
    , DeskCount(Input.DeskCount)
{
}

void FailOnZeroServiceTime(std::int32_t DeskCount)
{
    if (DeskCount == 0) {
        throw EInvalidOp();
    }
    throw EZeroDivide();
}

double ShareOfBadMinutes(std::uint32_t BadMinutes, std::int32_t SimulationTime)
{
    if (SimulationTime == 0) {
        throw EInvalidOp(); // BadMinutes is 0 as well
    }
    // Rounded to 64 bits and then to a double, as every quotient of the model.
    return static_cast<double>(static_cast<long double>(BadMinutes) / static_cast<long double>(SimulationTime));
}

TMinuteForm TQueueMinutes::FastestForm(const TQueueSimInput& Input)
{
    if (Supports(TMinuteForm::PairTable, Input)) {
        return TMinuteForm::PairTable;
    }
    if (Supports(TMinuteForm::ServiceTable, Input)) {
        return TMinuteForm::ServiceTable;
    }
    return TMinuteForm::Computed;
}

bool TQueueMinutes::Supports(TMinuteForm Form, const TQueueSimInput& Input)
{
    const TDrawRanges Ranges(Input);
    if (Form == TMinuteForm::Computed) {
        return true;
    }
    if (Form == TMinuteForm::PairTable
        && (Ranges.ZeroServiceIndex != TDrawRanges::NoIndex
            || Ranges.ArrivalValues * Ranges.ServiceValues > PairTableLimit)) {
        return false;
    }
    if (Ranges.ServiceValues > ServiceTableLimit || Input.DeskCount == 0) {
        return false;
    }
    const TWaitRule Rule(Input.DeskCount, Input.AllowedWait);
    int Rising = 0;
    int Falling = 0;
    for (std::uint32_t Index = 0; Index < Ranges.ServiceValues; ++Index) {
        const auto ServiceTime = static_cast<std::int32_t>(Bits(Input.MinServiceTime) + Index);
        if (ServiceTime != 0) {
            ++(Rule.WaitRises(ServiceTime) ? Rising : Falling);
        }
    }
    return Rising == 0 || Falling == 0;
}

TQueueMinutes::TQueueMinutes(const TQueueSimInput& Input, TMinuteForm Form)
    : FSpec(Input)
    , FForm(Form)
    , FRule(Input.DeskCount, Input.AllowedWait)
    , FMinServiceTime(Input.MinServiceTime)
{
    if (Form == TMinuteForm::Computed) {
        FQueues.resize(ComputedPiece);
        return;
    }
    // One entry per service draw. A zero service time never reaches a table, so its entry stays 0.
    std::vector<std::uint32_t> Served(FSpec.ServiceValues, 0);
    FLimits.assign(FSpec.ServiceValues, 0);
    for (std::uint32_t Index = 0; Index < FSpec.ServiceValues; ++Index) {
        const auto ServiceTime = static_cast<std::int32_t>(Bits(FMinServiceTime) + Index);
        if (ServiceTime != 0) {
            Served[Index] = static_cast<std::uint32_t>(RoundedQuotient(Input.DeskCount, ServiceTime));
            FLimits[Index] = FRule.QueueLimit(ServiceTime);
            FCountsGood = FRule.WaitRises(ServiceTime);
        }
    }
    if (Form == TMinuteForm::ServiceTable) {
        FSteps.resize(FSpec.ServiceValues);
        for (std::uint32_t Index = 0; Index < FSpec.ServiceValues; ++Index) {
            FSteps[Index] = 0 - Served[Index];
        }
        return;
    }
    std::vector<std::uint32_t> Limits = std::move(FLimits);
    FSteps.resize(FSpec.ArrivalValues * FSpec.ServiceValues);
    FLimits.resize(FSteps.size());
    std::int64_t Rise = 0;
    std::int64_t Drift = 0; // the sum of all pairs' steps, signed
    std::int64_t Drop = 0;
    std::int64_t HighestLimit = 0;
    for (std::uint32_t Arrivals = 0; Arrivals < FSpec.ArrivalValues; ++Arrivals) {
        for (std::uint32_t Index = 0; Index < FSpec.ServiceValues; ++Index) {
            const std::uint32_t Step = Arrivals - Served[Index];
            FSteps[PairIndex(Arrivals, Index)] = Step;
            FLimits[PairIndex(Arrivals, Index)] = Limits[Index];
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
    FPairs = static_cast<std::uint32_t>(FSteps.size());
    FIndexValues = FPairs;
    // Two minutes an index pay off where the queue climbs to the stretches and stays there, which it
    // does when the average step is positive; a queue that keeps returning to 0 runs minute by minute
    // and does that a little faster from single indices. Either way every minute is exact.
    if (std::uint64_t {FPairs} * FPairs <= TwoMinuteLimit && Drift > 0) {
        FIndexMinutes = 2;
        FIndexValues = FPairs * FPairs;
        FTwoMinuteSteps.resize(FIndexValues);
        FFirstMinutes.resize(FIndexValues);
        FSecondMinutes.resize(FIndexValues);
        for (std::uint32_t First = 0; First < FPairs; ++First) {
            for (std::uint32_t Second = 0; Second < FPairs; ++Second) {
                // Wrapping like the queue: in a stretch the sum of the signed steps is what is added.
                FTwoMinuteSteps[JoinPairs(First, Second)] = FSteps[First] + FSteps[Second];
                FFirstMinutes[JoinPairs(First, Second)] = {FSteps[First], FLimits[First]};
                FSecondMinutes[JoinPairs(First, Second)] = {FSteps[Second], FLimits[Second]};
            }
        }
    }
}

SCALAR_LOOPS void TQueueMinutes::RunPairs(const std::uint32_t* Indices, std::size_t Count)
{
    const std::uint32_t* Steps = FSteps.data();
    const std::uint32_t* Limits = FLimits.data();
    std::uint32_t Queue = FQueue;
    std::uint32_t BelowLimit = FBelowLimit;
    std::size_t Minute = 0;
    if (FIndexMinutes == 1) {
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

SCALAR_LOOPS void TQueueMinutes::RunDraws(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices,
                                          std::size_t Count)
{
    std::uint32_t Queue = FQueue;
    if (FForm == TMinuteForm::ServiceTable) {
        const std::uint32_t* Steps = FSteps.data();
        const std::uint32_t* Limits = FLimits.data();
        std::uint32_t BelowLimit = FBelowLimit;
        UNROLL_MINUTES
        for (std::size_t Minute = 0; Minute < Count; ++Minute) {
            const std::uint32_t Index = ServiceIndices[Minute];
            Queue = AdvanceQueue(Queue, Arrivals[Minute] + Steps[Index]);
            BelowLimit += Queue < Limits[Index] ? 1u : 0u;
        }
        FBelowLimit = BelowLimit;
    } else {
        Queue = FRule.DeskCount() < 0 ? RunComputed<true>(Arrivals, ServiceIndices, Count, Queue)
                                      : RunComputed<false>(Arrivals, ServiceIndices, Count, Queue);
    }
    FQueue = Queue;
    FMinutes += static_cast<std::uint32_t>(Count);
}

template <bool DesksNegative>
SCALAR_LOOPS std::uint32_t TQueueMinutes::RunComputed(const std::uint32_t* Arrivals,
                                                      const std::uint32_t* ServiceIndices, std::size_t Count,
                                                      std::uint32_t Queue)
{
    const std::int32_t DeskCount = FRule.DeskCount();
    const std::int32_t MinServiceTime = FMinServiceTime;
    // |DeskCount / ServiceTime| <= 1/2 rounds to 0 (a tie at 1/2 goes to the even 0), so only service
    // times of magnitude below Twice = 2 |DeskCount| need the quotient. With R = (ServiceIndex + Offset)
    // mod 2^32, Offset = MinServiceTime + Twice - 1, which is (ServiceTime + Twice - 1) mod 2^32, those
    // are exactly the minutes with R < Span = 2 Twice - 1 when Twice <= 2^31: ServiceTime + Twice - 1
    // runs over [-2^31 + Twice - 1, 2^31 + Twice - 2], which holds each residue once, and the
    // service times in (-Twice, Twice) give [0, 2 Twice - 2], the others residues from 2 Twice - 1 on.
    // When Twice > 2^31 the span is 2^32 and every minute takes the quotient, which is 0 where it must
    // be. One addition and one unsigned comparison a minute.
    const std::int64_t Twice = 2 * static_cast<std::int64_t>(Magnitude(DeskCount));
    const std::uint32_t Offset = Bits(MinServiceTime) + static_cast<std::uint32_t>(Twice - 1);
    const std::uint64_t Span
        = std::min<std::uint64_t>(static_cast<std::uint64_t>(2 * Twice - 1), std::uint64_t {1} << 32);
    std::uint32_t* Queues = FQueues.data();
    while (Count > 0) {
        // The queue's chain over a piece of the block, keeping each minute's queue; then the wait rule
        // over the piece, which no longer waits on the chain.
        const std::size_t Piece = Count < FQueues.size() ? Count : FQueues.size();
        for (std::size_t Minute = 0; Minute < Piece; ++Minute) {
            std::uint32_t Step = Arrivals[Minute];
            if (std::uint64_t {ServiceIndices[Minute] + Offset} < Span) [[unlikely]] {
                const auto ServiceTime = static_cast<std::int32_t>(Bits(MinServiceTime) + ServiceIndices[Minute]);
                Step -= static_cast<std::uint32_t>(RoundedQuotient(DeskCount, ServiceTime));
            }
            Queue = AdvanceQueue(Queue, OffTheChain(Step));
            Queues[Minute] = Queue;
        }
        FBadMinutes += CountBadMinutes<DesksNegative>(FRule, Queues, ServiceIndices, MinServiceTime, Piece);
        Arrivals += Piece;
        ServiceIndices += Piece;
        Count -= Piece;
    }
    return Queue;
}
