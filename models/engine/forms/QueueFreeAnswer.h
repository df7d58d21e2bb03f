// Runs whose every minute has the same answer whatever the queue and whatever the service time drawn:
// where no queue makes any service time of the run's range bad, no minute is bad, and where every
// queue makes every one bad, all are; and runs whose queue never leaves 0, as every minute serves at
// least as many as can arrive, whose minutes all answer as the queue of 0. Chance still draws, but the
// share is then fixed before the first minute, and only a service time of 0 can still end the run.
#pragma once

#include "models/engine/RunPlan.h"

enum class TQueueFreeAnswer {
    Depends, // some minute's answer depends on its queue or its service time
    NoneBad,
    AllBad,
};

// For a plan with desks.
//
// The computed wait is monotone in the queue for each service time (TWaitRule::QueueLimit), and
// monotone in the service time for each queue: it is ServiceTime times the fixed quotient Queue /
// DeskCount, rounded, and rounding to nearest never reverses an order. So over the queues 0 to
// 2^31 - 1 and a run of service times, each of the two queues at the ends has its largest and
// smallest wait at one of the run's two ends, and the largest and smallest wait of all lie among
// those four corners. The rule compares the wait with AllowedWait, so when it gives the same answer
// at every corner of every run of the range's service times, it gives that answer everywhere. Where it
// does not, the queue may still stay at 0 (QueueFreeAnswer.cpp).
TQueueFreeAnswer QueueFreeAnswer(const TRunPlan& Plan);
