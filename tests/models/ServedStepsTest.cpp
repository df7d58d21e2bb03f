// The computed form's steps Arrivals - Served, four minutes at a time and one at a time, against the
// definition's own Served (the 64-bit-significand quotient rounded half to even, its low 32 bits):
// ties, the quotient of -2^31 by -1, and desks and service times of every size and sign.

#include "models/engine/served/ServedSteps.h"

#include "tests/support/NamedCases.h"
#include "tests/support/VectorUnits.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using NamedCases::PrintTo;

struct TServedCase
{
    const char* Name;
    std::int32_t DeskCount;
    std::int32_t MinServiceTime;
    std::uint32_t ServiceSpread; // service indices from 0 to ServiceSpread
};

const TServedCase ServedCases[] = {
    {"HalvesToEven", 5, 1, 9}, // 5 / 2 = 2.5 serves 2, 5 / 6 rounds up, 5 / 10 = 0.5 serves 0
    {"OddDesksOverTwo", 3, -4, 8},
    {"MostNegativeOverMinusOne", -2147483647 - 1, -3, 6},
    {"LargestDesks", 2147483647, -1000, 2000},
    {"WideServiceTimes", 1'000'000, 1, 1'999'999'998u},
    {"EveryServiceTime", -1'339'545'777, 1, 0xFFFFFFFEu},
    // Quotients near half-integers with large service times: 5 * 2^19 / 2^20 is 2.5 exactly, which
    // rounds to 2, the others a little off it; and the largest quotients with service times of 2^11 and
    // more.
    {"TiesAtLargeServiceTimes", 5 << 19, 1 << 20, 40},
    {"LargestQuotientsOfTheSinglePrecisionPath", -2147483647 - 1, 2030, 40},
    {"MostNegativeDesksOverLargeTimes", -2147483647 - 1, -2147483647 - 1, 5000},
};

class ServedStepsTest : public testing::TestWithParam<TServedCase>
{
};

TEST_P(ServedStepsTest, StepsAreArrivalsLessTheDefinitionsServed)
{
    ForEachVectorUnit([&](TVectorUnit) {
        const TServedCase& Case = GetParam();
        std::mt19937_64 Random(20261225);
        constexpr std::size_t Minutes = 4003; // a few minutes past the last group of four
        std::vector<std::uint32_t> Arrivals(Minutes);
        std::vector<std::uint32_t> Indices(Minutes);
        std::vector<std::uint32_t> Expected(Minutes);
        for (std::size_t Minute = 0; Minute < Minutes; ++Minute) {
            const std::uint64_t Spread = std::uint64_t {Case.ServiceSpread} + 1;
            // Every index of a small spread in turn, then random ones; the one after a zero service time.
            std::uint64_t Index = Minute < 64 ? Minute % Spread : Random() % Spread;
            const auto TimeOf = [&](std::uint64_t Of) {
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(Case.MinServiceTime)
                                                 + static_cast<std::uint32_t>(Of));
            };
            Index = TimeOf(Index) == 0 ? (Index + 1) % Spread : Index;
            Indices[Minute] = static_cast<std::uint32_t>(Index);
            const std::int32_t ServiceTime = TimeOf(Index);
            Arrivals[Minute] = static_cast<std::uint32_t>(Random());
            const long double Quotient
                = static_cast<long double>(Case.DeskCount) / static_cast<long double>(ServiceTime);
            Expected[Minute] = Arrivals[Minute] - static_cast<std::uint32_t>(std::llrint(Quotient));
        }
        std::vector<std::uint32_t> Vector(Minutes);
        std::vector<std::uint32_t> Portable(Minutes);
        ServedSteps(Case.DeskCount, Case.MinServiceTime, Arrivals.data(), Indices.data(), Minutes, Vector.data());
        ServedStepsPortable(Case.DeskCount, Case.MinServiceTime, Arrivals.data(), Indices.data(), Minutes,
                            Portable.data());
        EXPECT_EQ(Vector, Expected);
        EXPECT_EQ(Portable, Expected);
        // Looking only for the minutes whose draws serve anyone gives the same steps, however many do.
        const TServingDraws Serving(Case.DeskCount, Case.MinServiceTime);
        std::vector<std::uint32_t> Few(Minutes);
        ServedStepsWhereFew(Case.DeskCount, Case.MinServiceTime, Serving, Arrivals.data(), Indices.data(), Minutes,
                            Few.data());
        EXPECT_EQ(Few, Expected);
        ServedStepsWhereFewPortable(Case.DeskCount, Case.MinServiceTime, Serving, Arrivals.data(), Indices.data(),
                                    Minutes, Few.data());
        EXPECT_EQ(Few, Expected);
        // In place over the arrivals, as the computed form calls it.
        ServedSteps(Case.DeskCount, Case.MinServiceTime, Arrivals.data(), Indices.data(), Minutes, Arrivals.data());
        EXPECT_EQ(Arrivals, Expected);
    });
}

INSTANTIATE_TEST_SUITE_P(Desks, ServedStepsTest, testing::ValuesIn(ServedCases), CaseName);

} // namespace
