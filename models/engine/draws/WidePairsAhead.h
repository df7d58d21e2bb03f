// The next block's wide pairs drawn beside the computed form's chain, a register of words for each group
// of minutes it chains: the chain waits on itself and leaves most of the processor idle, and the drawing
// waits on nothing but the generator's words (forms/ComputedMinutes.cpp). TGeneratorDrawer begins it
// (BeginAhead) and finishes it (FinishAhead), which draws whatever the steps left; the words and the
// pairs are the drawer's own, in their order, so the block holds what DrawMinutes would have drawn.
#pragma once

#include "models/engine/draws/WidePairsAvx512.h"

#include <cstddef>
#include <cstdint>

#if defined(BANKQUEUE_AVX512)

struct TWidePairsAhead
{
    const std::uint64_t* Words; // the drawer's reservoir from the next word on
    const std::uint64_t* WordsEnd;
    std::uint32_t* Arrivals; // the next block
    std::uint32_t* ServiceIndices;
    std::size_t Written; // its minutes drawn so far
    std::size_t Wanted; // its minutes
    std::uint32_t ArrivalValues;
    std::uint32_t ServiceValues;
    std::uint64_t Reject;
    bool RejectsRarely;
};

// One register of words, while the block has room for a register's pairs and the reservoir has words;
// the rest is FinishAhead's. Lanes are WidePairLanes of the ahead's values and threshold.
WIDE_PAIRS_TARGET inline void DrawAheadStep(TWidePairsAhead& Ahead, const DrawKernels::TWidePairLanes& Lanes)
{
    if (Ahead.Written + 8 > Ahead.Wanted || Ahead.Words == Ahead.WordsEnd) {
        return;
    }
    std::uint32_t* const Arrivals = Ahead.Arrivals + Ahead.Written;
    std::uint32_t* const ServiceIndices = Ahead.ServiceIndices + Ahead.Written;
    Ahead.Written += Ahead.RejectsRarely
        ? DrawKernels::WidePairsOfEight<true>(Lanes, Ahead.Words, Arrivals, ServiceIndices)
        : DrawKernels::WidePairsOfEight<false>(Lanes, Ahead.Words, Arrivals, ServiceIndices);
    Ahead.Words += 8;
}

#else

struct TWidePairsAhead; // only with AVX-512

#endif
