#include "models/engine/forms/DeterminedQueue.h"

#include "models/engine/served/RoundedQuotient.h"

namespace {

constexpr std::uint64_t QueueEnd = std::uint64_t {1} << 31;

// Among the queues J * Growth for J from 1 to Last (all below 2^31), how many are bad, where the
// wait falls as the queue grows: those below Limit (TWaitRule::QueueLimit), that is the J below
// ceil(Limit / Growth).
std::uint64_t BadMultiples(std::uint64_t Growth, std::uint64_t Last, std::uint64_t Limit)
{
    const std::uint64_t BelowLimit = (Limit + Growth - 1) / Growth - (Limit == 0 ? 0 : 1);
    return Last < BelowLimit ? Last : BelowLimit;
}

} // namespace

bool IsDeterminedQueue(const TDrawRanges& Ranges)
{
    return Ranges.ArrivalValues == 1 && Ranges.ServiceValues == 1;
}

std::uint32_t DeterminedBadMinutes(const TRunPlan& Plan)
{
    // Both draws give 0: no one arrives, and the service time is MinServiceTime.
    const std::int32_t ServiceTime = Plan.MinServiceTime;
    if (ServiceTime == 0) {
        FailOnZeroServiceTime(Plan.Ranges.DeskCount);
    }
    const auto Minutes = static_cast<std::uint64_t>(Plan.SimulationTime);
    const std::uint32_t Limit = Plan.Rule.QueueLimit(ServiceTime);
    const bool EmptyIsBad = Plan.Rule.EmptyQueueBad();

    // Each minute adds Step = 0 - Served, wrapping, to the queue. From 0, a Step that is negative as
    // a signed word (or 0) leaves the queue at 0 for good.
    const auto Step = 0u - static_cast<std::uint32_t>(RoundedQuotient(Plan.Ranges.DeskCount, ServiceTime));
    if (static_cast<std::int32_t>(Step) <= 0) {
        return EmptyIsBad ? static_cast<std::uint32_t>(Minutes) : 0;
    }
    // Otherwise the queue climbs Step, 2 Step, ..., Last * Step, the largest multiple below 2^31; the
    // next sum lies in [2^31, 2^32), negative as a signed word, so the queue drops to 0 and the
    // climb starts again: a period of Last + 1 minutes. Served is negative here, so DeskCount and
    // ServiceTime have opposite signs and the wait falls as the queue grows.
    const std::uint64_t Growth = Step;
    const std::uint64_t Last = (QueueEnd - 1) / Growth;
    const std::uint64_t Period = Last + 1;
    const std::uint64_t PerPeriod = BadMultiples(Growth, Last, Limit) + (EmptyIsBad ? 1 : 0);
    const std::uint64_t Rest = BadMultiples(Growth, Minutes % Period, Limit);
    return static_cast<std::uint32_t>(Minutes / Period * PerPeriod + Rest);
}
