// How the program's own run draws its minutes from a TRandomGenerator. Every minute is exactly
// uniform over its (arrivals, service time) pairs, as with two RandomBelow calls, but the words are
// spent differently: a pair-table run draws the pair as one value, other runs draw both parts from
// one word where they fit.
#pragma once

#include "models/QueueMinutes.h"
#include "models/RandomSource.h"

#include <cstddef>
#include <cstdint>

class TGeneratorDrawer
{
public:
    explicit TGeneratorDrawer(TRandomGenerator& Generator)
        : FGenerator(Generator)
    {
    }

    void DrawPairs(const TQueueMinutes& Minutes, std::uint32_t* PairIndices, std::size_t Count);
    void DrawMinutes(const TMinuteDrawSpec& Spec, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                     std::size_t Count);

private:
    TRandomGenerator& FGenerator;
};
