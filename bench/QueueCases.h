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

inline constexpr std::array<TQueueCase, 27> QueueCases {{
    {"typical", "typical", {5, 1, 10, 100'000'000, 3, 4}, 10'000'000, 3, 3, 100.0, 0.0},
    {"small_queue", "small queue", {4, 2, 3, 100'000'000, 2, 7}, 10'000'000, 3, 3, 30.0, 0.0},
    {"wide_range",
     "wide range",
     {2'000'000'000, 1, 2'000'000'000, 20'000'000, 1000, 1'000'000},
     5'000'000,
     3,
     3,
     25.0,
     0.0},
    // 1999 service times and a queue that stays small: the wait lies next to AllowedWait in most
    // minutes, where the wait rule must be decided exactly.
    {"near_boundary_wait_0",
     "near the boundary, wait 0",
     {2000, 1, 3, 20'000'000, 0, 1000},
     2'000'000,
     3,
     3,
     10.0,
     0.0},
    {"near_boundary_wait_1",
     "near the boundary, wait 1",
     {2000, 1, 8, 20'000'000, 1, 1000},
     2'000'000,
     3,
     3,
     10.0,
     0.0},
    // The slowest inputs the sampler has found (SamplerBench.h), with the seeds that drew them.
    {"sampled_559776_339",
     "sampled, 559776 #339",
     {7883, 24306, -3, 1'000'000, 408255, -2147483647},
     1'000'000,
     3,
     1,
     10.0,
     0.0},
    {"sampled_559776_183",
     "sampled, 559776 #183",
     {-2147483644, 2147483647, -1, 1'000'000, 72995227, 1446195008},
     1'000'000,
     3,
     1,
     10.0,
     0.0},
    {"sampled_559776_139",
     "sampled, 559776 #139",
     {1709, 684, -125260, 1'000'000, 3, 2147483644},
     1'000'000,
     3,
     1,
     10.0,
     0.0},
    {"sampled_559776_28",
     "sampled, 559776 #28",
     {12, 24933593, 1, 1'000'000, -2147483647 - 1, 297746247},
     1'000'000,
     3,
     1,
     10.0,
     0.0},
    // Service times through the 32-bit wrap (once run without a table), and a range of nearly all
    // service times with one draw in 36 needing the quotient.
    {"sampled_894173_87",
     "sampled, 894173 #87",
     {-2147481600, 2147483647, -19, 1'000'000, -2147483647, 697418950},
     1'000'000,
     3,
     1,
     10.0,
     0.0},
    {"sampled_894173_256",
     "sampled, 894173 #256",
     {-2147483644, 2147483645, 0, 1'000'000, -3, -2147483645},
     1'000'000,
     3,
     1,
     10.0,
     0.0},
    {"sampled_894173_160",
     "sampled, 894173 #160",
     {2147457662, -2147483647 - 1, 8, 1'000'000, 18, 29887886},
     1'000'000,
     3,
     1,
     10.0,
     0.0},
    // Each side of the tables' limits (FormEdges below).
    {"pairs_65536", "65536 pairs", {32769, 1, 1, 10'000'000, 3, 4}, 1'000'000, 3, 1, 10.0, 0.0},
    {"pairs_65538", "65538 pairs", {32770, 1, 1, 10'000'000, 3, 4}, 1'000'000, 3, 1, 10.0, 0.0},
    {"services_256", "256 service times", {257, 1, 1000, 10'000'000, 3, 300}, 1'000'000, 3, 1, 10.0, 0.0},
    {"services_257", "257 service times", {258, 1, 1000, 10'000'000, 3, 300}, 1'000'000, 3, 1, 10.0, 0.0},
    // A queue that climbs by about 10^9 a minute keeps the service table up to 2048 service times.
    {"services_2048",
     "2048 service times, climbing fast",
     {2049, 1, 2000000000, 10'000'000, 3, 300},
     1'000'000,
     3,
     1,
     10.0,
     0.0},
    {"services_2049",
     "2049 service times, climbing fast",
     {2050, 1, 2000000000, 10'000'000, 3, 300},
     1'000'000,
     3,
     1,
     10.0,
     0.0},
    {"largest_run", "largest run", {5, 1, 10, LongestRun, 3, 4}, 10'000'000, 1, 3, 0.0, 0.5},
    // The largest press of inputs the computed form runs, timed on a tenth of it and scaled: the wide
    // range, and the slowest inputs of the sampler at 10^6 minutes, two of them with both bounds just
    // above 2^31, where half of the 32-bit draws would be rejected (the program draws those from whole words).
    {"largest_wide_range",
     "largest press, wide range",
     {2'000'000'000, 1, 2'000'000'000, LongestRun / 10, 1000, 1'000'000},
     2'000'000,
     1,
     1,
     0.0,
     3.0},
    {"largest_service_above_2_31",
     "largest press, service bound above 2^31",
     {-2147483642, 4, 893, LongestRun / 10, 8190, -2147483647},
     2'000'000,
     1,
     1,
     0.0,
     3.0},
    {"largest_arrivals_above_2_31",
     "largest press, arrival bound above 2^31",
     {32770, 3, -2147483643, LongestRun / 10, -1073741826, -57520},
     2'000'000,
     1,
     1,
     0.0,
     3.0},
    {"largest_both_wide",
     "largest press, both bounds wide",
     {-1776191030, 381830959, -2147483643, LongestRun / 10, -115022841, 2},
     2'000'000,
     1,
     1,
     0.0,
     3.0},
    {"largest_both_above_2_31",
     "largest press, both bounds above 2^31",
     {-438740518, 1708743128, -2147483647 - 1, LongestRun / 10, 2147483643, 1},
     2'000'000,
     1,
     1,
     0.0,
     3.0},
    // Queues that chance cannot touch, one arrival count and one service time: the whole press.
    {"largest_determined_empty",
     "largest press, determined, empty queue",
     {9, 9, -1, LongestRun, -1, 5},
     2'000'000,
     1,
     1,
     0.0,
     3.0},
    {"largest_determined_no_service",
     "largest press, determined, nobody served",
     {7, 7, -1, LongestRun, 1606703677, 2},
     2'000'000,
     1,
     1,
     0.0,
     3.0},
    {"largest_determined_climbing",
     "largest press, determined, climbing queue",
     {17, 17, -1, LongestRun, 1023, -2147483647},
     2'000'000,
     1,
     1,
     0.0,
     3.0},
}};

