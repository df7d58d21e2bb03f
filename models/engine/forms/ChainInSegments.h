// The queue's chain over a piece of minutes with AVX-512: sixteen segments of it at once, or by sums.
//
// The chain is the one part of a computed minute that must go minute after minute: two instructions
// that wait on each other. But the queue forgets its past whenever it is 0: from such a minute on, it
// is the same whatever it was before. So every segment but the first is run from a queue of 0, all
// sixteen side by side in the lanes of one AVX-512 register, and then, segment after segment, the true
// queue at a segment's end is carried into the next, minute by minute, until it meets the queue run
// from 0 there. From the first minute where the two agree they agree to the segment's end, as both
// then take the same steps from the same queue. Where the queue seldom empties, the mending runs long;
// the caller is told how long, and may go by sums instead (ChainBySums), which need no minute to
// wait on the one before as long as the queue neither empties nor wraps.
#pragma once

#include <cstddef>
#include <cstdint>

struct TChainRun
{
    std::uint32_t Queue; // the queue after the last minute
    std::size_t SlowMinutes; // the minutes run again in the mending, or stepped alone by ChainBySums
};

// Queues[i] = the queue after minute i (AdvanceQueue), from Queue before the first minute and with
// Steps[i] the step of minute i, for Minutes minutes. Queue is 0 to 2^31 - 1. With AVX-512 where the
// processor has it, one minute after another otherwise.
TChainRun ChainInSegments(std::uint32_t Queue, const std::uint32_t* Steps, std::uint32_t* Queues, std::size_t Minutes);

// The same chain where the queue seldom empties or wraps (ChainInSegments.cpp): sixteen minutes at a
// time, each queue the queue before them plus the sum of their steps up to it, with the minute where
// that sum leaves 0 to 2^31 - 1 stepped alone. With Ahead, the next block's wide pairs are drawn
// beside it (WidePairsAhead.h), which the sums leave room for.
struct TWidePairsAhead;
TChainRun ChainBySums(std::uint32_t Queue, const std::uint32_t* Steps, std::uint32_t* Queues, std::size_t Minutes,
                      TWidePairsAhead* Ahead = nullptr);

// Whether ChainInSegments and ChainBySums use AVX-512 on this processor; otherwise they go minute
// after minute.
bool ChainsInSegments();
