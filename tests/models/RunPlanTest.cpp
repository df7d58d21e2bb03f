// Which forms a run plan offers, and whether every service time but 0 moves the wait the same way (the
// tables then count without offsets), which the plan decides in closed form; here that is held to the
// count over every service time.

#include "models/engine/RunPlan.h"

#include "tests/models/Int32Limits.h"
#include "tests/support/NamedCases.h"
#include "tests/support/VectorUnits.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

struct TServiceRange
{
    std::int32_t MinServiceTime;
    std::int32_t MaxServiceTime;
};

// Around 0, where the sign changes upwards, and around the 32-bit wrap, where it changes downwards;
// ranges of one value (MaxServiceTime = MinServiceTime + 1) and of the service table's size.
const TServiceRange ServiceRanges[] = {
    {1, 2},
    {-1, 0},
    {0, 1},
    {-1, 1},
    {-1, 2},
    {-2048, 0},
    {-2048, 1},
    {-2047, 1},
    {1, 2049},
    {1, 2050},
    {-2, 3},
    {Max32, Min32},
    {Max32 - 1, Max32},
    {Max32 - 1, Min32},
    {Max32 - 1, Min32 + 1},
    {Min32, Min32 + 5},
    {Max32 - 2047, Min32},
    {Max32 - 2046, Min32},
    {Max32 - 10, Min32 + 10},
    {-3, 2045},
    {-3, 2046},
};

// The count over every service time: some make the wait rise with the queue and some make it fall.
bool WaitMovesAlikeByCount(const TDrawRanges& Ranges, std::int32_t MinServiceTime)
{
    bool Rising = false;
    bool Falling = false;
    for (std::uint64_t Index = 0; Index < Ranges.ServiceValues; ++Index) {
        const auto ServiceTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(MinServiceTime) + Index);
        if (ServiceTime != 0) {
            ((ServiceTime < 0) == (Ranges.DeskCount < 0) ? Rising : Falling) = true;
        }
    }
    return !(Rising && Falling);
}

TEST(RunPlan, WaitMovesAlikeExactlyWhereEveryServiceTimeDoesAndTablesByTheirSizes)
{
    for (const TServiceRange& Range : ServiceRanges) {
        for (const std::int32_t DeskCount : {3, -3}) {
            TQueueSimInput Input {};
            Input.MinServiceTime = Range.MinServiceTime;
            Input.MaxServiceTime = Range.MaxServiceTime;
            Input.MaxArrivals = 0;
            Input.SimulationTime = 100;
            Input.AllowedWait = 1;
            Input.DeskCount = DeskCount;
            const TRunPlan Plan(Input);
            ASSERT_LE(Plan.Ranges.ServiceValues, TRunPlan::ServiceTableLimit + 1);
            EXPECT_EQ(Plan.WaitMovesAlike, WaitMovesAlikeByCount(Plan.Ranges, Input.MinServiceTime))
                << Range.MinServiceTime << " to " << Range.MaxServiceTime << ", " << DeskCount << " desks";
            EXPECT_EQ(Plan.Supports(TMinuteForm::ServiceTable),
                      Plan.Ranges.ServiceValues <= TRunPlan::ServiceTableLimit)
                << Range.MinServiceTime << " to " << Range.MaxServiceTime << ", " << DeskCount << " desks";
            EXPECT_EQ(Plan.Supports(TMinuteForm::PairTable), Plan.Ranges.ZeroServiceIndex == TDrawRanges::NoIndex)
                << Range.MinServiceTime << " to " << Range.MaxServiceTime << ", " << DeskCount << " desks";
        }
    }
}

TEST(RunPlan, NoTableWithoutDesks)
{
    TQueueSimInput Input {};
    Input.MinServiceTime = 1;
    Input.MaxServiceTime = 5;
    Input.MaxArrivals = 3;
    Input.SimulationTime = 100000;
    Input.DeskCount = 0;
    const TRunPlan Plan(Input);
    EXPECT_FALSE(Plan.Supports(TMinuteForm::ServiceTable));
    EXPECT_FALSE(Plan.Supports(TMinuteForm::PairTable));
    EXPECT_EQ(Plan.FastestForm(), TMinuteForm::Computed);
}

// Each table is taken from the run length where it was measured to overtake the other forms: on the
// minute, and not one minute before.
struct TSwitchCase
{
    const char* Name;
    TQueueSimInput Input; // SimulationTime is the first minute count that takes Form
    TMinuteForm Form;
    TMinuteForm Before;
};

using NamedCases::PrintTo;

class RunPlanSwitch : public testing::TestWithParam<TSwitchCase>
{
};

