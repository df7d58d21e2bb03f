#include "models/engine/forms/QueueFreeAnswer.h"

#include "models/engine/served/RoundedQuotient.h"
#include "models/engine/wait/WaitRule.h"

#include <cstdint>
#include <initializer_list>

namespace {

constexpr std::int64_t TwoToThe31 = std::int64_t {1} << 31;
constexpr std::int64_t TwoToThe32 = std::int64_t {1} << 32;

// The service times First to Last of a run that do not wrap, with 0 taken off an end (0 inside a run
// is passed over, as the wait's extremes lie at the ends). A run of 0 alone has no ends.
struct TServiceRun
{
    TServiceRun(std::int64_t First, std::int64_t Last)
        : Low(First == 0 ? 1 : First)
        , High(Last == 0 ? -1 : Last)
    {
    }
    bool Empty() const { return Low > High; }

    std::int64_t Low;
    std::int64_t High;
};

// Whether the queue never leaves 0: every arrival count the run can draw (0 to ArrivalValues - 1, all
// below 2^31) is at most what each of its service times serves (below 2^31 too), so that from 0 the
// step Arrivals - Served lies in (-2^31, 0], wraps nowhere, and clamps to 0 again. Served, DeskCount /
// ServiceTime rounded, is monotone in the service time within each sign, so its least value over a run
// of one sign lies at one of the run's ends; a run through 0 holds 1 and -1, which serve DeskCount and
// -DeskCount, one of them below 0.
bool QueueStaysEmpty(const TRunPlan& Plan, const TServiceRun (&Runs)[2])
{
    if (Plan.Ranges.ArrivalValues > static_cast<std::uint64_t>(TwoToThe31)) {
        return false;
    }
    const auto MostArrivals = static_cast<std::int64_t>(Plan.Ranges.ArrivalValues) - 1;
    bool AnyServiceTime = false;
    for (const TServiceRun& Run : Runs) {
        if (Run.Empty()) {
            continue;
        }
        if (Run.Low < 0 && Run.High > 0) {
            return false;
        }
        for (const std::int64_t ServiceTime : {Run.Low, Run.High}) {
            const std::int64_t Served = RoundedQuotient(Plan.Ranges.DeskCount, static_cast<std::int32_t>(ServiceTime));
            if (Served < MostArrivals || Served >= TwoToThe31) {
                return false;
            }
        }
        AnyServiceTime = true;
    }
    return AnyServiceTime;
}

} // namespace

TQueueFreeAnswer QueueFreeAnswer(const TRunPlan& Plan)
{
    // The service times are MinServiceTime and the ServiceValues - 1 after it, counting on through the
    // wrap from 2^31 - 1 to -2^31: one run, or two where they pass the wrap.
    const std::int64_t First = Plan.MinServiceTime;
    const std::int64_t Last = First + static_cast<std::int64_t>(Plan.Ranges.ServiceValues) - 1;
    const TServiceRun Runs[] = {
        Last < TwoToThe31 ? TServiceRun(First, Last) : TServiceRun(First, TwoToThe31 - 1),
        Last < TwoToThe31 ? TServiceRun(1, 0) : TServiceRun(-TwoToThe31, Last - TwoToThe32),
    };
    const std::int32_t Queues[] = {0, static_cast<std::int32_t>(TwoToThe31 - 1)};
    bool AnyBad = false;
    bool AnyGood = false;
    for (const TServiceRun& Run : Runs) {
        if (Run.Empty()) {
            continue;
        }
        for (const std::int64_t ServiceTime : {Run.Low, Run.High}) {
            for (const std::int32_t Queue : Queues) {
                const bool Bad = ComputedWaitExceeds(Queue, Plan.Ranges.DeskCount,
                                                     static_cast<std::int32_t>(ServiceTime), Plan.Rule.AllowedWait());
                (Bad ? AnyBad : AnyGood) = true;
            }
        }
    }
    if (AnyBad != AnyGood) {
        return AnyBad ? TQueueFreeAnswer::AllBad : TQueueFreeAnswer::NoneBad;
    }
    // Both answers, or no service time but 0: what a queue that stays at 0 answers, if it does.
    if (QueueStaysEmpty(Plan, Runs)) {
        return Plan.Rule.EmptyQueueBad() ? TQueueFreeAnswer::AllBad : TQueueFreeAnswer::NoneBad;
    }
    return TQueueFreeAnswer::Depends;
}
