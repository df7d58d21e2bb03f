// Timing one input of the probabilistic model: the program's SimulateQueue and the straightforward
// reference (the definition drawing from std::mt19937, MtRandomSource.h), and the table row that sets
// the two side by side. The named rows (SimulateQueueBench.cpp) and the sampled inputs
// (SamplerBench.cpp) both time through here, so that their figures compare.
#pragma once

#include "bench/Summary.h"
#include "models/QueueSimInput.h"

#include <benchmark/benchmark.h>
#include <string>

// The reference and the program on Input, each minute counted in "per_minute" (seconds per simulated
// minute). A run that ends in the model's own division error (a zero service time drawn) is no
// timing: it sets "model_error" and leaves out "per_minute".
void TimeReference(benchmark::State& State, TQueueSimInput Input);
void TimeProject(benchmark::State& State, TQueueSimInput Input);

// Seconds per minute, as text: "1.23 ns/min".
std::string NsPerMinute(double SecondsPerMinute);

// Reference / program, seconds per minute each; nothing when either run is missing, failed or ended
// in a model error.
std::optional<double> SpeedUp(const TRunRecord* Reference, const TRunRecord* Project);

// A row with both runs' ns per minute and the speed-up, passed when it is at least MinSpeedUp.
TSummaryRow SpeedUpRow(const std::string& Label, const TRunRecord* Reference, const TRunRecord* Project,
                       double MinSpeedUp);
