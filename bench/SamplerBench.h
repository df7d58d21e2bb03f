// The search for the slowest input: the inputs InputSampler.h draws, each timed against the reference
// in the same run, and the table's rows for the ten with the lowest speed-up and the lowest of all.
#pragma once

#include "bench/InputSampler.h"
#include "bench/Summary.h"

void RegisterSamplerBenchmarks(const TSamplerOptions& Options);
void AddSamplerRows(const TRunLog& Log, TSummary& Summary);

// The sampled runs are many: the console leaves out their lines, the table shows what they found.
bool IsSampledRun(const std::string& Name);