// The case whose run is also measured for its peak memory.
inline constexpr const char* LargestRunName = "largest_run";

// The largest run again at a tenth of its length: its peak memory must be the same.
inline constexpr TQueueSimInput TenthOfLargestRun {5, 1, 10, LongestRun / 10, 3, 4};

// Presses of SimulationTime = 100: what a table costs to build must not outweigh the short run it
// serves. Each is timed with its ReseedRandom, as the window runs it.
struct TPressCase
{
    const char* Name;
    const char* Label;
    TQueueSimInput Input;
};

inline constexpr double MaxPressSeconds = 20e-6;

inline constexpr std::array<TPressCase, 5> PressCases {{
    {"typical", "press, typical", {5, 1, 10, 100, 3, 4}},
    {"pair_table_full", "press, 2048 pairs", {1025, 1, 1, 100, 3, 4}},
    {"service_table_full", "press, 1024 service times", {1025, 1, 1000, 100, 3, 4}},
    {"service_times_2000", "press, 2000 service times", {2000, 1, 3, 100, 0, 1000}},
    {"wide_range", "press, wide range", {2'000'000'000, 1, 2'000'000'000, 100, 1000, 1'000'000}},
}};

// Inputs just inside a table's limit and just past it: the one past must not be several times slower.
struct TFormEdge
{
    const char* Label;
    const char* Inside; // TQueueCase::Name
    const char* Past;
};

inline constexpr double MaxEdgeSlowDown = 2.0;

inline constexpr std::array<TFormEdge, 3> FormEdges {{
    {"past the pair table", "pairs_65536", "pairs_65538"},
    {"past the small service table", "services_256", "services_257"},
    {"past the service table, climbing fast", "services_2048", "services_2049"},
}};
