#include "models/engine/RunPlan.h"

#include "models/FloatErrors.h"
#include "models/engine/MinuteLoop.h"

namespace {

bool FitsServiceTable(const TDrawRanges& Ranges, const TWaitRule& Rule, std::int32_t MinServiceTime)
{
    if (Ranges.ServiceValues > TRunPlan::ServiceTableLimit || Ranges.DeskCount == 0) {
        return false;
    }
    int Rising = 0;
    int Falling = 0;
    for (std::uint32_t Index = 0; Index < Ranges.ServiceValues; ++Index) {
        const auto ServiceTime = static_cast<std::int32_t>(Bits(MinServiceTime) + Index);
        if (ServiceTime != 0) {
            ++(Rule.WaitRises(ServiceTime) ? Rising : Falling);
        }
    }
    return Rising == 0 || Falling == 0;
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
    , ServiceTableFits(FitsServiceTable(Ranges, Rule, MinServiceTime))
{
}

bool TRunPlan::Supports(TMinuteForm Form) const
{
    switch (Form) {
        case TMinuteForm::PairTable:
            return ServiceTableFits && Ranges.ZeroServiceIndex == TDrawRanges::NoIndex
                && Ranges.ArrivalValues * Ranges.ServiceValues <= PairTableLimit;
        case TMinuteForm::ServiceTable:
            return ServiceTableFits;
        case TMinuteForm::Computed:
            break;
    }
    return true;
}

TMinuteForm TRunPlan::FastestForm() const
{
    if (Supports(TMinuteForm::PairTable)) {
        return TMinuteForm::PairTable;
    }
    if (Supports(TMinuteForm::ServiceTable)) {
        return TMinuteForm::ServiceTable;
    }
    return TMinuteForm::Computed;
}
