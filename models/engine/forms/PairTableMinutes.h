// The pair-table form: with few possible (arrivals, service time) pairs (TRunPlan::PairTableLimit) one
// table entry per pair holds the queue step and the queue limit of the bad-minute rule, and the drawer
// hands over one combined index per minute, or per two minutes, instead of two draws. Where the queue
// is known to stay high, stretches of minutes are summed without the clamp or the rule.
#pragma once

#include "models/engine/RunPlan.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How a pair table's indices stand for minutes; what a drawer needs to hand them over.
//
// A minute's pair index is Arrivals * ServiceValues + ServiceIndex, below Pairs = ArrivalValues *
// ServiceValues. With few pairs (Pairs^2 <= TwoMinuteLimit) and a queue that climbs on average, one
// index stands for the pair indices First and Second of two minutes in a row, as First * Pairs +
// Second, so that a queue far from every limit costs one lookup per two minutes and a draw gives two
// minutes at once. MinutesPerIndex is 2 then and 1 otherwise, and the indices run over 0 to
// IndexValues - 1 (Pairs^MinutesPerIndex). A uniform index below Pairs^2 is a uniform First and an
// independent uniform Second below Pairs, since the map (First, Second) -> First * Pairs + Second is
// one to one onto [0, Pairs^2).
struct TPairIndexing
{
    static constexpr std::uint64_t TwoMinuteLimit = 2048; // most values of a two-minute index

    std::uint64_t ServiceValues = 1;
    std::uint32_t Pairs = 1;
    std::size_t MinutesPerIndex = 1;
    std::uint32_t IndexValues = 1;

    // A minute's pair index from its two draws.
    std::uint32_t PairIndex(std::uint32_t Arrivals, std::uint32_t ServiceIndex) const
    {
        return static_cast<std::uint32_t>(Arrivals * ServiceValues + ServiceIndex);
    }
    // The index of two minutes in a row from their pair indices.
    std::uint32_t TwoMinuteIndex(std::uint32_t First, std::uint32_t Second) const { return First * Pairs + Second; }
    // The pair index of a minute of an index: Which is 0 for the first minute, 1 for the second.
    std::uint32_t MinuteOfIndex(std::uint32_t Index, std::size_t Which) const
    {
        if (MinutesPerIndex == 1) {
            return Index;
        }
        return Which == 0 ? Index / Pairs : Index % Pairs;
    }
    // How many indices Count minutes take: an odd last minute takes an index of its own, whose second
    // minute is never run.
    std::size_t IndicesFor(std::size_t Count) const { return (Count + MinutesPerIndex - 1) / MinutesPerIndex; }
};

class TPairTableMinutes
{
public:
    // Plan.Supports(TMinuteForm::PairTable).
    explicit TPairTableMinutes(const TRunPlan& Plan);

    const TPairIndexing& Indexing() const { return FIndexing; }

    // Runs Count minutes from their Indexing().IndicesFor(Count) indices.
    void RunPairIndices(const std::uint32_t* Indices, std::size_t Count);
    std::uint32_t BadMinutes() const { return FCountsGood ? FMinutes - FBelowLimit : FBelowLimit; }

private:
    // What a minute adds to the queue (arrivals - Served) and its TWaitRule::QueueLimit, per pair
    // index; counted as in TServiceEntries.
    std::vector<std::uint32_t> FSteps;
    std::vector<std::uint32_t> FLimits;
    std::vector<std::uint32_t> FOffsets; // as in TServiceEntries, per pair index
    bool FCountsGood = true;
    TPairIndexing FIndexing;
    // The two-minute table (see TPairIndexing): each minute's step and limit, the first minutes' and
    // the second minutes' in tables of their own (eight-byte entries, which an address scales to
    // without a shift), and for the stretches what the two minutes add to the queue together.
    struct TMinuteEntry
    {
        std::uint32_t Step;
        std::uint32_t Limit;
    };
    std::vector<std::uint32_t> FTwoMinuteSteps;
    std::vector<TMinuteEntry> FFirstMinutes;
    std::vector<TMinuteEntry> FSecondMinutes;
    // The stretch of minutes where the queue is known to stay high (see RunPairIndices): from a queue in
    // [FFloor, FCeiling] the next StretchMinutes minutes neither clamp, nor wrap, nor fall below any
    // limit.
    static constexpr std::size_t StretchMinutes = 64;
    std::int64_t FFloor = 1;
    std::int64_t FCeiling = 0;
    std::uint32_t FQueue = 0; // 0 to 2^31 - 1
    std::uint32_t FMinutes = 0;
    std::uint32_t FBelowLimit = 0;
};
