// The per-minute core of the probabilistic model, shared by the program's run and by runs that take
// their draws from a caller's source.
//
// A drawer supplies the minutes' draws block by block; TQueueMinutes turns them into the queue and the
// count of bad minutes. It prepares per run whatever makes a minute cheap: with few possible
// (arrivals, service time) pairs one table entry per pair holds the queue step and the queue limit of
// the bad-minute rule; with few service times one entry per service time; otherwise Served and the
// wait rule are computed per minute in exact integer arithmetic. Every form gives bit for bit what the
// model's rule gives.
#pragma once

#include "models/FloatErrors.h"
#include "models/QueueSimInput.h"
#include "models/engine/BadMinuteCount.h"
#include "models/engine/RoundedQuotient.h"
#include "models/engine/WaitRule.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What the two draws of a minute are: Arrivals = RandomBelow(ArrivalBound) and ServiceTime =
// MinServiceTime + RandomBelow(ServiceBound), all wrapping.
struct TDrawRanges
{
    static constexpr std::uint32_t NoIndex = 0xFFFFFFFFu; // a draw never returns this

    explicit TDrawRanges(const TQueueSimInput& Input);

    std::uint32_t ArrivalBound; // MaxArrivals + 1
    std::uint32_t ServiceBound; // MaxServiceTime - MinServiceTime
    std::uint64_t ArrivalValues; // how many values the arrival draw takes: ArrivalBound, or 1 for 0
    std::uint64_t ServiceValues; // likewise for the service draw
    std::uint32_t ZeroServiceIndex; // the service draw that gives a service time of 0, or NoIndex
    std::int32_t DeskCount;
};

// A zero service time: DeskCount / 0 in step c.
[[noreturn]] void FailOnZeroServiceTime(std::int32_t DeskCount);

// SimulationTime <= 0 simulates nothing; BadMinutes / SimulationTime, with 0 / 0 refused.
double ShareOfBadMinutes(std::uint32_t BadMinutes, std::int32_t SimulationTime);

enum class TMinuteForm {
    PairTable, // one entry per (arrivals, service time) pair; the draws come as one combined index
    ServiceTable, // one entry per service time
    Computed, // no table
};

class TQueueMinutes
{
public:
    static constexpr std::uint64_t PairTableLimit = 2048;
    static constexpr std::uint64_t ServiceTableLimit = 1024;

    // The form that runs fastest for the input.
    static TMinuteForm FastestForm(const TQueueSimInput& Input);
    // Whether the form can run the input. A table must be small enough, and its service times must
    // all make the wait move the same way with the queue (they do unless the range runs through the
    // 32-bit wrap); the pair table is only for inputs that cannot draw a zero service time, so that
    // its draws need no check.
    static bool Supports(TMinuteForm Form, const TQueueSimInput& Input);

    // DeskCount must not be 0, and Supports(Form, Input).
    TQueueMinutes(const TQueueSimInput& Input, TMinuteForm Form);

    TMinuteForm Form() const { return FForm; }
    const TDrawRanges& Ranges() const { return FSpec; }

    // The pair table's index of a minute's two draws; the indices run over 0 to ArrivalValues *
    // ServiceValues - 1.
    std::uint32_t PairIndex(std::uint32_t Arrivals, std::uint32_t ServiceIndex) const
    {
        return static_cast<std::uint32_t>(Arrivals * FSpec.ServiceValues + ServiceIndex);
    }

    // With few pairs (Pairs^2 <= 2048) and a queue that climbs on average, the pair table takes its
    // minutes two at a time: one index stands for the pair indices First and Second of two minutes in
    // a row, as First * Pairs + Second, so that a queue far from every limit costs one lookup per two
    // minutes and a draw gives two minutes at once.
    // IndexMinutes() is 2 then and 1 otherwise, and the indices run over 0 to IndexValues() - 1
    // (Pairs^IndexMinutes()). A uniform index below Pairs^2 is a uniform First and an independent
    // uniform Second below Pairs, since the map (First, Second) -> First * Pairs + Second is one to one
    // onto [0, Pairs^2).
    std::size_t IndexMinutes() const { return FIndexMinutes; }
    std::uint32_t IndexValues() const { return FIndexValues; }
    std::uint32_t JoinPairs(std::uint32_t First, std::uint32_t Second) const { return First * FPairs + Second; }
    // The pair index of a minute of an index: Which is 0 for the first minute, 1 for the second.
    std::uint32_t MinuteOfIndex(std::uint32_t Index, std::size_t Which) const
    {
        if (FIndexMinutes == 1) {
            return Index;
        }
        return Which == 0 ? Index / FPairs : Index % FPairs;
    }
    // How many indices Count minutes take: an odd last minute takes an index of its own, whose second
    // minute is never run.
    std::size_t IndicesFor(std::size_t Count) const { return (Count + FIndexMinutes - 1) / FIndexMinutes; }

