// One run of the engine: the run plan, the form it names, and a drawer that supplies the minutes'
// draws block by block. The form turns the draws into the queue and the count of bad minutes; every
// form gives bit for bit what the model's definition (models/QueueModelDefinition.h) gives on the same
// draws.
#pragma once

#include "models/FloatErrors.h"
#include "models/engine/RunPlan.h"
#include "models/engine/forms/ComputedMinutes.h"
#include "models/engine/forms/DeterminedQueue.h"
#include "models/engine/forms/PairTableMinutes.h"
#include "models/engine/forms/QueueFreeAnswer.h"
#include "models/engine/forms/ServiceTableMinutes.h"

#include <cstddef>
#include <cstdint>

// What a run draws its minutes from, block by block. DrawPairIndices writes the Indexing.IndicesFor(Count)
// indices of Count minutes of the pair table, each uniform below Indexing.IndexValues; a pair index
// (TPairIndexing::PairIndex) stands for the two draws of Ranges it joins. DrawMinutes
// writes Count minutes' arrivals and service draws and fails with FailOnZeroServiceTime at the first
// zero service time, having drawn nothing after it.
template <class TDrawer>
concept QueueDrawer = requires(TDrawer& Drawer, const TPairIndexing& Indexing, const TDrawRanges& Ranges,
                               std::uint32_t* Out, std::size_t Count)
{
    Drawer.DrawPairIndices(Ranges, Indexing, Out, Count);
    Drawer.DrawMinutes(Ranges, Out, Out, Count);
};

// A drawer whose draws over a range of one value take nothing from its source, as the program's own:
// a run whose two draws both have one value then needs no draws at all, and is counted in closed form
// (DeterminedQueue.h); and as nothing but the share and its errors leave a run, one whose share the
// queue cannot change draws only to find a service time of 0 (QueueFreeAnswer.h). A caller's source
// is asked for every draw, so its runs keep the minute loop.
template <class TDrawer>
concept SkipsOneValueDraws = TDrawer::SkipsOneValueDraws;

// SimulationTime <= 0 simulates nothing; BadMinutes / SimulationTime, with 0 / 0 refused.
inline double ShareOfBadMinutes(std::uint32_t BadMinutes, std::int32_t SimulationTime)
{
    if (SimulationTime == 0) {
        throw EInvalidOp(); // BadMinutes is 0 as well
    }
    // Rounded to 64 bits and then to a double, as every quotient of the model.
    return static_cast<double>(static_cast<long double>(BadMinutes) / static_cast<long double>(SimulationTime));
}

