// The computed form, which runs every input: Served and the wait rule are worked out per minute in
// exact integer arithmetic, Served only for the service times that can serve anyone, and the wait rule
// from the queues the chain has stored, Lag minutes behind it (ComputedMinutes.cpp, BadMinuteCount.h).
#pragma once

#include "models/engine/RunPlan.h"
#include "models/engine/draws/WidePairsAhead.h"
#include "models/engine/served/ServedSteps.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TComputedMinutes
{
public:
    // Plan.Ranges.DeskCount must not be 0.
    explicit TComputedMinutes(const TRunPlan& Plan);

    // Runs Count minutes of the two draws, with no zero service time among them. With Ahead, the chain
    // draws some of the next block beside it (WidePairsAhead.h), where the processor has AVX-512.
    void RunDraws(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                  TWidePairsAhead* Ahead = nullptr);
    std::uint32_t BadMinutes() const { return FBadMinutes; }

private:
    template <bool DesksNegative>
    std::uint32_t RunDrawsFor(const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                              std::uint32_t Queue, TWidePairsAhead* Ahead);

    static constexpr std::size_t Piece = 2048; // minutes whose queues are kept for the wait rule at once

    TWaitRule FRule;
    std::int32_t FMinServiceTime;
    TServingDraws FServing; // the service draws that serve anyone
    bool FServesOften; // whether enough of them do to work out every minute's quotient
    std::uint32_t FQueue = 0; // 0 to 2^31 - 1
    std::uint32_t FBadMinutes = 0;
    std::vector<std::uint32_t> FQueues; // the queues of the piece being counted
};
