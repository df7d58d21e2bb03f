/*
 * Carries the queue and the count of bad minutes through a run, fed with indices that are drawn
 * elsewhere. The constructor folds the division and the wait test into table entries where the
 * form has a table, so a minute there costs a lookup and a few additions; the computed form
 * divides every minute. RunPairs and RunDraws take up FQueue and FBadMinutes and store them back,
 * so a run can be fed in batches.
 */
#include "models/QueueMinutes.h"

namespace {

std::uint32_t Bits(std::int32_t Value)
{
    return static_cast<std::uint32_t>(Value);
}

// The queue after adding Step: 32-bit wrapping, then a negative result becomes 0. The queue is below
// 2^31 before and after.
std::uint32_t AdvanceQueue(std::uint32_t Queue, std::uint32_t Step)
{
    // Served arrives as a negative step: queue 3 plus step 2^32 - 5 is 2^32 - 2, which reads as -2
    // and becomes 0. A sum from 2^31 up reads as negative too.
    const std::uint32_t Sum = Queue + Step;
    return static_cast<std::int32_t>(Sum) < 0 ? 0 : Sum;
}

} // namespace

// MaxServiceTime itself is left out: 2 and 5 give the values 2, 3 and 4. A bound of 0 still leaves
// one value, index 0. ZeroServiceIndex is -MinServiceTime when in range: -2 and 3 give index 2,
// while for 2 and 5 the negation wraps to 2^32 - 2 and yields NoIndex.
TMinuteDrawSpec::TMinuteDrawSpec(const TQueueSimInput& Input)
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
    const TMinuteDrawSpec Spec(Input);
    switch (Form) {
        case TMinuteForm::PairTable:
            // DrawPairs does not test for a zero service time, so such inputs get no pair table; a
            // service table can take them because DrawMinutes throws first.
            return Spec.ZeroServiceIndex == TMinuteDrawSpec::NoIndex
                && Spec.ArrivalValues * Spec.ServiceValues <= PairTableLimit;
        case TMinuteForm::ServiceTable:
            return Spec.ServiceValues <= ServiceTableLimit;
        case TMinuteForm::Computed:
            return true;
    }
    return false;
}

// Form must be one that Supports accepts for Input; it is not checked here.
TQueueMinutes::TQueueMinutes(const TQueueSimInput& Input, TMinuteForm Form)
    : FSpec(Input)
    , FForm(Form)
    , FRule(Input.DeskCount, Input.AllowedWait)
    , FMinServiceTime(Input.MinServiceTime)
{
    if (Form == TMinuteForm::Computed) {
        return;
    }
    // One entry per service draw: -Served and the bad-queue key. A zero service time never reaches a
    // table, so its entry stays empty.
    std::vector<TEntry> Services(FSpec.ServiceValues, TEntry {0, 0});
    for (std::uint32_t Index = 0; Index < FSpec.ServiceValues; ++Index) {
        const auto ServiceTime = static_cast<std::int32_t>(Bits(FMinServiceTime) + Index);
        if (ServiceTime != 0) {
            const auto Served = static_cast<std::uint32_t>(RoundedQuotient(Input.DeskCount, ServiceTime));
            Services[Index] = TEntry {0 - Served, FRule.BadQueueKey(ServiceTime)};
        }
    }
    if (Form == TMinuteForm::ServiceTable) {
        FTable = std::move(Services);
        return;
    }
    FTable.resize(FSpec.ArrivalValues * FSpec.ServiceValues);
    for (std::uint32_t Arrivals = 0; Arrivals < FSpec.ArrivalValues; ++Arrivals) {
        for (std::uint32_t Index = 0; Index < FSpec.ServiceValues; ++Index) {
            const TEntry& Service = Services[Index];
            // Adding 0 - Served subtracts it modulo 2^32: 6 desks and service time 2 give Served
            // 3, so with 5 arrivals the pair's Step is 2.
            FTable[PairIndex(Arrivals, Index)] = TEntry {Arrivals + Service.Step, Service.BadKey};
        }
    }
}

void TQueueMinutes::RunPairs(const std::uint32_t* PairIndices, std::size_t Count)
{
    const TEntry* Table = FTable.data();
    std::uint32_t Queue = FQueue;
    std::uint32_t BadMinutes = FBadMinutes;
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        const TEntry Entry = Table[PairIndices[Minute]];
        Queue = AdvanceQueue(Queue, Entry.Step);
        // The sum's top bit is the bad flag: with a key of 2^31 - 10, a queue of 9 adds 0 and a
        // queue of 10 adds 1.
        BadMinutes += (Queue + Entry.BadKey) >> 31;
    }
    FQueue = Queue;
    FBadMinutes = BadMinutes;
}

void TQueueMinutes::RunDraws(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count)
{
    std::uint32_t Queue = FQueue;
    std::uint32_t BadMinutes = FBadMinutes;
    if (FForm == TMinuteForm::ServiceTable) {
        const TEntry* Table = FTable.data();
        for (std::size_t Minute = 0; Minute < Count; ++Minute) {
            const TEntry Entry = Table[ServiceIndices[Minute]];
            Queue = AdvanceQueue(Queue, Arrivals[Minute] + Entry.Step);
            BadMinutes += (Queue + Entry.BadKey) >> 31;
        }
    } else {
        // Without a service table each minute divides anew, so the draw must already have refused
        // a service time of 0.
        const std::int32_t DeskCount = FRule.DeskCount();
        for (std::size_t Minute = 0; Minute < Count; ++Minute) {
            const auto ServiceTime = static_cast<std::int32_t>(Bits(FMinServiceTime) + ServiceIndices[Minute]);
            const auto Served = static_cast<std::uint32_t>(RoundedQuotient(DeskCount, ServiceTime));
            Queue = AdvanceQueue(Queue, Arrivals[Minute] - Served);
            BadMinutes += FRule.Exceeds(static_cast<std::int32_t>(Queue), ServiceTime) ? 1u : 0u;
        }
    }
    FQueue = Queue;
    FBadMinutes = BadMinutes;
}
