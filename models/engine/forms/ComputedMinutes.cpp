#include "models/engine/forms/ComputedMinutes.h"

#include "models/engine/CpuDispatch.h"
#include "models/engine/forms/ChainInSegments.h"
#include "models/engine/forms/MinuteLoop.h"
#include "models/engine/served/ServedSteps.h"
#include "models/engine/served/ServedStepsAvx512.h"
#include "models/engine/wait/BadMinuteCount.h"
#include "models/engine/wait/BadMinuteLanes.h"
#include "models/engine/wait/FloatBadMinuteLanes.h"

#include <type_traits>

namespace {

// One minute of the chain: Queue + Step, wrapping, a negative sum becomes 0, and the queue goes into
// Slot (AdvanceQueue), which may be Step itself. Written out for x86-64 so that the chain stays three
// instructions a minute in general registers: with the vector unit at hand, the compiler otherwise
// parks the queue in a vector register between minutes, and each transfer lengthens the chain.
__attribute__((always_inline)) inline void AdvanceInto(std::uint32_t& Queue, const std::uint32_t& Step,
                                                       std::uint32_t& Slot)
{
#if defined(__x86_64__) && defined(__GNUC__)
    const std::uint32_t Zero = 0;
    __asm__("addl %[Step], %[Queue]\n\t"
            "cmovsl %[Zero], %[Queue]\n\t"
            "movl %[Queue], %[Slot]"
            : [Queue] "+r"(Queue), [Slot] "=m"(Slot)
            : [Step] "m"(Step), [Zero] "r"(Zero)
            : "cc");
#else
    Queue = AdvanceQueue(Queue, Step);
    Slot = Queue;
#endif
}

// Where a piece's steps come from: Arrivals - Served for its minutes, worked out by the vector code
// many minutes at a time, into Queues, where the chain takes them; or, where no service draw serves
// anyone, the arrivals themselves, read where they are.
struct TStepSource
{
    std::int32_t DeskCount;
    std::int32_t MinServiceTime;
    bool ServesNobody;
    const TServingDraws* Serving; // where few draws serve anyone; null where most do
    bool AtAGlance; // where most do, whether ServedStepsAtAGlance pays
    const std::uint32_t* Arrivals;
    const std::uint32_t* ServiceIndices;
    std::uint32_t* Queues;

    // The steps, once Prepare has worked them out.
    const std::uint32_t* Steps() const { return ServesNobody ? Arrivals : Queues; }

