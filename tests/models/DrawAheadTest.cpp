// The next block drawn beside the chain (WidePairsAhead.h): the drawer's blocks hold, value for value,
// what DrawMinutes draws on the same generator, however many steps the chain takes and wherever the
// reservoir and the leftover pairs stand; and the program's runs that draw ahead end as the minute loop
// ends on the same words, a zero service time included.

#include "models/engine/CpuDispatch.h"
#include "models/engine/draws/GeneratorDrawer.h"
#include "tests/models/ProgramRunCheck.h"
#include "tests/models/RunOutcome.h"
#include "tests/support/NamedCases.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using NamedCases::PrintTo;

struct TAheadCase
{
    const char* Name;
    TQueueSimInput Input; // MaxServiceTime, MinServiceTime, MaxArrivals, SimulationTime, AllowedWait, DeskCount
};

// Inputs whose pairs come from whole words: one bound just above 2^31 (a word hardly ever turned
// away), both wide, both just above 2^31 (a quarter turned away), and a service range that holds 0.
// The chain draws ahead only where its segments go slow: by sums where the queue seldom empties
// (ServiceAboveTwoToThe31), minute after minute where it climbs fast and wraps every few minutes
// (ClimbsAndWrapsOften).
const TAheadCase AheadCases[] = {
    {"ServiceAboveTwoToThe31", {-2147483642, 4, 893, 10000, 8190, -2147483647}},
    {"ArrivalsAboveTwoToThe31", {32770, 3, -2147483643, 10000, -1073741826, -57520}},
    {"BothWide", {-1776191030, 381830959, -2147483643, 10000, -115022841, 2}},
    {"BothAboveTwoToThe31", {-438740518, 1708743128, -2147483648, 10000, 2147483643, 1}},
    {"ServiceRangeHoldsZero", {65535, -1, -2147483647, 1000000, 3, 5}},
    {"ClimbsAndWrapsOften", {4097, 1, 536870911, 10000, 1000, 3}},
};

class DrawAheadTest : public testing::TestWithParam<TAheadCase>
{
};

#if defined(BANKQUEUE_AVX512)

// What the chain does to a drawing ahead: Steps steps.
WIDE_PAIRS_TARGET void TakeSteps(TWidePairsAhead& Ahead, std::size_t Steps)
{
    const DrawKernels::TWidePairLanes Lanes
        = DrawKernels::WidePairLanes(Ahead.ArrivalValues, Ahead.ServiceValues, Ahead.Reject);
    for (std::size_t Step = 0; Step < Steps; ++Step) {
        DrawAheadStep(Ahead, Lanes);
    }
}

#endif

TEST_P(DrawAheadTest, BlocksHoldWhatDrawMinutesDraws)
{
#if defined(BANKQUEUE_AVX512)
    if (!ProcessorHasAvx512()) {
        GTEST_SKIP() << "drawing ahead needs AVX-512";
    }
    const TDrawRanges Ranges(GetParam().Input);
    TRandomGenerator ReferenceWords(41);
    TRandomGenerator AheadWords(41);
    TGeneratorDrawer Reference(ReferenceWords);
    TGeneratorDrawer Ahead(AheadWords);
    ASSERT_TRUE(Ahead.DrawsAhead(Ranges));
    // Blocks of every size the runs hand over, and from no steps to more than a block has room for.
    const std::size_t Sizes[] = {2048, 2048, 5, 2048, 17, 1000, 2048, 2048, 8, 2048, 2047, 2048};
    const std::size_t Steps[] = {0, 1, 300, 7, 250, 40, 0, 256, 1, 120, 300, 64};
    for (std::size_t Block = 0; Block < std::size(Sizes); ++Block) {
        const std::size_t Count = Sizes[Block];
        std::vector<std::uint32_t> Arrivals(Count);
        std::vector<std::uint32_t> ServiceIndices(Count);
        std::vector<std::uint32_t> AheadArrivals(Count);
        std::vector<std::uint32_t> AheadServiceIndices(Count);
        const TRunOutcome Drawn = OutcomeOf([&] {
            Reference.DrawMinutes(Ranges, Arrivals.data(), ServiceIndices.data(), Count);
            return 0.0;
        });
        const TRunOutcome DrawnAhead = OutcomeOf([&] {
            TWidePairsAhead Drawing = Ahead.BeginAhead(Ranges, AheadArrivals.data(), AheadServiceIndices.data(), Count);
            TakeSteps(Drawing, Steps[Block]);
            Ahead.FinishAhead(Ranges, Drawing);
            return 0.0;
        });
        ASSERT_EQ(DrawnAhead, Drawn) << "block " << Block;
        if (Drawn.Kind != TRunOutcome::Share) {
            return; // both stopped at a service time of 0
        }
        ASSERT_EQ(AheadArrivals, Arrivals) << "block " << Block;
        ASSERT_EQ(AheadServiceIndices, ServiceIndices) << "block " << Block;
    }
#else
    GTEST_SKIP() << "drawing ahead needs AVX-512";
#endif
}

// The program's run, which draws ahead, against the minute loop on the same words.
TEST_P(DrawAheadTest, ProgramRunGivesTheMinuteLoopsOutcome)
{
    for (const std::uint64_t Seed : {5u, 6u}) {
        ExpectProgramRunAsTheMinuteLoop(GetParam().Input, Seed);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, DrawAheadTest, testing::ValuesIn(AheadCases), CaseName);

} // namespace
