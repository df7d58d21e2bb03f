// Exact runs of the queue model on scripted draws: rounding, the strict wait comparison, wrap-around,
// reversed bounds, the sign of an empty share and the minute in which a division by zero stops a run.
// Every run is checked on the step-for-step reference and on each form of the fast core.

#include "models/SimulateQueue.h"

#include "models/QueueModelDefinition.h"
#include "models/RandomSource.h"
#include "models/engine/SimulateFromSource.h"
#include "tests/models/Int32Limits.h"
#include "tests/models/RunOutcome.h"
#include "tests/models/ScriptedSource.h"
#include "tests/support/NamedCases.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using NamedCases::PrintTo;

TRunOutcome Share(double Value)
{
    return TRunOutcome::Of(Value);
}
const TRunOutcome ZeroDivide {TRunOutcome::ZeroDivide, 0};
const TRunOutcome InvalidOp {TRunOutcome::InvalidOp, 0};

struct TScriptedRun
{
    const char* Name;
    TQueueSimInput Input; // MaxServiceTime, MinServiceTime, MaxArrivals, SimulationTime, AllowedWait, DeskCount
    std::vector<std::uint32_t> Draws; // per minute: the arrivals, then the service draw
    TRunOutcome Expected;
    std::size_t DrawsUsed;
};

const TScriptedRun ScriptedRuns[] = {
    // 3 / 2 = 1.5 serves 2: the queue of 1 left after 3 arrivals empties in the next minute.
    {"ThreeDesksServiceTwoServeTwo", {2, 2, 10, 2, 0, 3}, {3, 0, 0, 0}, Share(0.5), 4},
    // 5 / 2 = 2.5 serves 2, not 3.
    {"FiveDesksServiceTwoServeTwo", {2, 2, 10, 2, 0, 5}, {3, 0, 0, 0}, Share(0.5), 4},
    // 1 / 2 = 0.5 serves nobody: the queue of 1 never shrinks, and its wait of 2 exceeds 1.
    {"OneDeskServiceTwoServesNone", {2, 2, 10, 3, 1, 1}, {1, 0, 0, 0, 0, 0}, Share(1.0), 6},
    // Queue 3, 3 desks, service 2: wait 2.
    {"WaitEqualToAllowedIsNotBad", {2, 2, 10, 1, 2, 3}, {5, 0}, Share(0.0), 2},
    {"WaitAboveAllowedIsBad", {2, 2, 10, 1, 1, 3}, {5, 0}, Share(1.0), 2},
    // Queue / DeskCount rounded first to 64 bits and then to a double differs from the quotient rounded
    // straight to a double, and here that decides the minute: the wait comes to exactly AllowedWait
    // (one rounded straight would give a wait above it), or just above it (straight: exactly on it).
    {"DoubleRoundingKeepsWaitOnAllowed",
     {1741808995, 1741808994, Max32 - 1, 1, 1002266618, 1116195177},
     {642277753, 0},
     Share(0.0),
     2},
    {"DoubleRoundingLiftsWaitAboveAllowed",
     {546186324, 546186323, Max32 - 1, 1, 695823535, 351752586},
     {448121306, 0},
     Share(1.0),
     2},
    // -2134912492 / 1131032436 = -1.89 serves -2: queue 2135545012, whose exact wait lies 512 / 2134912492
    // above AllowedWait (P = 512 in the sign margin's proof), but whose computed wait does not.
    {"RoundedWaitNotAboveAllowedNearTwoToThe31",
     {1131032436, 1131032436, Max32, 1, -1131367532, -2134912492},
     {2135545010, 0},
     Share(0.0),
     2},
    // 1 / 3 serves nobody; 2^31 - 1 + 1 wraps negative and the queue restarts at 0.
    {"QueueWrapsAndClampsToZero", {3, 3, Max32, 2, 0, 1}, {0x7FFFFFFF, 0, 1, 0}, Share(0.5), 4},
    // Service times 2^31 - 2, 2^31 - 1, -2^31: a negative one makes a negative wait.
    {"ReversedServiceBoundsWrap",
     {Min32 + 1, Max32 - 1, 10, 3, 0, 1},
     {1, 2, 0, 0, 0, 1},
     Share(static_cast<double>(2.0L / 3.0L)),
     6},
    // MaxArrivals -3 draws up to 2^32 - 3: 0xFFFFFFF0 arrives as -16 and the queue clamps to 0.
    {"ReversedArrivalBoundsClampQueue", {1, 1, -3, 2, 0, 1}, {0xFFFFFFF0, 0, 5, 0}, Share(0.5), 4},
    // -2^31 / -1 = 2^31 keeps its low 32 bits, -2^31: queue 0 + (2^31 + 1) + 2^31 = 1, then
    // 1 + (2^31 - 1) + 2^31 = 0. Saturating at 2^31 - 1 would leave a queue of 2 twice.
    {"MinusTwoToThe31OverMinusOneServesMinusTwoToThe31",
     {-1, -1, -2, 2, 0, Min32},
     {0x80000001, 0, 0x7FFFFFFF, 0},
     Share(0.5),
     4},
    {"NoArrivalsNegativeAllowedWaitAllBad", {3, 1, 0, 4, -1, 2}, {0, 0, 0, 1, 0, 0, 0, 1}, Share(1.0), 8},
    {"NoArrivalsZeroAllowedWaitNoneBad", {3, 1, 0, 4, 0, 2}, {0, 0, 0, 1, 0, 0, 0, 1}, Share(0.0), 8},
    {"NegativeSimulationTimeGivesNegativeZero", {5, 1, 10, -5, 3, 4}, {}, Share(-0.0), 0},
    {"LowestSimulationTimeGivesNegativeZero", {0, 0, 10, Min32, 3, 0}, {}, Share(-0.0), 0},
    {"SimulationTimeZeroIsZeroOverZero", {5, 1, 10, 0, 3, 4}, {}, InvalidOp, 0},
    // Service draws 1, 2, then 0 in minute 3: the run stops there and draws nothing more.
    {"ZeroServiceTimeInMinuteThree", {3, 0, 10, 5, 0, 2}, {1, 1, 1, 2, 1, 0, 1, 1}, ZeroDivide, 6},
    {"ZeroServiceTimeWithoutDesksIsZeroOverZero", {3, 0, 10, 5, 0, 0}, {4, 0}, InvalidOp, 2},
    {"NoDesksWithCustomersWaiting", {3, 1, 10, 5, 0, 0}, {4, 0}, ZeroDivide, 2},
    {"NoDesksAndNobodyWaiting", {3, 1, 10, 5, 0, 0}, {0, 0}, InvalidOp, 2},
    {"NoDesksNegativeArrivalsEmptyQueue", {3, 1, -3, 5, 0, 0}, {0xFFFFFFF0, 0}, InvalidOp, 2},
    {"BothServiceBoundsZero", {0, 0, 10, 5, 0, 3}, {2, 0}, ZeroDivide, 2},
    // Service times from 3 upward through the wrap to 0: index 2^32 - 3 is 0, drawn in minute 2.
    {"ReversedServiceBoundsReachZeroInMinuteTwo", {1, 3, 10, 5, 0, 2}, {0, 0, 0, 0xFFFFFFFD, 0, 0}, ZeroDivide, 4},
};

