// The probabilistic model: simulates SimulationTime minutes and returns the share of bad minutes.
//
// Each minute draws its arrivals, then its service time, serves DeskCount / ServiceTime customers
// rounded half to even, moves the queue (32-bit wrapping, a negative queue becomes 0) and counts the
// minute as bad when the expected wait exceeds AllowedWait. The work itself is done by the shared
// per-minute core in models/QueueMinutes.h.
#pragma once

#include "models/QueueMinutes.h"
#include "models/QueueSimInput.h"

#include <cstddef>
#include <cstdint>

// Draws from the program's random source. Throws EZeroDivide or EInvalidOp on a division by zero.
double SimulateQueue(const TQueueSimInput& Input);

// Feeds the core from a caller's source in the model's own order: every minute RandomBelow(MaxArrivals
// + 1), then RandomBelow(MaxServiceTime - MinServiceTime), both bounds wrapped, and nothing after a
// minute whose service time is 0. TSource provides std::uint32_t RandomBelow(std::uint32_t N) and must
// return values below N (0 for N = 0).
template <class TSource> class TSourceDrawer
{
public:
    explicit TSourceDrawer(TSource& Source)
        : FSource(Source)
    {
    }

    // Draws exactly Count minutes; an index for an odd last minute gets 0 for the minute it never runs.
    void DrawPairs(const TQueueMinutes& Minutes, std::uint32_t* Indices, std::size_t Count)
    {
        const TDrawRanges& Ranges = Minutes.Ranges();
        const auto DrawPair = [&] {
            const std::uint32_t Arrivals = FSource.RandomBelow(Ranges.ArrivalBound);
            const std::uint32_t ServiceIndex = FSource.RandomBelow(Ranges.ServiceBound);
            return Minutes.PairIndex(Arrivals, ServiceIndex);
        };
        if (Minutes.IndexMinutes() == 1) {
            for (std::size_t Minute = 0; Minute < Count; ++Minute) {
                Indices[Minute] = DrawPair();
            }
            return;
        }
        for (std::size_t Minute = 0; Minute < Count; Minute += 2) {
            const std::uint32_t First = DrawPair();
            const std::uint32_t Second = Minute + 1 < Count ? DrawPair() : 0;
            Indices[Minute / 2] = Minutes.JoinPairs(First, Second);
        }
    }

    void DrawMinutes(const TDrawRanges& Ranges, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                     std::size_t Count)
    {
        for (std::size_t Minute = 0; Minute < Count; ++Minute) {
            Arrivals[Minute] = FSource.RandomBelow(Ranges.ArrivalBound);
            ServiceIndices[Minute] = FSource.RandomBelow(Ranges.ServiceBound);
            if (ServiceIndices[Minute] == Ranges.ZeroServiceIndex) {
                FailOnZeroServiceTime(Ranges.DeskCount);
            }
        }
    }

private:
    TSource& FSource;
};

// The model with the draws taken from Source instead of the program's random source, in the order
// TSourceDrawer describes; what tests pin exact runs with.
template <class TSource> double SimulateQueue(const TQueueSimInput& Input, TSource& Source)
{
    TSourceDrawer<TSource> Drawer(Source);
    return RunQueueModel(Input, Drawer, TQueueMinutes::FastestForm(Input));
}