namespace QueueRun {

constexpr std::size_t Block = 2048; // minutes drawn and run at once

// The pair table, which takes one index per one or two minutes.
template <QueueDrawer TDrawer>
std::uint32_t BadMinutesFromIndices(TPairTableMinutes Minutes, TDrawer& Drawer, const TDrawRanges& Ranges,
                                    std::size_t Left)
{
    std::uint32_t Indices[Block];
    while (Left > 0) {
        const std::size_t Count = Left < Block ? Left : Block;
        Drawer.DrawPairIndices(Ranges, Minutes.Indexing(), Indices, Count);
        Minutes.RunPairIndices(Indices, Count);
        Left -= Count;
    }
    return Minutes.BadMinutes();
}

// A run whose share the queue cannot change (QueueFreeAnswer.h) still ends at a service time of 0: its
// minutes are drawn, with nothing run, wherever the service range holds 0, and not at all otherwise.
template <QueueDrawer TDrawer>
void DrawUpToAZeroServiceTime(TDrawer& Drawer, const TDrawRanges& Ranges, std::size_t Left)
{
    if (Ranges.ZeroServiceIndex == TDrawRanges::NoIndex) {
        return;
    }
    std::uint32_t Arrivals[Block];
    std::uint32_t ServiceIndices[Block];
    while (Left > 0) {
        const std::size_t Count = Left < Block ? Left : Block;
        Drawer.DrawMinutes(Ranges, Arrivals, ServiceIndices, Count);
        Left -= Count;
    }
}

#if defined(BANKQUEUE_AVX512)

// A form whose chain can draw the next block beside it, and a drawer that can hand it over
// (WidePairsAhead.h): the computed form and the program's own drawer.
template <class TMinutes, class TDrawer>
concept DrawsAheadBeside = requires(TMinutes& Minutes, TDrawer& Drawer, const TDrawRanges& Ranges,
                                    TWidePairsAhead& Ahead, std::uint32_t* Out, std::size_t Count)
{
    Drawer.BeginAhead(Ranges, Out, Out, Count);
    Drawer.FinishAhead(Ranges, Ahead);
    Minutes.RunDraws(Out, Out, Count, &Ahead);
};

// Two blocks in turn: while one is run, its chain draws the other, which the drawer then finishes, and
// which fails there at a service time of 0, before it is run, as it does in DrawMinutes.
template <class TMinutes, class TDrawer>
std::uint32_t BadMinutesDrawingAhead(TMinutes& Minutes, TDrawer& Drawer, const TDrawRanges& Ranges, std::size_t Left)
{
    std::uint32_t Arrivals[2][Block];
    std::uint32_t ServiceIndices[2][Block];
    std::size_t Count = Left < Block ? Left : Block;
    Drawer.DrawMinutes(Ranges, Arrivals[0], ServiceIndices[0], Count);
    Left -= Count;
    for (std::size_t Current = 0;; Current = 1 - Current) {
        const std::size_t Next = Left < Block ? Left : Block;
        if (Next == 0) {
            Minutes.RunDraws(Arrivals[Current], ServiceIndices[Current], Count);
            return Minutes.BadMinutes();
        }
        TWidePairsAhead Ahead = Drawer.BeginAhead(Ranges, Arrivals[1 - Current], ServiceIndices[1 - Current], Next);
        Minutes.RunDraws(Arrivals[Current], ServiceIndices[Current], Count, &Ahead);
        Drawer.FinishAhead(Ranges, Ahead);
        Left -= Next;
        Count = Next;
    }
}

#endif

// The service table and the computed form, which take the two draws of each minute.
template <class TMinutes, QueueDrawer TDrawer>
std::uint32_t BadMinutesFromDraws(TMinutes Minutes, TDrawer& Drawer, const TDrawRanges& Ranges, std::size_t Left)
{
#if defined(BANKQUEUE_AVX512)
    if constexpr (DrawsAheadBeside<TMinutes, TDrawer>) {
        if (Drawer.DrawsAhead(Ranges)) {
            return BadMinutesDrawingAhead(Minutes, Drawer, Ranges, Left);
        }
    }
#endif
    std::uint32_t Arrivals[Block];
    std::uint32_t ServiceIndices[Block];
    while (Left > 0) {
        const std::size_t Count = Left < Block ? Left : Block;
        Drawer.DrawMinutes(Ranges, Arrivals, ServiceIndices, Count);
        Minutes.RunDraws(Arrivals, ServiceIndices, Count);
        Left -= Count;
    }
    return Minutes.BadMinutes();
}

} // namespace QueueRun

// The queue model over Plan.SimulationTime minutes with draws from Drawer. Form must be supported by
// the plan; Plan.FastestForm() always is.
template <QueueDrawer TDrawer> double RunQueueModel(const TRunPlan& Plan, TDrawer& Drawer, TMinuteForm Form)
{
    if (Plan.SimulationTime <= 0) {
        return ShareOfBadMinutes(0, Plan.SimulationTime);
    }
    if (Plan.Ranges.DeskCount == 0) {
        // The first minute fails: 0 / ServiceTime serves nobody, and the arrivals, clamped at 0, are
        // then divided by no desks.
        std::uint32_t Arrivals;
        std::uint32_t ServiceIndex;
        Drawer.DrawMinutes(Plan.Ranges, &Arrivals, &ServiceIndex, 1);
        if (static_cast<std::int32_t>(Arrivals) > 0) {
            throw EZeroDivide();
        }
        throw EInvalidOp();
    }
    const auto Minutes = static_cast<std::size_t>(Plan.SimulationTime);
    if constexpr (SkipsOneValueDraws<TDrawer>) {
        if (IsDeterminedQueue(Plan.Ranges)) {
            return ShareOfBadMinutes(DeterminedBadMinutes(Plan), Plan.SimulationTime);
        }
        const TQueueFreeAnswer Answer = QueueFreeAnswer(Plan);
        if (Answer != TQueueFreeAnswer::Depends) {
            QueueRun::DrawUpToAZeroServiceTime(Drawer, Plan.Ranges, Minutes);
            return ShareOfBadMinutes(Answer == TQueueFreeAnswer::AllBad ? static_cast<std::uint32_t>(Minutes) : 0,
                                     Plan.SimulationTime);
        }
    }
    std::uint32_t BadMinutes = 0;
    switch (Form) {
        case TMinuteForm::PairTable:
            BadMinutes = QueueRun::BadMinutesFromIndices(TPairTableMinutes(Plan), Drawer, Plan.Ranges, Minutes);
            break;
        case TMinuteForm::ServiceTable:
            BadMinutes = QueueRun::BadMinutesFromDraws(TServiceTableMinutes(Plan), Drawer, Plan.Ranges, Minutes);
            break;
        case TMinuteForm::Computed:
            BadMinutes = QueueRun::BadMinutesFromDraws(TComputedMinutes(Plan), Drawer, Plan.Ranges, Minutes);
            break;
    }
    return ShareOfBadMinutes(BadMinutes, Plan.SimulationTime);
}
