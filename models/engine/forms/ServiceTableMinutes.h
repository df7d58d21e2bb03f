// The service-table form: with few service times (TRunPlan::ServiceTableLimit), one entry per service
// draw holds what the minute's service takes off the queue and the queue limit of the bad-minute rule
// (TWaitRule::QueueLimit), so that a minute costs two lookups. The pair table builds on the same
// entries.
#pragma once

#include "models/engine/RunPlan.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Per service draw: Served for its service time, and its queue limit. A minute is counted when its
// queue is below the limit, which counts the good minutes when the wait rises with the queue and the
// bad ones when it falls, where all service times move it the same way (TRunPlan::WaitMovesAlike).
//
// Where they do not (a range of service times through 0 or through the 32-bit wrap), each entry also
// has an Offset, and a minute is counted when (Queue + Offset) mod 2^32 is below the entry's Limit,
// which then counts the bad minutes of every entry: a falling entry with queue limit L keeps Offset 0
// and Limit L, bad exactly below L; a rising one gets Offset -L and Limit 2^31 - L, since for queues
// 0 to 2^31 - 1 and L from 0 to 2^31, (Queue - L) mod 2^32 is Queue - L < 2^31 - L when Queue >= L,
// and at least 2^32 - L >= 2^31 >= 2^31 - L when Queue < L.
struct TServiceEntries
{
    explicit TServiceEntries(const TRunPlan& Plan);

    std::vector<std::uint32_t> Served; // a zero service time never reaches a table, so its entry is 0
    std::vector<std::uint32_t> Limits;
    std::vector<std::uint32_t> Offsets; // empty where every service time moves the wait alike
    bool CountsGood = true;
};

class TServiceTableMinutes
{
public:
    // Plan.Supports(TMinuteForm::ServiceTable).
    explicit TServiceTableMinutes(const TRunPlan& Plan);

    // Runs Count minutes of the two draws, with no zero service time among them.
    void RunDraws(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count);
    std::uint32_t BadMinutes() const { return FCountsGood ? FMinutes - FBelowLimit : FBelowLimit; }

private:
    std::vector<std::uint32_t> FSteps; // -Served, which the minute's arrivals are added to
    std::vector<std::uint32_t> FLimits;
    std::vector<std::uint32_t> FOffsets; // as in TServiceEntries
    bool FCountsGood = true;
    std::uint32_t FQueue = 0; // 0 to 2^31 - 1
    std::uint32_t FMinutes = 0;
    std::uint32_t FBelowLimit = 0;
};
