// Runs that chance cannot touch (one arrival count and one service time), counted in closed form from
// the period of their queue: held to hand-counted runs, and to the step-for-step definition over
// queues that climb to the 32-bit limit and drop back many times, with waits set next to where the
// minutes turn bad.

#include "models/engine/forms/DeterminedQueue.h"

#include "models/QueueModelDefinition.h"
#include "models/SimulateQueue.h"
#include "models/engine/RunQueueModel.h"
#include "tests/models/RunOutcome.h"
#include "tests/support/NamedCases.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

TQueueSimInput InputOf(std::int32_t MaxServiceTime, std::int32_t MinServiceTime, std::int32_t MaxArrivals,
                       std::int32_t SimulationTime, std::int32_t AllowedWait, std::int32_t DeskCount)
{
    return {MaxServiceTime, MinServiceTime, MaxArrivals, SimulationTime, AllowedWait, DeskCount};
}

TRunOutcome ClosedFormOutcome(const TQueueSimInput& Input)
{
    return OutcomeOf([&] {
        const TRunPlan Plan(Input);
        return ShareOfBadMinutes(DeterminedBadMinutes(Plan), Input.SimulationTime);
    });
}

// The program's own run, which takes the closed form for these inputs.
TRunOutcome ProgramOutcome(const TQueueSimInput& Input)
{
    return OutcomeOf([&] { return SimulateQueue(Input); });
}

// The definition's source for these runs: every bound is 0 or 1, whose one value is 0.
struct TOneValueSource
{
    std::uint32_t RandomBelow(std::uint32_t Bound)
    {
        Wider = Wider || Bound > 1;
        return 0;
    }
    bool Wider = false;
};

TRunOutcome DefinedOutcome(const TQueueSimInput& Input)
{
    TOneValueSource Source;
    const TRunOutcome Outcome = OutcomeOf([&] { return SimulateQueueAsDefined(Input, Source); });
    EXPECT_FALSE(Source.Wider) << "not a determined input";
    return Outcome;
}

TEST(DeterminedQueue, TakesExactlyTheRunsWhoseDrawsHaveOneValueEach)
{
    struct TCase
    {
        std::int32_t MaxServiceTime, MinServiceTime, MaxArrivals;
        bool Determined;
    } const Cases[] = {
        {9, 9, -1, true}, {8, 7, 0, true},   {Min32, Max32, -1, true}, {9, 9, 1, false},        {10, 8, -1, false},
        {7, 8, 0, false}, {9, 9, -2, false}, {Max32, Min32, 0, false}, {Min32, Min32, 0, true},
    };
    for (const TCase& Case : Cases) {
        const TDrawRanges Ranges(InputOf(Case.MaxServiceTime, Case.MinServiceTime, Case.MaxArrivals, 10, 1, 1));
        EXPECT_EQ(IsDeterminedQueue(Ranges), Case.Determined)
            << Case.MaxServiceTime << ", " << Case.MinServiceTime << ", " << Case.MaxArrivals;
    }
}

struct THandCounted
{
    const char* Name;
    TQueueSimInput Input;
    TRunOutcome Expected;
};
using NamedCases::PrintTo;

class DeterminedQueueByHand : public testing::TestWithParam<THandCounted>
{
};

