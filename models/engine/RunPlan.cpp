#include "models/engine/RunPlan.h"

#include "models/FloatErrors.h"
#include "models/ModelArithmetic.h"
#include "models/engine/CpuDispatch.h"
#include "models/engine/served/ServedSteps.h"

#include <limits>

namespace {

// Whether every service time but 0 makes the wait move the same way with the queue: the wait rises
// with the queue exactly where ServiceTime and DeskCount have the same sign (TWaitRule::WaitRises), so
// this asks whether the service times, MinServiceTime + Index for Index below ServiceValues, wrapping,
// hold both a negative and a positive one. At most one wrap happens, as ServiceValues <= 2^32: without
// it they are the integers from MinServiceTime to Last, mixed exactly when MinServiceTime < 0 < Last;
// with it they run from MinServiceTime up to 2^31 - 1 and on from -2^31, so both signs are there.
// Counted in closed form, since a run plan is made for every press, short runs included.
bool WaitMovesAlike(const TDrawRanges& Ranges, std::int32_t MinServiceTime)
{
    if (Ranges.DeskCount == 0) {
        return false;
    }
    const std::int64_t Last = std::int64_t {MinServiceTime} + static_cast<std::int64_t>(Ranges.ServiceValues) - 1;
    if (Last > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    return !(MinServiceTime < 0 && Last > 0);
}

} // namespace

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

TRunPlan::TRunPlan(const TQueueSimInput& Input)
    : Ranges(Input)
    , MinServiceTime(Input.MinServiceTime)
    , SimulationTime(Input.SimulationTime)
    , Rule(Input.DeskCount, Input.AllowedWait)
    , WaitMovesAlike(::WaitMovesAlike(Ranges, MinServiceTime))
{
}

bool TRunPlan::Supports(TMinuteForm Form) const
{
    switch (Form) {
        case TMinuteForm::PairTable:
            // The pair table's own limit bounds its service times too.
            return Ranges.DeskCount != 0 && Ranges.ZeroServiceIndex == TDrawRanges::NoIndex
                && Ranges.ArrivalValues * Ranges.ServiceValues <= PairTableLimit;
        case TMinuteForm::ServiceTable:
            return Ranges.DeskCount != 0 && Ranges.ServiceValues <= ServiceTableLimit;
        case TMinuteForm::Computed:
            break;
    }
    return true;
}

TMinuteForm TRunPlan::FastestForm() const
{
    const std::uint64_t Minutes = SimulationTime > 0 ? static_cast<std::uint64_t>(SimulationTime) : 0;
    if (ServiceTimesThroughTheWrap() && ProcessorHasAvx512()) {
        return TMinuteForm::Computed;
    }
    // Both value counts are below 2^32, so their product does not wrap; the tables' limits keep the
    // rest small.
    const std::uint64_t Pairs = Ranges.ArrivalValues * Ranges.ServiceValues;
    // A pair table whose entries carry offsets (service times that move the wait both ways) has no
    // stretches and three lookups a minute; past MixedPairTableLimit pairs it ran slower than the
    // service table and the computed form, below it faster.
    if (Pairs <= (WaitMovesAlike ? PairTableLimit : MixedPairTableLimit)) {
        const std::uint64_t TwoMinuteEntries = Pairs * Pairs <= TwoMinuteLimit ? Pairs * Pairs : Pairs;
        const std::uint64_t Entries = Ranges.ServiceValues + TwoMinuteEntries;
        if (Minutes >= MinutesPerPairEntry(Entries) * Entries && Supports(TMinuteForm::PairTable)) {
            return TMinuteForm::PairTable;
        }
    }
    if (Minutes >= MinutesPerServiceEntry * Ranges.ServiceValues && Supports(TMinuteForm::ServiceTable)
        && (Ranges.ServiceValues <= SmallServiceTable
            || MeanClimb() >= ClimbPerServiceTime * static_cast<double>(Ranges.ServiceValues))) {
        return TMinuteForm::ServiceTable;
    }
    return TMinuteForm::Computed;
}

bool TRunPlan::ServiceTimesThroughTheWrap() const
{
    return !WaitMovesAlike && Ranges.DeskCount != 0 && Ranges.ZeroServiceIndex == TDrawRanges::NoIndex;
}

double TRunPlan::MeanClimb() const
{
    const double MeanArrivals = 0.5 * static_cast<double>(Ranges.ArrivalValues - 1);
    return MeanArrivals - MeanQuotientMagnitude(Ranges.DeskCount, MinServiceTime, Ranges.ServiceValues);
}
