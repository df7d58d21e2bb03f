// The pair-table form: with few possible (arrivals, service time) pairs (TRunPlan::PairTableLimit) one
// table entry per pair holds the queue step and the queue limit of the bad-minute rule, and the drawer
// hands over one combined index per minute, or per two minutes, instead of two draws. Where the queue
// is known to stay high, stretches of minutes are summed without the clamp or the rule.
#pragma once

#include "models/engine/RunPlan.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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
