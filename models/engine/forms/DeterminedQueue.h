// A run that chance cannot touch: one arrival count and one service time. A draw over a range of one
// value always gives 0, so every minute adds the same step to the queue, and the run is counted in
// closed form from the period of its queue instead of minute by minute.
#pragma once

#include "models/engine/RunPlan.h"

#include <cstdint>

// Whether both draws of every minute take a single value (a bound of 0 or 1), so that the minutes
// differ only by the queue they start from.
bool IsDeterminedQueue(const TDrawRanges& Ranges);

// The bad minutes of Plan's SimulationTime minutes, for a plan with IsDeterminedQueue, desks and at
// least one minute. A service time of 0 fails as the first minute's step c does.
std::uint32_t DeterminedBadMinutes(const TRunPlan& Plan);
