#include "models/engine/forms/ComputedMinutes.h"

#include "models/ModelArithmetic.h"
#include "models/engine/CpuDispatch.h"
#include "models/engine/ServiceTime.h"
#include "models/engine/forms/MinuteLoop.h"
#include "models/engine/served/RoundedQuotient.h"
#include "models/engine/served/ServedSteps.h"
#include "models/engine/wait/BadMinuteCount.h"
#include "models/engine/wait/BadMinuteLanes.h"

#include <algorithm>

namespace {

std::uint32_t Magnitude(std::int32_t Value)
{
    return Value < 0 ? 0 - static_cast<std::uint32_t>(Value) : static_cast<std::uint32_t>(Value);
}

// Hands Value over as it is, in a general register. For a step: so that the compiler cannot fold it
// into the queue's chain as two dependent operations (queue + arrivals, then - Served) instead of one.
// For the queue beside the vector count: so that the compiler, with the vector unit at hand, does not
// move the chain there, where every minute's step and queue would cost a transfer.
std::uint32_t InGeneralRegister(std::uint32_t Value)
{
#if defined(__GNUC__)
    __asm__("" : "+r"(Value));
#endif
    return Value;
}

// The queue's chain over Minutes minutes from Queue: StepOf(Minute) is what the minute adds, read
// before Queues[Minute] is set to the minute's queue (so the steps may be kept there). Returns the last
// queue.
template <class TStepOf>
SCALAR_LOOPS std::uint32_t Chain(std::uint32_t Queue, TStepOf StepOf, std::uint32_t* Queues, std::size_t Minutes)
{
    UNROLL_MINUTES
    for (std::size_t Minute = 0; Minute < Minutes; ++Minute) {
        Queue = AdvanceQueue(Queue, StepOf(Minute));
        Queues[Minute] = Queue;
    }
    return Queue;
}

#if defined(BANKQUEUE_AVX2)

// Chain, with the bad minutes counted beside it (TBadMinuteLanes) and added to Bad: a group of four
// minutes every four minutes of the chain, Lag minutes behind it. The chain waits on itself, two
// instructions a minute, and leaves most of the processor idle; the count, which waits on nothing but
// the queues already stored, fills it. Lag keeps the count's vector loads of four queues clear of the
// chain's stores still in flight, which could not be forwarded to them.
template <bool DesksNegative, bool EmptyDecided, class TStepOf>
SCALAR_LOOPS WAIT_LANES_TARGET std::uint32_t
ChainBesideCount(std::uint32_t Queue, TStepOf StepOf, std::uint32_t* Queues, std::size_t Minutes, const TWaitRule& Rule,
                 const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime, std::uint32_t& Bad)
{
    constexpr std::size_t Lag = 64;
    TBadMinuteLanes<DesksNegative, EmptyDecided> Lanes(Rule, MinServiceTime);
    std::size_t Counted = 0;
    std::size_t Minute = 0;
    for (; Minute + 4 <= Minutes; Minute += 4) {
        for (std::size_t Next = Minute; Next < Minute + 4; ++Next) {
            Queue = InGeneralRegister(AdvanceQueue(Queue, StepOf(Next)));
            Queues[Next] = Queue;
        }
        if (Minute >= Lag) {
            Lanes.AddGroup(Queues + Counted, ServiceIndices + Counted);
            Counted += 4;
        }
    }
    for (; Minute < Minutes; ++Minute) {
        Queue = AdvanceQueue(Queue, StepOf(Minute));
        Queues[Minute] = Queue;
    }
    for (; Counted + 4 <= Minutes; Counted += 4) {
        Lanes.AddGroup(Queues + Counted, ServiceIndices + Counted);
    }
    Bad += Lanes.Bad()
        + CountBadMinutesPortable<DesksNegative>(Rule, Queues + Counted, ServiceIndices + Counted, MinServiceTime,
                                                 Minutes - Counted);
    return Queue;
}

#endif

// Chain over a piece, and its bad minutes added to Bad: beside the chain where the processor has the
// vector count, after it otherwise.
template <bool DesksNegative, class TStepOf>
std::uint32_t ChainAndCount(std::uint32_t Queue, TStepOf StepOf, std::uint32_t* Queues, std::size_t Minutes,
                            const TWaitRule& Rule, const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime,
                            std::uint32_t& Bad)
{
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        return !Rule.SignDecidesEmptyQueue()
            ? ChainBesideCount<DesksNegative, true>(Queue, StepOf, Queues, Minutes, Rule, ServiceIndices,
                                                    MinServiceTime, Bad)
            : ChainBesideCount<DesksNegative, false>(Queue, StepOf, Queues, Minutes, Rule, ServiceIndices,
                                                     MinServiceTime, Bad);
    }
#endif
    Queue = Chain(Queue, StepOf, Queues, Minutes);
    Bad += CountBadMinutes<DesksNegative>(Rule, Queues, ServiceIndices, MinServiceTime, Minutes);
    return Queue;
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
        // The queue's chain over a piece of the block, keeping each minute's queue for the wait rule,
        // which waits on nothing else (ChainAndCount).
        const std::size_t Minutes = Count < Piece ? Count : Piece;
        if (ServesOften) {
            // The steps go where the queues will be, and each is replaced by its minute's queue.
            ServedSteps(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Minutes, Queues);
            const auto Step = [Queues](std::size_t Minute) { return Queues[Minute]; };
            Queue = ChainAndCount<DesksNegative>(Queue, Step, Queues, Minutes, FRule, ServiceIndices, MinServiceTime,
                                                 FBadMinutes);
        } else {
            // Captured by value and handed over by value, so that the compiler knows the queues' stores
            // leave Offset and the rest alone and keeps them in registers.
            const auto Step = [Arrivals, ServiceIndices, Offset, Span, DeskCount, MinServiceTime](std::size_t Minute) {
                std::uint32_t Served = 0;
                if (std::uint64_t {ServiceIndices[Minute] + Offset} < Span) [[unlikely]] {
                    const std::int32_t ServiceTime = ServiceTimeOf(MinServiceTime, ServiceIndices[Minute]);
                    Served = static_cast<std::uint32_t>(RoundedQuotient(DeskCount, ServiceTime));
                }
                return InGeneralRegister(Arrivals[Minute] - Served);
            };
            Queue = ChainAndCount<DesksNegative>(Queue, Step, Queues, Minutes, FRule, ServiceIndices, MinServiceTime,
                                                 FBadMinutes);
        }
        Arrivals += Minutes;
        ServiceIndices += Minutes;
        Count -= Minutes;
    }
    return Queue;
}
