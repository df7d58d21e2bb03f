#include "models/engine/forms/QueueFreeAnswer.h"

#include <cstdint>

namespace {

constexpr std::int64_t QueueEnd = std::int64_t {1} << 31;

} // namespace

TQueueFreeAnswer QueueFreeAnswer(const TRunPlan& Plan)
{
    // The service times are MinServiceTime and the ServiceValues - 1 after it, counting on through the
    // wrap from 2^31 - 1 to -2^31; the last of them, as an integer without the wrap, is Last. From a
    // negative start they reach the positive ones only through 0, and from one of 0 or more the
    // negative ones only through the wrap.
    const std::int64_t First = Plan.MinServiceTime;
    const std::int64_t Last = First + static_cast<std::int64_t>(Plan.Ranges.ServiceValues) - 1;
    const bool AnyNegative = First < 0 || Last >= QueueEnd;
    const bool AnyPositive = First > 0 || Last > 0;
    // A service time with the sign of DeskCount makes the wait rise (TWaitRule::WaitRises).
    const bool DesksNegative = Plan.Ranges.DeskCount < 0;
    const bool AnyRising = DesksNegative ? AnyNegative : AnyPositive;
    const bool AnyFalling = DesksNegative ? AnyPositive : AnyNegative;
    const bool EmptyBad = Plan.Rule.EmptyQueueBad();
    if (!AnyRising && !EmptyBad) {
        return TQueueFreeAnswer::NoneBad;
    }
    if (!AnyFalling && EmptyBad) {
        return TQueueFreeAnswer::AllBad;
    }
    return TQueueFreeAnswer::Depends;
}