    // Runs Count minutes. PairTable takes IndicesFor(Count) indices as above; the other forms take the
    // two draws, with no zero service time among them (the drawer has already failed on that).
    void RunPairs(const std::uint32_t* Indices, std::size_t Count);
    void RunDraws(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count);

    std::uint32_t BadMinutes() const
    {
        if (FForm == TMinuteForm::Computed) {
            return FBadMinutes;
        }
        return FCountsGood ? FMinutes - FBelowLimit : FBelowLimit;
    }

private:
    template <bool DesksNegative>
    std::uint32_t RunComputed(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                              std::uint32_t Queue);

    TDrawRanges FSpec;
    TMinuteForm FForm;
    TWaitRule FRule;
    std::int32_t FMinServiceTime;
    // The tables: what a minute adds to the queue (arrivals - Served, or -Served in the service
    // table) and its TWaitRule::QueueLimit. A minute is counted when its queue is below the limit,
    // which counts the good minutes when the wait rises with the queue and the bad ones when it falls.
    std::vector<std::uint32_t> FSteps;
    std::vector<std::uint32_t> FLimits;
    bool FCountsGood = true;
    // The two-minute pair table (see IndexMinutes): each minute's step and limit, the first minutes'
    // and the second minutes' in tables of their own (eight-byte entries, which an address scales to
    // without a shift), and for the stretches what the two minutes add to the queue together.
    struct TMinuteEntry
    {
        std::uint32_t Step;
        std::uint32_t Limit;
    };
    static constexpr std::uint64_t TwoMinuteLimit = 2048; // most indices of a two-minute table
    std::uint32_t FPairs = 1;
    std::size_t FIndexMinutes = 1;
    std::uint32_t FIndexValues = 1;
    std::vector<std::uint32_t> FTwoMinuteSteps;
    std::vector<TMinuteEntry> FFirstMinutes;
    std::vector<TMinuteEntry> FSecondMinutes;
    // The pair table's stretch of minutes where the queue is known to stay high (see RunPairs): from a
    // queue in [FFloor, FCeiling] the next StretchMinutes minutes neither clamp, nor wrap, nor fall
    // below any limit.
    static constexpr std::size_t StretchMinutes = 64;
    static constexpr std::size_t ComputedPiece = 2048; // minutes the computed form counts at once
    std::int64_t FFloor = 1;
    std::int64_t FCeiling = 0;
    std::uint32_t FQueue = 0; // 0 to 2^31 - 1
    std::uint32_t FMinutes = 0;
    std::uint32_t FBelowLimit = 0; // the table forms' count
    std::uint32_t FBadMinutes = 0; // the computed form's count
    // The computed form's queues of the minutes it is counting.
    std::vector<std::uint32_t> FQueues;
};

// What a run draws its minutes from, block by block. DrawPairs writes the IndicesFor(Count) indices of
// Count minutes of the pair table (see IndexMinutes), each uniform below IndexValues(). DrawMinutes
// writes Count minutes' arrivals and service draws and fails with FailOnZeroServiceTime at the first
// zero service time, having drawn nothing after it.
template <class TDrawer>
concept QueueDrawer = requires(TDrawer& Drawer, const TQueueMinutes& Minutes, const TDrawRanges& Ranges,
                               std::uint32_t* Out, std::size_t Count)
{
    Drawer.DrawPairs(Minutes, Out, Count);
    Drawer.DrawMinutes(Ranges, Out, Out, Count);
};

// One run: the queue model over Input.SimulationTime minutes with draws from Drawer. Form must support
// the input; FastestForm always does.
template <QueueDrawer TDrawer> double RunQueueModel(const TQueueSimInput& Input, TDrawer& Drawer, TMinuteForm Form)
{
    constexpr std::size_t Block = 2048;
    if (Input.SimulationTime <= 0) {
        return ShareOfBadMinutes(0, Input.SimulationTime);
    }
    if (Input.DeskCount == 0) {
        // The first minute fails: 0 / ServiceTime serves nobody, and the arrivals, clamped at 0, are
        // then divided by no desks.
        std::uint32_t Arrivals;
        std::uint32_t ServiceIndex;
        Drawer.DrawMinutes(TDrawRanges(Input), &Arrivals, &ServiceIndex, 1);
        if (static_cast<std::int32_t>(Arrivals) > 0) {
            throw EZeroDivide();
        }
        throw EInvalidOp();
    }
    TQueueMinutes Minutes(Input, Form);
    std::uint32_t First[Block];
    std::uint32_t Second[Block];
    for (auto Left = static_cast<std::size_t>(Input.SimulationTime); Left > 0;) {
        const std::size_t Count = Left < Block ? Left : Block;
        if (Form == TMinuteForm::PairTable) {
            Drawer.DrawPairs(Minutes, First, Count);
            Minutes.RunPairs(First, Count);
        } else {
            Drawer.DrawMinutes(Minutes.Ranges(), First, Second, Count);
            Minutes.RunDraws(First, Second, Count);
        }
        Left -= Count;
    }
    return ShareOfBadMinutes(Minutes.BadMinutes(), Input.SimulationTime);
}
