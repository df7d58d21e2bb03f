// The inputs the probabilistic model is timed on, and the target each must meet. The program's
// SimulateQueue runs the full SimulationTime; the step-for-step reference runs ReferenceMinutes of
// the same input, since ns per simulated minute is the comparable figure and the reference is slow.
#pragma once

#include "models/QueueSimInput.h"

#include <array>
#include <cstdint>
#include <limits>

struct TQueueCase
{
    const char* Name; // benchmark name suffix
    const char* Label; // row label in the summary
    TQueueSimInput Input; // MaxServiceTime, MinServiceTime, MaxArrivals, SimulationTime, AllowedWait, DeskCount
    std::int32_t ReferenceMinutes;
    int ProjectIterations;
    int ReferenceIterations;
    double MinSpeedUp; // 0 when the target is a wall time instead
    double MaxProjectSeconds; // 0 when the target is a speed-up instead
};

inline constexpr std::int32_t LongestRun = std::numeric_limits<std::int32_t>::max();

inline constexpr std::array<TQueueCase, 4> QueueCases {{
    {"typical", "typical", {5, 1, 10, 100'000'000, 3, 4}, 10'000'000, 3, 3, 30.0, 0.0},
    {"small_queue", "small queue", {4, 2, 3, 100'000'000, 2, 7}, 10'000'000, 3, 3, 30.0, 0.0},
    {"wide_range",
     "wide range",
     {2'000'000'000, 1, 2'000'000'000, 20'000'000, 1000, 1'000'000},
     5'000'000,
     3,
     3,
     10.0,
     0.0},
    {"largest_run", "largest run", {5, 1, 10, LongestRun, 3, 4}, 10'000'000, 1, 3, 0.0, 2.5},
}};

// The largest run again at a tenth of its length: its peak memory must be the same.
inline constexpr TQueueSimInput TenthOfLargestRun {5, 1, 10, LongestRun / 10, 3, 4};
