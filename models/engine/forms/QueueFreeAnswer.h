// Runs whose every minute has the same answer whatever the queue: where each service time the run can
// draw makes the wait fall as the queue grows and a queue of 0 is not bad, no minute is bad; where each
// makes it rise and a queue of 0 is bad, every minute is. Chance still moves the queue, but the share
// is then fixed before the first minute, and only a service time of 0 can still end the run.
#pragma once

#include "models/engine/RunPlan.h"

enum class TQueueFreeAnswer {
    Depends, // some minute's answer depends on its queue
    NoneBad,
    AllBad,
};

// For a plan with desks.
//
// The computed wait is monotone in the queue for each service time (TWaitRule::QueueLimit): where it
// falls, no queue has a larger wait than the queue of 0, and where it rises, none a smaller one. So
// the queue of 0, whose wait is 0 whatever the service time (TWaitRule::EmptyQueueBad), answers for
// every queue when all the run's service times but 0 make the wait move the same way, that is when
// they all have one sign (TWaitRule::WaitRises), and the answer at 0 is the one that way gives
// throughout.
TQueueFreeAnswer QueueFreeAnswer(const TRunPlan& Plan);