    void Prepare(std::size_t First, std::size_t Count) const
    {
        if (ServesNobody) {
            return;
        }
        if (Serving == nullptr && AtAGlance) {
            ServedStepsAtAGlance(DeskCount, MinServiceTime, Arrivals + First, ServiceIndices + First, Count,
                                 Queues + First);
        } else if (Serving == nullptr) {
            ServedSteps(DeskCount, MinServiceTime, Arrivals + First, ServiceIndices + First, Count, Queues + First);
        } else {
            ServedStepsWhereFew(DeskCount, MinServiceTime, *Serving, Arrivals + First, ServiceIndices + First, Count,
                                Queues + First);
        }
    }
};

#if defined(BANKQUEUE_AVX512)

// TStepSource::Prepare with the AVX-512 kernels inline, for the chain's own loop; the few minutes a
// kernel leaves go to Prepare.
WIDE_LANES_TARGET inline void PrepareWide(const TStepSource& Steps, std::size_t First, std::size_t Count)
{
    std::size_t Done;
    if (Steps.ServesNobody) {
        return;
    }
    if (Steps.Serving == nullptr && Steps.AtAGlance) {
        Done = ServedStepsSixteenAtAGlance(Steps.DeskCount, Steps.MinServiceTime, Steps.Arrivals + First,
                                           Steps.ServiceIndices + First, Count, Steps.Queues + First);
    } else if (Steps.Serving == nullptr) {
        Done = ServedStepsEightAtOnce(Steps.DeskCount, Steps.MinServiceTime, Steps.Arrivals + First,
                                      Steps.ServiceIndices + First, Count, Steps.Queues + First);
    } else {
        Done = ServedStepsWhereFewSixteenAtOnce(Steps.DeskCount, Steps.MinServiceTime, *Steps.Serving,
                                                Steps.Arrivals + First, Steps.ServiceIndices + First, Count,
                                                Steps.Queues + First);
    }
    if (Done < Count) {
        Steps.Prepare(First + Done, Count - Done);
    }
}

#endif

#if defined(BANKQUEUE_AVX2)

// Chain, with the bad minutes counted beside it by Lanes (TBadMinuteLanes or TFloatBadMinuteLanes) and
// added to Bad: a group every group of minutes of the chain, Lag minutes behind it, and the steps
// worked out a stretch of StepsAtOnce minutes ahead of it. The chain waits on itself, two
// instructions a minute, and leaves most of the processor idle; the count and the steps, which wait
// on nothing but what is already stored, fill it. Lag keeps the count's vector loads of a group's
// queues clear of the chain's stores still in flight, which could not be forwarded to them. The
// minutes of a last part group are counted one at a time. Returns the last queue.
template <bool DesksNegative, bool Wide, class TLanes>
__attribute__((always_inline)) inline std::uint32_t
ChainBeside(TLanes&& Lanes, std::uint32_t Queue, const TStepSource& Steps, std::size_t Minutes, const TWaitRule& Rule,
            const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime, std::uint32_t& Bad,
            [[maybe_unused]] TWidePairsAhead* Ahead)
{
    // The steps of a stretch: with AVX-512 worked out in this loop, not called for (PrepareWide).
    const auto Prepare = [&Steps](std::size_t First, std::size_t Count) __attribute__((always_inline))
    {
#if defined(BANKQUEUE_AVX512)
        if constexpr (Wide) {
            PrepareWide(Steps, First, Count);
            return;
        }
#endif
        Steps.Prepare(First, Count);
    };
    constexpr std::size_t Lag = 64;
    constexpr std::size_t StepsAtOnce = 64; // the minutes of a stretch, each stretch's steps one stretch ahead
    constexpr std::size_t Group = std::remove_reference_t<TLanes>::GroupMinutes;
    static_assert(Lag % Group == 0 && StepsAtOnce % Group == 0);
    std::uint32_t* const Queues = Steps.Queues;
    const std::uint32_t* const From = Steps.Steps();
    const auto ChainGroup = [&Queue, From, Queues](std::size_t First) {
        for (std::size_t Next = First; Next < First + Group; ++Next) {
            AdvanceInto(Queue, From[Next], Queues[Next]);
        }
    };
#if defined(BANKQUEUE_AVX512)
    // The next block's drawing, kept in registers while the chain runs, and handed back after it.
    TWidePairsAhead Drawing {};
    DrawKernels::TWidePairLanes DrawingLanes {};
    if constexpr (Wide) {
        if (Ahead != nullptr) {
            Drawing = *Ahead;
            DrawingLanes = DrawKernels::WidePairLanes(Drawing.ArrivalValues, Drawing.ServiceValues, Drawing.Reject);
        }
    }
#endif
    std::size_t Prepared = Minutes < Lag + StepsAtOnce ? Minutes : Lag + StepsAtOnce;
    Prepare(0, Prepared);
    // The first Lag minutes, with nothing to count yet; then stretch by stretch, the next stretch's
    // steps first, so that the loop over a stretch holds no more than the chain and the count need.
    std::size_t Minute = 0;
    for (; Minute < Lag && Minute + Group <= Minutes; Minute += Group) {
        ChainGroup(Minute);
    }
    for (; Minute >= Lag && Minute + StepsAtOnce <= Minutes; Minute += StepsAtOnce) {
        const std::size_t Count = Minutes - Prepared < StepsAtOnce ? Minutes - Prepared : StepsAtOnce;
        Prepare(Prepared, Count);
        Prepared += Count;
        std::uint32_t* At = Queues + Minute;
        const std::uint32_t* Services = ServiceIndices + (Minute - Lag);
        for (std::uint32_t* const End = At + StepsAtOnce; At < End; At += Group, Services += Group) {
            ChainGroup(static_cast<std::size_t>(At - Queues));
            Lanes.AddGroup(At - Lag, Services);
#if defined(BANKQUEUE_AVX512)
            if constexpr (Wide) {
                if (Ahead != nullptr) {
                    // A register of words for every eight minutes, at least a word a minute.
                    for (std::size_t Eight = 0; Eight < Group; Eight += 8) {
                        DrawAheadStep(Drawing, DrawingLanes);
                    }
                }
            }
#endif
        }
    }
#if defined(BANKQUEUE_AVX512)
    if constexpr (Wide) {
        if (Ahead != nullptr) {
            *Ahead = Drawing;
        }
    }
#endif
    // The rest: its steps, its minutes, and the count of all minutes not counted yet.
    Prepare(Prepared, Minutes - Prepared);
    std::size_t Counted = Minute >= Lag ? Minute - Lag : 0;
    for (; Minute < Minutes; ++Minute) {
        AdvanceInto(Queue, From[Minute], Queues[Minute]);
    }
    for (; Counted + Group <= Minutes; Counted += Group) {
        Lanes.AddGroup(Queues + Counted, ServiceIndices + Counted);
    }
    Bad += Lanes.Bad()
        + CountBadMinutesPortable<DesksNegative>(Rule, Queues + Counted, ServiceIndices + Counted, MinServiceTime,
                                                 Minutes - Counted);
    return Queue;
}

template <bool DesksNegative, bool EmptyDecided>
SCALAR_LOOPS WAIT_LANES_TARGET std::uint32_t
ChainBesideCountAvx2(std::uint32_t Queue, const TStepSource& Steps, std::size_t Minutes, const TWaitRule& Rule,
                     const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime, std::uint32_t& Bad,
                     TWidePairsAhead* Ahead)
{
    return ChainBeside<DesksNegative, false>(TBadMinuteLanes<DesksNegative, EmptyDecided>(Rule, MinServiceTime), Queue,
                                             Steps, Minutes, Rule, ServiceIndices, MinServiceTime, Bad, Ahead);
}

#if defined(BANKQUEUE_AVX512)

template <bool DesksNegative, bool EmptyDecided>
SCALAR_LOOPS WIDE_LANES_TARGET std::uint32_t
ChainBesideCountAvx512(std::uint32_t Queue, const TStepSource& Steps, std::size_t Minutes, const TWaitRule& Rule,
                       const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime, std::uint32_t& Bad,
                       TWidePairsAhead* Ahead)
{
    return ChainBeside<DesksNegative, true>(TFloatBadMinuteLanes<DesksNegative, EmptyDecided>(Rule, MinServiceTime),
                                            Queue, Steps, Minutes, Rule, ServiceIndices, MinServiceTime, Bad, Ahead);
}

#endif

#endif

// Chain over a piece with its steps from Steps, and its bad minutes added to Bad: beside the chain
// where the processor has a vector count, after it otherwise.
template <bool DesksNegative>
std::uint32_t ChainAndCount(std::uint32_t Queue, const TStepSource& Steps, std::size_t Minutes, const TWaitRule& Rule,
                            const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime, std::uint32_t& Bad,
                            TWidePairsAhead* Ahead)
{
    using TVectorChain = std::uint32_t (*)(std::uint32_t, const TStepSource&, std::size_t, const TWaitRule&,
                                           const std::uint32_t*, std::int32_t, std::uint32_t&, TWidePairsAhead*);
    TVectorChain VectorChain = nullptr;
    const bool EmptyDecided = !Rule.SignDecidesEmptyQueue();
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        VectorChain
            = EmptyDecided ? &ChainBesideCountAvx2<DesksNegative, true> : &ChainBesideCountAvx2<DesksNegative, false>;
    }
#endif
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        VectorChain = EmptyDecided ? &ChainBesideCountAvx512<DesksNegative, true>
                                   : &ChainBesideCountAvx512<DesksNegative, false>;
    }
