// Runs whose share the queue cannot change: which inputs they are, from the signs of the service times
// the run can draw (across 0 and across the 32-bit wrap) and from the size of the waits at the ends of
// their range, and the program's run of them held to the minute loop on the same draws and to the
// step-for-step definition on those draws, errors included.

#include "models/engine/forms/QueueFreeAnswer.h"

#include "models/SimulateQueue.h"
#include "tests/models/Int32Limits.h"
#include "tests/models/ProgramRunCheck.h"
#include "tests/models/RunOutcome.h"
#include "tests/support/NamedCases.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using NamedCases::PrintTo;

struct TAnswerCase
{
    const char* Name;
    TQueueSimInput Input; // MaxServiceTime, MinServiceTime, MaxArrivals, SimulationTime, AllowedWait, DeskCount
    TQueueFreeAnswer Answer;
};

const TAnswerCase AnswerCases[] = {
    {"NegativeServiceTimesOverDesks", {-5, -100, 1000, 5000, 0, 3}, TQueueFreeAnswer::NoneBad},
    {"NegativeServiceTimesNegativeWait", {-5, -100, 1000, 5000, -1, 3}, TQueueFreeAnswer::Depends},
    {"PositiveServiceTimesOverNegativeDesks", {1000, 1, 1000, 5000, 5, -4}, TQueueFreeAnswer::NoneBad},
    {"PositiveServiceTimesNegativeWait", {1000, 1, 1000, 5000, -1, 4}, TQueueFreeAnswer::AllBad},
    {"NegativeOverNegativeDesksNegativeWait", {-1, -7, 1000, 5000, -3, -2}, TQueueFreeAnswer::AllBad},
    {"RisingWaitAllowedZero", {1000, 1, 1000, 5000, 0, 4}, TQueueFreeAnswer::Depends},
    {"ServiceTimesAcrossZero", {5, -3, 1000, 5000, 0, 4}, TQueueFreeAnswer::Depends},
    {"ServiceTimesFromZeroOverNegativeDesks", {5, 0, 1000, 5000, 0, -4}, TQueueFreeAnswer::NoneBad},
    {"ServiceTimesUpToZero", {1, -9, 1000, 5000, 2, 4}, TQueueFreeAnswer::NoneBad},
    {"ServiceTimesUpToOne", {2, -9, 1000, 5000, 2, 4}, TQueueFreeAnswer::Depends},
    {"ReversedAcrossTheWrap", {-2147483640, 2147483640, 1000, 5000, 3, 4}, TQueueFreeAnswer::Depends},
    {"ReversedThroughZero", {3, 5, 1000, 5000, 3, 4}, TQueueFreeAnswer::Depends},
    {"ReversedUpToTheLargest", {Min32, 10, 1000, 5000, -1, 4}, TQueueFreeAnswer::AllBad},
    {"ReversedOnePastTheLargest", {Min32 + 1, 10, 1000, 5000, -1, 4}, TQueueFreeAnswer::Depends},
    {"FromTheSmallestUpToMinusOne", {0, Min32, 1000, 5000, 7, 4}, TQueueFreeAnswer::NoneBad},
    {"FromTheSmallestThroughZero", {1, Min32, 1000, 5000, 7, 4}, TQueueFreeAnswer::NoneBad},
    {"FromTheSmallestUpToOne", {2, Min32, 1000, 5000, 7, 4}, TQueueFreeAnswer::Depends},
    {"OneServiceTime", {7, 7, 1000, 5000, -1, 3}, TQueueFreeAnswer::AllBad},
    // Waits of one sign that stay on one side of the acceptable wait by their size: the largest queue over
    // 2147483647 desks with service times 1 to 3 waits 3 minutes, never more than 3 but more than 2 (and
    // as many can arrive as the queue can hold, so that it does not stay at 0).
    {"LargestWaitEqualToAllowed", {4, 1, Max32, 5000, 3, Max32}, TQueueFreeAnswer::NoneBad},
    {"LargestWaitAboveAllowed", {4, 1, Max32, 5000, 2, Max32}, TQueueFreeAnswer::Depends},
    {"SmallestWaitAboveAllowed", {-1, -5, 1000, 5000, Min32, Max32}, TQueueFreeAnswer::AllBad},
    {"SmallestWaitJustAboveAllowed", {-1, -5, 1000, 5000, -5, Max32}, TQueueFreeAnswer::Depends},
    // Past the wrap, the most negative service time waits exactly -2^31 with the largest queue.
    {"WrappedNegativeEndAtAllowed", {-2147483640, 2147483640, 1000, 5000, Min32, Max32}, TQueueFreeAnswer::Depends},
    {"WrappedNegativeEndAboveAllowed", {-2147483640, 2147483640, 1000, 5000, Min32, Min32}, TQueueFreeAnswer::AllBad},
    // Queues that never leave 0: -1267618348 desks serve 1 a minute at service times near -1508965000,
    // 2147483647 desks serve 715827882 to 2147483647 at 1 to 3, and nobody need be served where nobody
    // arrives. Through 0, the ends of a range may serve nobody while -1 serves -3.
    {"EveryMinuteServesWhatCanArrive",
     {-1508951315, -1508979139, 0, 5000, 1022977537, -1267618348},
     TQueueFreeAnswer::NoneBad},
    {"EveryMinuteServesOneOfOne",
     {-1508951315, -1508979139, 1, 5000, 1022977537, -1267618348},
     TQueueFreeAnswer::NoneBad},
    {"OneMoreCanArrive", {-1508951315, -1508979139, 2, 5000, 1022977537, -1267618348}, TQueueFreeAnswer::Depends},
    {"NobodyServedNobodyArrives", {201, 100, 0, 5000, -1, -5}, TQueueFreeAnswer::AllBad},
    {"NobodyServedOneArrives", {201, 100, 1, 5000, -1, -5}, TQueueFreeAnswer::Depends},
    {"ServesAtMostTheLargestArrivals", {4, 1, 715827882, 5000, 0, Max32}, TQueueFreeAnswer::NoneBad},
    {"ServesOneLessThanTheLargestArrivals", {4, 1, 715827883, 5000, 0, Max32}, TQueueFreeAnswer::Depends},
    {"ServiceTimesThroughZeroServeBelowZero", {2, -2, 0, 5000, 0, Max32}, TQueueFreeAnswer::Depends},
    {"ServiceTimesThroughZeroServeNoneAtTheEnds", {101, -100, 0, 5000, 0, 3}, TQueueFreeAnswer::Depends},
    {"WaitsFarBelowAllowed", {65539, 2, 656224586, 5000, 2147483646, 1339461544}, TQueueFreeAnswer::NoneBad},
    {"OneNegativeServiceTime", {Min32, Min32, 1000, 5000, Max32, 1}, TQueueFreeAnswer::NoneBad},
    {"AllServiceTimesButOne", {Min32, Min32 + 1, 1000, 5000, Max32, 1}, TQueueFreeAnswer::Depends},
};