TEST_P(DeterminedQueueByHand, GivesTheHandCountedShareOrError)
{
    const THandCounted& Case = GetParam();
    EXPECT_EQ(ClosedFormOutcome(Case.Input), Case.Expected);
    EXPECT_EQ(ProgramOutcome(Case.Input), Case.Expected);
    if (Case.Input.SimulationTime <= 10'000'000) {
        EXPECT_EQ(DefinedOutcome(Case.Input), Case.Expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DeterminedQueueByHand,
    testing::Values(
        // 5 / 9 serves 1, so the queue stays 0, and a wait of 0 exceeds -1 in every minute.
        THandCounted {"EveryMinuteBadOnAnEmptyQueue", InputOf(9, 9, -1, 1000, -1, 5), TRunOutcome::Of(1.0)},
        // 2 / 7 serves nobody, nobody arrives: a wait of 0, never above the allowed wait.
        THandCounted {"NobodyServedNobodyArrives", InputOf(7, 7, -1, 1000, 1606703677, 2), TRunOutcome::Of(0.0)},
        // A negative Served makes the queue climb, but the negative desks make every wait negative.
        THandCounted {"ClimbingQueueWithNegativeWaits", InputOf(17, 17, -1, 1000, 1023, -2147483647),
                      TRunOutcome::Of(0.0)},
        // Served -1: the queue is the minute's number t, the wait -t, bad while -t > -5.
        THandCounted {"QueueIsTheMinutesNumber", InputOf(1, 1, 0, 10, -5, -1), TRunOutcome::Of(0.4)},
        // Served -2^30: the queue goes 2^30, 0, 2^30, ...; a wait of -1 is not above -1, one of -0 is.
        THandCounted {"QueueAlternatesWithZero", InputOf(1, 1, -1, 7, -1, -(1 << 30)), TRunOutcome::Of(3.0 / 7.0)},
        // Served -5 with a negative service time: waits -1, -2, -3, ...; bad while above -3.
        THandCounted {"NegativeServiceTimeClimbs", InputOf(0, -1, 0, 10, -3, 5), TRunOutcome::Of(0.2)},
        // -2^31 / -1 serves -2^31, which as a step is negative: the queue stays 0.
        THandCounted {"MinusTwoToThe31ServedStaysEmpty", InputOf(-1, -1, -1, 9, -1, Min32), TRunOutcome::Of(1.0)},
        // Served -(2^31 - 1): the queue goes 2^31 - 1, 0, ...; its waits -1 and -0 are not above 0, and
        // only -0 is above -1.
        THandCounted {"LargestStepWaitsNotAboveZero", InputOf(-1, -1, -1, 5, 0, Max32), TRunOutcome::Of(0.0)},
        THandCounted {"LargestStepOnlyEmptyAboveMinusOne", InputOf(1, 1, -1, 5, -1, -Max32), TRunOutcome::Of(0.4)},
        // Served 2^31 - 1: the queue stays 0, with a wait of +0.
        THandCounted {"PositiveServedStaysEmpty", InputOf(-1, -1, -1, 5, -1, -Max32), TRunOutcome::Of(1.0)},
        // The largest press: every minute bad, and every second one of a queue of 2^30, 0, 2^30, ...
        THandCounted {"LargestPressEveryMinuteBad", InputOf(9, 9, -1, Max32, -1, 5), TRunOutcome::Of(1.0)},
        THandCounted {"LargestPressEverySecondMinuteBad", InputOf(1, 1, -1, Max32, -1, -(1 << 30)),
                      TRunOutcome::Of(static_cast<double>(1073741823.0L / 2147483647.0L))},
        // A service time of 0 fails in the first minute.
        THandCounted {"ZeroServiceTimeFails", InputOf(0, 0, -1, 5, 1, 3), {TRunOutcome::ZeroDivide, 0}},
        THandCounted {"ZeroServiceTimeOfTwoBoundsFails", InputOf(1, 0, 0, Max32, 1, -3), {TRunOutcome::ZeroDivide, 0}}),
    CaseName);

using TRandom = std::mt19937_64;

std::int64_t Uniform(TRandom& Random, std::int64_t Low, std::int64_t High)
{
    return std::uniform_int_distribution<std::int64_t>(Low, High)(Random);
}

std::int32_t Clamped(long double Value)
{
    return Value < Min32 ? Min32 : (Value > Max32 ? Max32 : static_cast<std::int32_t>(std::floor(Value)));
}

// A determined input whose queue climbs by a chosen step (or stays empty), with the allowed wait next
// to the wait of a queue the climb reaches, and a run of up to several million minutes.
TQueueSimInput ClimbingInput(TRandom& Random)
{
    TQueueSimInput Input {};
    const std::int32_t Magnitudes[] = {1, 7, 1000, 1 << 16, 1 << 24, 1 << 29, 1 << 30, Max32 - 1, Max32};
    const std::int64_t Magnitude = Magnitudes[Uniform(Random, 0, std::size(Magnitudes) - 1)];
    Input.MinServiceTime = static_cast<std::int32_t>(Uniform(Random, 0, 3) == 0 ? Uniform(Random, -40, 40)
                                                                                : (Uniform(Random, 0, 1) ? 1 : -1));
    Input.MaxServiceTime = Input.MinServiceTime + static_cast<std::int32_t>(Uniform(Random, 0, 1));
    Input.MaxArrivals = static_cast<std::int32_t>(Uniform(Random, -1, 0));
    const std::int64_t Desks = Magnitude + Uniform(Random, -3, 0);
    Input.DeskCount = static_cast<std::int32_t>(Uniform(Random, 0, 1) ? Desks : -Desks);
    if (Input.DeskCount == 0 || Input.MinServiceTime == 0) {
        Input.DeskCount = Min32;
    }
    // The wait of a queue of Share * 2^31, nudged by a few units.
    const long double Queue = std::ldexp(static_cast<long double>(Uniform(Random, 0, 1000)) / 1000, 31);
    Input.AllowedWait = Clamped(Input.MinServiceTime * Queue / Input.DeskCount + Uniform(Random, -2, 2));
    const std::int32_t Lengths[] = {1, 2, 3, 100, 4096, 100000, 3000000};
    Input.SimulationTime
        = static_cast<std::int32_t>(Lengths[Uniform(Random, 0, std::size(Lengths) - 1)] + Uniform(Random, 0, 5));
    return Input;
}

TEST(DeterminedQueue, AgreesWithTheDefinitionOnClimbingQueues)
{
    TRandom Random(180018);
    int Failures = 0;
    for (int Case = 0; Case < 300 && Failures < 10; ++Case) {
        const TQueueSimInput Input = ClimbingInput(Random);
        ASSERT_TRUE(IsDeterminedQueue(TDrawRanges(Input)));
        const TRunOutcome Expected = DefinedOutcome(Input);
        const TRunOutcome Actual = ClosedFormOutcome(Input);
        const TRunOutcome Program = ProgramOutcome(Input);
        if (Actual != Expected || Program != Expected) {
            ADD_FAILURE() << "{" << Input.MaxServiceTime << ", " << Input.MinServiceTime << ", " << Input.MaxArrivals
                          << ", " << Input.SimulationTime << ", " << Input.AllowedWait << ", " << Input.DeskCount
                          << "}: expected " << Expected << ", got " << Actual << ", the program " << Program;
            ++Failures;
        }
    }
}

} // namespace
