// The probabilistic model timed against the step-for-step reference: ns per simulated minute on each
// input of QueueCases.h, the wall time of the largest run, and its peak memory.
#pragma once

#include "bench/Summary.h"

void RegisterSimulateQueueBenchmarks();
void AddSimulateQueueRows(const TRunLog& Log, TSummary& Summary);
