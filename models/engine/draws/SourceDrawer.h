// The engine fed from a caller's RandomBelow source instead of the program's generator: what tests and
// fuzz targets pin exact runs with, and what SimulateQueue(Input, Source) runs.
#pragma once

#include "models/QueueModelDefinition.h"
#include "models/engine/RunPlan.h"

#include <cstddef>
#include <cstdint>

// Feeds the engine from a caller's source with the definition's calls in the definition's order (steps
// a and b of models/QueueModelDefinition.h), and nothing after a minute whose service time is 0.
template <RandomBelowSource TSource> class TSourceDrawer
{
public:
    explicit TSourceDrawer(TSource& Source)
        : FSource(Source)
    {
    }

    // Draws exactly Count minutes; an index for an odd last minute gets 0 for the minute it never runs.
    void DrawPairIndices(const TDrawRanges& Ranges, const TPairIndexing& Indexing, std::uint32_t* Indices,
                         std::size_t Count)
    {
        const auto DrawPair = [&] {
            const std::uint32_t Arrivals = FSource.RandomBelow(Ranges.ArrivalBound);
            const std::uint32_t ServiceIndex = FSource.RandomBelow(Ranges.ServiceBound);
            return Indexing.PairIndex(Arrivals, ServiceIndex);
        };
        if (Indexing.MinutesPerIndex == 1) {
            for (std::size_t Minute = 0; Minute < Count; ++Minute) {
                Indices[Minute] = DrawPair();
            }
            return;
        }
        for (std::size_t Minute = 0; Minute < Count; Minute += 2) {
            const std::uint32_t First = DrawPair();
            const std::uint32_t Second = Minute + 1 < Count ? DrawPair() : 0;
            Indices[Minute / 2] = Indexing.TwoMinuteIndex(First, Second);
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