#endif
    if (VectorChain != nullptr) {
        return VectorChain(Queue, Steps, Minutes, Rule, ServiceIndices, MinServiceTime, Bad, Ahead);
    }
    static_cast<void>(EmptyDecided);
    static_cast<void>(Ahead); // the drawer finishes the next block alone
    Steps.Prepare(0, Minutes);
    Queue = ChainSteps(Queue, Steps.Steps(), Steps.Queues, 0, Minutes);
    Bad += CountBadMinutes<DesksNegative>(Rule, Steps.Queues, ServiceIndices, MinServiceTime, Minutes);
    return Queue;
}

} // namespace

TComputedMinutes::TComputedMinutes(const TRunPlan& Plan)
    : FRule(Plan.Rule)
    , FMinServiceTime(Plan.MinServiceTime)
    , FServing(Plan.Ranges.DeskCount, Plan.MinServiceTime)
    // Where at least one service draw in 64 serves someone, looking for those minutes costs more than
    // computing every minute's quotient, four or eight at a time.
    , FServesOften(FServing.Span * 64 >= Plan.Ranges.ServiceValues)
    // Where none of the service draws serves anyone, the steps would be a copy of the arrivals: the chain
    // reads them where they are, which made the sampler's 165 such computed presses (seed 988251) 1.13
    // times as fast in the median.
    , FServesNobody(!FServing.ServesAnyBelow(Plan.Ranges.ServiceValues))
    , FAtAGlance(GlanceRoundsMostQuotients(Plan.Ranges.DeskCount, Plan.MinServiceTime, Plan.Ranges.ServiceValues))
    , FQueues(Piece)
    , FSteps(Piece)
{
}