class QueueFreeAnswerTest : public testing::TestWithParam<TAnswerCase>
{
};

TEST_P(QueueFreeAnswerTest, ReadFromTheSignsOfEveryServiceTime)
{
    const TAnswerCase& Case = GetParam();
    EXPECT_EQ(QueueFreeAnswer(TRunPlan(Case.Input)), Case.Answer);
}

TEST_P(QueueFreeAnswerTest, ProgramRunGivesTheMinuteLoopsOutcome)
{
    for (const std::uint64_t Seed : {1u, 2u, 3u}) {
        ExpectProgramRunAsTheMinuteLoop(GetParam().Input, Seed);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, QueueFreeAnswerTest, testing::ValuesIn(AnswerCases), CaseName);

// The outcomes themselves: every minute bad, none, or the error of a service time of 0 that the run
// draws somewhere, as the definition has it.
const TOutcomeCase OutcomeCases[] = {
    {"AllBad", {Max32, 1, Max32, 1000000, -1, 4}, TRunOutcome::Of(1.0)},
    {"NoneBad", {-1, Min32, Max32, 1000000, 0, 4}, TRunOutcome::Of(0.0)},
    {"NoneBadThenAZeroServiceTime", {3, 0, 1000, 1000000, 0, -4}, {TRunOutcome::ZeroDivide, 0}},
    {"AllBadThenAZeroServiceTime", {1, -3, 1000, 1000000, -1, -4}, {TRunOutcome::ZeroDivide, 0}},
};

class QueueFreeOutcomeTest : public testing::TestWithParam<TOutcomeCase>
{
};

TEST_P(QueueFreeOutcomeTest, AsTheDefinitionGives)
{
    const TOutcomeCase& Case = GetParam();
    EXPECT_EQ(QueueFreeAnswer(TRunPlan(Case.Input)) == TQueueFreeAnswer::Depends, false);
    EXPECT_EQ(OutcomeOf([&] { return SimulateQueue(Case.Input); }), Case.Outcome);
    ExpectProgramRunAsTheMinuteLoop(Case.Input, 9);
}

INSTANTIATE_TEST_SUITE_P(Inputs, QueueFreeOutcomeTest, testing::ValuesIn(OutcomeCases), CaseName);

} // namespace
