#include "models/engine/ComputedMinutes.h"

#include "models/engine/BadMinuteCount.h"
#include "models/engine/MinuteLoop.h"
#include "models/engine/RoundedQuotient.h"
#include "models/engine/ServedSteps.h"

#include <algorithm>

namespace {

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

TComputedMinutes::TComputedMinutes(const TRunPlan& Plan)
    : FRule(Plan.Rule)
    , FMinServiceTime(Plan.MinServiceTime)
    , FServiceValues(Plan.Ranges.ServiceValues)
    , FQueues(Piece)
{
}

void TComputedMinutes::RunDraws(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count)
{
    FQueue = FRule.DeskCount() < 0 ? RunDrawsFor<true>(Arrivals, ServiceIndices, Count, FQueue)
                                   : RunDrawsFor<false>(Arrivals, ServiceIndices, Count, FQueue);
}

template <bool DesksNegative>
SCALAR_LOOPS std::uint32_t TComputedMinutes::RunDrawsFor(const std::uint32_t* Arrivals,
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
    // Where at least one service draw in 64 needs the quotient, the branch below is mispredicted and
    // the quotient computed one at a time often enough to cost more than computing every minute's step
    // first, four at a time.
    const bool ServesOften = Span * 64 >= FServiceValues;
    std::uint32_t* Queues = FQueues.data();
    while (Count > 0) {
        // The queue's chain over a piece of the block, keeping each minute's queue; then the wait rule
        // over the piece, which no longer waits on the chain.
        const std::size_t Minutes = Count < Piece ? Count : Piece;
        if (ServesOften) {
            // The steps go where the queues will be, and each is replaced by its minute's queue.
            ServedSteps(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Minutes, Queues);
            UNROLL_MINUTES
            for (std::size_t Minute = 0; Minute < Minutes; ++Minute) {
                Queue = AdvanceQueue(Queue, Queues[Minute]);
                Queues[Minute] = Queue;
            }
        } else {
            for (std::size_t Minute = 0; Minute < Minutes; ++Minute) {
                std::uint32_t Step = Arrivals[Minute];
                if (std::uint64_t {ServiceIndices[Minute] + Offset} < Span) [[unlikely]] {
                    const auto ServiceTime = static_cast<std::int32_t>(Bits(MinServiceTime) + ServiceIndices[Minute]);
                    Step -= static_cast<std::uint32_t>(RoundedQuotient(DeskCount, ServiceTime));
                }
                Queue = AdvanceQueue(Queue, OffTheChain(Step));
                Queues[Minute] = Queue;
            }
        }
        FBadMinutes += CountBadMinutes<DesksNegative>(FRule, Queues, ServiceIndices, MinServiceTime, Minutes);
        Arrivals += Minutes;
        ServiceIndices += Minutes;
        Count -= Minutes;
    }
    return Queue;
}