TEST_P(RunPlanSwitch, TakesATableFromItsMeasuredRunLength)
{
    TQueueSimInput Input = GetParam().Input;
    EXPECT_EQ(TRunPlan(Input).FastestForm(), GetParam().Form);
    --Input.SimulationTime;
    EXPECT_EQ(TRunPlan(Input).FastestForm(), GetParam().Before);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RunPlanSwitch,
    testing::Values(
        // 256 service times through 0: no pair table; 32 minutes an entry.
        TSwitchCase {"ServiceTableAt32MinutesAnEntry",
                     {255, -1, 10, 32 * 256, 3, 4},
                     TMinuteForm::ServiceTable,
                     TMinuteForm::Computed},
        // 2048 service times and a queue that climbs by about 10^9 a minute.
        TSwitchCase {"LargestServiceTableWhereTheQueueClimbsFast",
                     {2047, -1, 2000000000, 32 * 2048, 3, 4},
                     TMinuteForm::ServiceTable,
                     TMinuteForm::Computed},
        // 3 service times and 11 arrival counts: 33 pairs, two minutes an index (1089 entries), 8
        // minutes an entry; the service table (32 a service time) before it.
        TSwitchCase {"SmallPairTableAt8MinutesAnEntry",
                     {4, 1, 10, 8 * (3 + 33 * 33), 3, 4},
                     TMinuteForm::PairTable,
                     TMinuteForm::ServiceTable},
        // 16380 pairs of one minute each and 4 service times: the largest table at 8 minutes an entry.
        TSwitchCase {"LargestPairTableAt8MinutesAnEntry",
                     {5, 1, 4094, 8 * (4 + 16380), 3, 4},
                     TMinuteForm::PairTable,
                     TMinuteForm::ServiceTable},
        // 16384 pairs: 32 minutes an entry.
        TSwitchCase {"LargerPairTableAt32MinutesAnEntry",
                     {5, 1, 4095, 32 * (4 + 16384), 3, 4},
                     TMinuteForm::PairTable,
                     TMinuteForm::ServiceTable},
        // 65536 pairs of 32768 service times, past the service table: the computed form before.
        TSwitchCase {"PairTablePastTheServiceTable",
                     {32769, 1, 1, 32 * (32768 + 65536), 3, 4},
                     TMinuteForm::PairTable,
                     TMinuteForm::Computed}),
    CaseName);

// Past 256 service times the service table is taken only where the queue climbs by at least
// ClimbPerServiceTime a minute for each service time on average, even for the longest run: 1% either
// side of that climb for 1024 service times from 1, with 3 desks and with 2^31 - 1, which serve a mean
// of DeskCount H(1024) / 1024, and 257 and 2048 service times with a queue that climbs by 5 a minute.
TEST(RunPlan, ServiceTablePast256ServiceTimesOnlyWhereTheQueueClimbsFast)
{
    const auto FormFor
        = [](std::int32_t MaxServiceTime, std::int32_t MinServiceTime, double MaxArrivals, std::int32_t DeskCount = 3) {
              return TRunPlan({MaxServiceTime, MinServiceTime, static_cast<std::int32_t>(MaxArrivals), 2147483647, 3,
                               DeskCount})
                  .FastestForm();
          };
    double Harmonic = 0.0;
    for (int Term = 1; Term <= 1024; ++Term) {
        Harmonic += 1.0 / Term;
    }
    for (const std::int32_t DeskCount : {3, 2147483647}) {
        const double Climb = TRunPlan::ClimbPerServiceTime * 1024 + DeskCount * Harmonic / 1024;
        EXPECT_EQ(FormFor(1025, 1, 2 * Climb * 1.01, DeskCount), TMinuteForm::ServiceTable) << DeskCount;
        EXPECT_EQ(FormFor(1025, 1, 2 * Climb * 0.99, DeskCount), TMinuteForm::Computed) << DeskCount;
    }
    EXPECT_EQ(FormFor(257, -1, 10), TMinuteForm::Computed);
    EXPECT_EQ(FormFor(2047, -1, 10), TMinuteForm::Computed);
    EXPECT_EQ(FormFor(255, -1, 10), TMinuteForm::ServiceTable);
}

// Service times through the 32-bit wrap: the computed form with AVX-512, the tables as their sizes
// give otherwise; a range through 0, which holds a zero service time, keeps its table throughout.
TEST(RunPlan, ServiceTimesThroughTheWrapTakeTheComputedFormWithAvx512)
{
    struct TWrapCase
    {
        TQueueSimInput Input;
        bool ThroughTheWrap;
        TMinuteForm TableForm; // without AVX-512
    };
    const TWrapCase Cases[] = {
        // 11 service times from 2^31 - 3 to -2^31 + 7: 121 pairs.
        {{-2147483640, 2147483645, 10, 2147483647, 3, 4}, true, TMinuteForm::PairTable},
        // 2047 of them, as in the sampler's slowest inputs, with 3.8 * 10^8 arrivals.
        {{-2147481602, 2147483647, 380356784, 2147483647, -2147483646, 1}, true, TMinuteForm::ServiceTable},
        {{255, -1, 10, 2147483647, 3, 4}, false, TMinuteForm::ServiceTable},
        {{5, 1, 10, 2147483647, 3, 4}, false, TMinuteForm::PairTable},
    };
    ForEachVectorUnit([&](TVectorUnit Unit) {
        for (const TWrapCase& Case : Cases) {
            const TRunPlan Plan(Case.Input);
            EXPECT_EQ(Plan.ServiceTimesThroughTheWrap(), Case.ThroughTheWrap) << Case.Input.MaxServiceTime;
            const bool Computed = Case.ThroughTheWrap && Unit == TVectorUnit::Avx512;
            EXPECT_EQ(Plan.FastestForm(), Computed ? TMinuteForm::Computed : Case.TableForm)
                << Case.Input.MaxServiceTime;
        }
    });
}

} // namespace
