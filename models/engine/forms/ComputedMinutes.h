// The computed form, which runs every input: Served and the wait rule are worked out per minute in
// exact integer arithmetic, Served only for the service times that can serve anyone, and the wait rule
// from the queues the chain has stored: Lag minutes behind it, or after it where the chain runs in
// segments side by side (ComputedMinutes.cpp, BadMinuteCount.h, ChainInSegments.h).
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
    // Where the segments' mending runs over more than one minute in SlowShare, the queue seldom
    // empties, and the chain goes by sums for the next PauseAfterSlowMinutes pieces; where more than one
    // minute in AloneShare is stepped alone there, it goes minute after minute for as long.
    static constexpr std::size_t SlowShare = 8;
    static constexpr std::size_t AloneShare = 64;
    static constexpr std::size_t PauseAfterSlowMinutes = 256;

    TWaitRule FRule;
    std::int32_t FMinServiceTime;
    TServingDraws FServing; // the service draws that serve anyone
    bool FServesOften; // whether enough of them do to work out every minute's quotient
    bool FServesNobody; // whether none of the service draws does, so that the steps are the arrivals
    bool FAtAGlance; // whether most quotients are small enough for ServedStepsAtAGlance
    std::uint32_t FQueue = 0; // 0 to 2^31 - 1
    std::uint32_t FBadMinutes = 0;
    std::vector<std::uint32_t> FQueues; // the queues of the piece being counted
    std::vector<std::uint32_t> FSteps; // the steps of the piece, where its chain runs in segments
    std::size_t FSegmentsPaused = 0; // the pieces still to run by sums or minute after minute
    std::size_t FSumsPaused = 0; // the pieces still to run minute after minute
};
