// Inputs of the probabilistic model drawn at random for the benchmark that looks for the slowest one.
// The named rows of QueueCases.h are the inputs someone thought of; these are the ones nobody did:
// each field is drawn from small values, values around 0, around the 32-bit limits, around the sizes
// at which the engine changes form (256 and 257, 2048 and 2049 service values, 65536 and 65537 pairs, the
// two-minute table's 45 pairs, and the former limits 1024 and 4096), and wide random values. The same seed gives the
// same inputs on any machine, so a slow input found once can be run again.
#pragma once

#include "models/QueueSimInput.h"

#include <cstdint>
#include <vector>

struct TSamplerOptions
{
    std::uint64_t Seed = 0;
    int Count = 400;
    bool SeedGiven = false;
};

// The sampler's options from the environment (BANKQUEUE_SAMPLE_SEED, BANKQUEUE_SAMPLE_COUNT) and from
// the flags --sample_seed=N and --sample_count=N, which win and are taken out of argv so that Google
// Benchmark does not see them. Without a seed, one is made from the clock.
TSamplerOptions TakeSamplerOptions(int& argc, char** argv);

// Count inputs of SimulationTime minutes. None has DeskCount 0, and none can draw a zero service time
// unless the service range is so wide that a run of SimulationTime minutes meets one with a chance
// below 1/1000: the runs that would end in an error within their first minutes are not timings.
std::vector<TQueueSimInput> SampleInputs(std::uint64_t Seed, int Count, std::int32_t SimulationTime);
