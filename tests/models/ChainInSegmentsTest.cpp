// The queue's chain in segments side by side and by sums (ChainInSegments.h): every minute's queue
// and the last one as the chain minute after minute gives them, on queues that empty often, that
// never empty, and that wrap past 2^31 - 1, on pieces that fill the segments and pieces with minutes
// left over.

#include "models/engine/forms/ChainInSegments.h"

#include "models/engine/forms/MinuteLoop.h"
#include "tests/support/NamedCases.h"
#include "tests/support/VectorUnits.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using NamedCases::PrintTo;

struct TChainCase
{
    const char* Name;
    std::uint32_t Queue; // before the first minute
    std::int64_t LeastStep; // each step uniform from LeastStep to MostStep, taken to 32 bits
    std::int64_t MostStep;
    std::size_t Minutes;
};

const TChainCase ChainCases[] = {
    {"EmptiesOften", 0, -5, 5, 2048},
    {"EmptiesOftenFromALongQueue", 100000, -5, 5, 2048},
    {"NeverEmpties", 1000, 0, 3, 2048},
    // Steps up to 2^31 - 1 wrap the queue to 0 every few minutes, at other minutes in the run from 0.
    {"WrapsPastTheTop", 7, 0, 2147483647, 2048},
    {"WholeWords", 2147483647, -2147483648LL, 2147483647, 2048},
    {"MinutesLeftOver", 3, -5, 5, 2047},
    {"OneRoundOfSegments", 3, -5, 5, 256},
    {"TooFewForSegments", 3, -5, 5, 255},
    {"SegmentsAndAFewMore", 40, -2, 3, 300},
};

class ChainInSegmentsTest : public testing::TestWithParam<TChainCase>
{
protected:
    static std::vector<std::uint32_t> Steps(const TChainCase& Case)
    {
        std::mt19937_64 Random(0x5e97);
        std::uniform_int_distribution<std::int64_t> Step(Case.LeastStep, Case.MostStep);
        std::vector<std::uint32_t> Out(Case.Minutes);
        for (auto& Minute : Out) {
            Minute = static_cast<std::uint32_t>(Step(Random));
        }
        return Out;
    }

    template <class TChain>
    static void ExpectTheMinuteLoopsQueues(TChain&& ChainOf, std::uint32_t Queue,
                                           const std::vector<std::uint32_t>& Steps)
    {
        std::vector<std::uint32_t> Queues(Steps.size());
        const TChainRun Chain = ChainOf(Queue, Steps.data(), Queues.data(), Steps.size());
        std::size_t Wrong = 0;
        for (std::size_t Minute = 0; Minute < Steps.size(); ++Minute) {
            Queue = AdvanceQueue(Queue, Steps[Minute]);
            if (Queues[Minute] != Queue && Wrong++ < 3) {
                ADD_FAILURE() << "minute " << Minute << ": queue " << Queues[Minute] << ", the minute loop's " << Queue;
            }
        }
        EXPECT_EQ(Wrong, 0u);
        EXPECT_EQ(Chain.Queue, Queue);
        EXPECT_LE(Chain.SlowMinutes, Steps.size());
    }
};

TEST_P(ChainInSegmentsTest, QueuesAreTheMinuteLoops)
{
    const TChainCase& Case = GetParam();
    const std::vector<std::uint32_t> Steps = ChainInSegmentsTest::Steps(Case);
    ForEachVectorUnit([&](TVectorUnit) {
        {
            SCOPED_TRACE("in segments");
            ExpectTheMinuteLoopsQueues(ChainInSegments, Case.Queue, Steps);
        }
        SCOPED_TRACE("by sums");
        ExpectTheMinuteLoopsQueues([](std::uint32_t Queue, const std::uint32_t* From, std::uint32_t* Queues,
                                      std::size_t Minutes) { return ChainBySums(Queue, From, Queues, Minutes); },
                                   Case.Queue, Steps);
    });
}

INSTANTIATE_TEST_SUITE_P(Steps, ChainInSegmentsTest, testing::ValuesIn(ChainCases), NamedCases::TCaseName());

// A true start of 2^31 - 1 and steps of 1: the true queue wraps to 0 at once and then stays one below
// the queue run from 0, so the two never meet and every segment after the first is run again whole,
// through a true queue of 0.
TEST(ChainInSegments, QueuesThatNeverMeetAreMendedToTheEnd)
{
    std::vector<std::uint32_t> Steps(2048, 1);
    ForEachVectorUnit([&](TVectorUnit Unit) {
        std::vector<std::uint32_t> Queues(Steps.size());
        const TChainRun Chain = ChainInSegments(2147483647u, Steps.data(), Queues.data(), Steps.size());
        for (std::size_t Minute = 0; Minute < Steps.size(); ++Minute) {
            ASSERT_EQ(Queues[Minute], Minute) << "minute " << Minute;
        }
        EXPECT_EQ(Chain.Queue, 2047u);
        if (Unit == TVectorUnit::Avx512 && ChainsInSegments()) {
            EXPECT_EQ(Chain.SlowMinutes, 2048u - 128u); // sixteen segments of 128 minutes
        } else {
            EXPECT_EQ(Chain.SlowMinutes, 0u);
        }
    });
}

// By sums, a queue that never empties is stepped alone nowhere; each minute where a sum leaves 0 to
// 2^31 - 1, at a wrap or where the queue empties, is stepped alone, once.
TEST(ChainBySums, OnlyTheMinutesThatClampOrWrapAreSteppedAlone)
{
    std::vector<std::uint32_t> Steps(2048, 3);
    Steps[100] = static_cast<std::uint32_t>(-1000000); // empties the queue
    Steps[700] = 2147483647u; // wraps it
    Steps[701] = 2147483647u; // lifts it from 0 to 2^31 - 1, which the next 3 wraps
    ForEachVectorUnit([&](TVectorUnit Unit) {
        std::vector<std::uint32_t> Queues(Steps.size());
        const TChainRun Chain = ChainBySums(5, Steps.data(), Queues.data(), Steps.size());
        std::uint32_t Queue = 5;
        for (std::size_t Minute = 0; Minute < Steps.size(); ++Minute) {
            Queue = AdvanceQueue(Queue, Steps[Minute]);
            ASSERT_EQ(Queues[Minute], Queue) << "minute " << Minute;
        }
        EXPECT_EQ(Chain.Queue, Queue);
        EXPECT_EQ(Chain.SlowMinutes, Unit == TVectorUnit::Avx512 && ChainsInSegments() ? 3u : 0u);
    });
}

} // namespace