class ScriptedRunTest : public testing::TestWithParam<TScriptedRun>
{
protected:
    // Runs on a fresh script and checks the outcome and the draws taken.
    template <class TRun> void Check(const char* Which, TRun&& Run)
    {
        SCOPED_TRACE(Which);
        const TScriptedRun& Case = GetParam();
        TScriptedSource Source(Case.Draws);
        EXPECT_EQ(OutcomeOf([&] { return Run(Source); }), Case.Expected);
        EXPECT_FALSE(Source.Overrun());
        ASSERT_EQ(Source.Log().size(), Case.DrawsUsed);
        const TDrawRanges Ranges(Case.Input);
        for (std::size_t Draw = 0; Draw < Source.Log().size(); ++Draw) {
            EXPECT_EQ(Source.Log()[Draw].Bound, Draw % 2 == 0 ? Ranges.ArrivalBound : Ranges.ServiceBound) << Draw;
        }
    }
};

TEST_P(ScriptedRunTest, ReferenceModel)
{
    Check("reference", [&](TScriptedSource& Source) { return SimulateQueueAsDefined(GetParam().Input, Source); });
}

TEST_P(ScriptedRunTest, SimulateQueueWithSource)
{
    Check("SimulateQueue", [&](TScriptedSource& Source) { return SimulateQueue(GetParam().Input, Source); });
}

TEST_P(ScriptedRunTest, EveryFormOfTheCore)
{
    const TRunPlan Plan(GetParam().Input);
    for (const TMinuteForm Form : AllMinuteForms) {
        if (Plan.Supports(Form)) {
            Check(Form == TMinuteForm::PairTable          ? "pair table"
                      : Form == TMinuteForm::ServiceTable ? "service table"
                                                          : "computed",
                  [&](TScriptedSource& Source) {
                      TSourceDrawer<TScriptedSource> Drawer(Source);
                      return RunQueueModel(Plan, Drawer, Form);
                  });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pinned, ScriptedRunTest, testing::ValuesIn(ScriptedRuns), CaseName);

// Runs on the program's own generator whose outcome is certain whatever it draws.
const TOutcomeCase CertainRuns[] = {
    {"NoArrivalsNegativeAllowedWait", {5, 1, 0, 100000, -1, 4}, Share(1.0)},
    {"NoArrivalsZeroAllowedWait", {5, 1, 0, 100000, 0, 4}, Share(0.0)},
    {"ArrivalBoundZeroMeansNoArrivals", {5, 1, -1, 100000, 0, 4}, Share(0.0)},
    {"NegativeSimulationTime", {5, 1, 10, -1, 3, 4}, Share(-0.0)},
    {"SimulationTimeZero", {5, 1, 10, 0, 3, 4}, InvalidOp},
    {"NoDesksNoArrivals", {5, 1, 0, 100000, 3, 0}, InvalidOp},
    // Arrivals of 1 to 2^31 - 1 with probability 1 - 2^-31.
    {"NoDesksWithArrivals", {5, 1, Max32 - 1, 100000, 3, 0}, ZeroDivide},
    // A service time of 0 has probability 1/2 in every one of 100000 minutes.
    {"ZeroServiceTimeDrawnSomewhere", {2, 0, 10, 100000, 3, 4}, ZeroDivide},
    {"ZeroServiceTimeNoDesks", {1, 0, 10, 100000, 3, 0}, InvalidOp},
};

class CertainRunTest : public testing::TestWithParam<TOutcomeCase>
{
};

TEST_P(CertainRunTest, ProgramGenerator)
{
    ReseedRandom();
    EXPECT_EQ(OutcomeOf([] { return SimulateQueue(GetParam().Input); }), GetParam().Outcome);
}

INSTANTIATE_TEST_SUITE_P(Certain, CertainRunTest, testing::ValuesIn(CertainRuns), CaseName);

} // namespace