void TComputedMinutes::RunDraws(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                                TWidePairsAhead* Ahead)
{
    FQueue = FRule.DeskCount() < 0 ? RunDrawsFor<true>(Arrivals, ServiceIndices, Count, FQueue, Ahead)
                                   : RunDrawsFor<false>(Arrivals, ServiceIndices, Count, FQueue, Ahead);
}

template <bool DesksNegative>
std::uint32_t TComputedMinutes::RunDrawsFor(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices,
                                            std::size_t Count, std::uint32_t Queue, TWidePairsAhead* Ahead)
{
    std::uint32_t* Queues = FQueues.data();
    while (Count > 0) {
        // The queue's chain over the piece keeps each minute's queue for the wait rule, which waits on
        // nothing else. It runs in segments side by side (ChainInSegments.h), by sums where the queue
        // seldom empties (ChainBySums), each then counted, or minute after minute with the count
        // beside it (ChainAndCount), each minute's step where its queue will be. The last hides the
        // count, the steps and a drawing ahead under the chain's own wait, so it stays where the
        // other two take many minutes the slow way. The segments come first even where the chain
        // could hide the next block's drawing, which the drawer then does alone while they run fast:
        // on the 106 of the sampler's 1500 inputs (seed 988251) whose pairs come from whole words,
        // that ran 1.13 times as fast in the median (10^7 minutes, medians of seven alternated), and
        // (32770, 3, -2147483643, -1073741826, -57520) 1.33 times; the few that seemed slower were
        // not, taken again with fifteen runs each.
        const std::size_t Minutes = Count < Piece ? Count : Piece;
        // The piece's steps, worked out into Out, or read from the arrivals where nobody is served.
        const auto StepsInto = [&](std::uint32_t* Out) {
            return TStepSource {FRule.DeskCount(), FMinServiceTime, FServesNobody,  FServesOften ? nullptr : &FServing,
                                FAtAGlance,        Arrivals,        ServiceIndices, Out};
        };
        // The steps apart from the queues, which the mending and the minutes stepped alone read again,
        // the chain, and the count after it. Returns the minutes that went the slow way.
        const auto RunApart = [&](auto&& ChainOverSteps) {
            const TStepSource Steps = StepsInto(FSteps.data());
            Steps.Prepare(0, Minutes);
            const TChainRun Chain = ChainOverSteps(Steps.Steps());
            Queue = Chain.Queue;
            FBadMinutes += CountBadMinutes<DesksNegative>(FRule, Queues, ServiceIndices, FMinServiceTime, Minutes);
            return Chain.SlowMinutes;
        };
        if (FSegmentsPaused == 0 && ChainsInSegments()) {
            const auto InSegments
                = [&](const std::uint32_t* Steps) { return ChainInSegments(Queue, Steps, Queues, Minutes); };
            if (RunApart(InSegments) * SlowShare > Minutes) {
                FSegmentsPaused = PauseAfterSlowMinutes;
            }
        } else if (FSumsPaused == 0 && ChainsInSegments()) {
            const auto BySums
                = [&](const std::uint32_t* Steps) { return ChainBySums(Queue, Steps, Queues, Minutes, Ahead); };
            if (RunApart(BySums) * AloneShare > Minutes) {
                FSumsPaused = PauseAfterSlowMinutes;
            }
            if (FSegmentsPaused > 0) {
                --FSegmentsPaused;
            }
        } else {
            Queue = ChainAndCount<DesksNegative>(Queue, StepsInto(Queues), Minutes, FRule, ServiceIndices,
                                                 FMinServiceTime, FBadMinutes, Ahead);
            if (FSegmentsPaused > 0) {
                --FSegmentsPaused;
            }
            if (FSumsPaused > 0) {
                --FSumsPaused;
            }
        }
        Arrivals += Minutes;
        ServiceIndices += Minutes;
        Count -= Minutes;
    }
    return Queue;
}
