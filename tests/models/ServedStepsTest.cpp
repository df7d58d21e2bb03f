// The computed form's steps Arrivals - Served, many minutes at a time and one at a time, against the
// definition's own Served (the 64-bit-significand quotient rounded half to even, its low 32 bits):
// ties, the quotient of -2^31 by -1, and desks and service times of every size and sign.

#include "models/engine/served/ServedSteps.h"

#include "tests/support/NamedCases.h"
#include "tests/support/VectorUnits.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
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
        std::vector<std::uint32_t> Glanced(Minutes);
        ServedStepsAtAGlance(Case.DeskCount, Case.MinServiceTime, Arrivals.data(), Indices.data(), Minutes,
                             Glanced.data());
        EXPECT_EQ(Glanced, Expected);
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

// Single (DeskCount, ServiceTime) pairs where a quotient computed otherwise than by one correctly rounded
// division can go wrong: exact halves, quotients as close to a half as they come, the largest
// quotients, the extreme service times, and random pairs of every size.
struct TPair
{
    std::int32_t DeskCount;
    std::int32_t ServiceTime;
};

constexpr std::int64_t Smallest = -2147483647 - 1;
constexpr std::int64_t Largest = 2147483647;

void AddIfInRange(std::vector<TPair>& Pairs, std::int64_t DeskCount, std::int64_t ServiceTime)
{
    if (DeskCount >= Smallest && DeskCount <= Largest && ServiceTime >= Smallest && ServiceTime <= Largest
        && ServiceTime != 0) {
        Pairs.push_back({static_cast<std::int32_t>(DeskCount), static_cast<std::int32_t>(ServiceTime)});
    }
}

// Service times of every size and both signs, the largest of each sign included: next to each power
// of two, and a random pair of neighbours (one even, one odd) below it, whose reciprocals have no
// short form.
std::vector<std::int64_t> ServiceTimesOfEverySize()
{
    std::mt19937_64 Random(20261227);
    std::vector<std::int64_t> Times;
    for (int Power = 1; Power <= 31; ++Power) {
        const std::int64_t Below = std::int64_t {1} << Power;
        const auto Inside = static_cast<std::int64_t>(Random() % static_cast<std::uint64_t>(Below / 2));
        for (const std::int64_t Time :
             {Below - 1, Below, Below + 1, 3 * Below / 2, Below / 2 + Inside, Below / 2 + Inside + 1}) {
            Times.push_back(Time);
            Times.push_back(-Time);
        }
    }
    return Times;
}

// D = k T + T / 2 for even T: a quotient of k + 1/2, with k even and odd, small and as large as the
// desks allow.
std::vector<TPair> TiePairs()
{
    std::vector<TPair> Pairs;
    for (const std::int64_t Time : ServiceTimesOfEverySize()) {
        if (Time % 2 != 0) {
            continue;
        }
        const std::int64_t LargestK = (Largest - Time / 2) / Time;
        for (const std::int64_t K : {std::int64_t {0}, std::int64_t {1}, std::int64_t {2}, std::int64_t {-1},
                                     std::int64_t {-2}, LargestK, LargestK - 1, -LargestK, 1 - LargestK}) {
            AddIfInRange(Pairs, K * Time + Time / 2, Time);
        }
    }
    return Pairs;
}

// D = k T + (T +- 1) / 2 for odd T, and the desks one either side of a tie for even T: quotients
// 1 / (2|T|) and 1 / |T| from a half, as close as they come.
std::vector<TPair> NearTiePairs()
{
    std::vector<TPair> Pairs;
    for (const std::int64_t Time : ServiceTimesOfEverySize()) {
        const std::int64_t LargestK = Largest / (Time < 0 ? -Time : Time) - 1;
        for (const std::int64_t K : {std::int64_t {0}, std::int64_t {1}, std::int64_t {-1}, std::int64_t {-2}, LargestK,
                                     LargestK - 1, -LargestK}) {
            const bool Odd = Time % 2 != 0;
            for (const std::int64_t Part : {Odd ? (Time - 1) / 2 : Time / 2 - 1, Odd ? (Time + 1) / 2 : Time / 2 + 1}) {
                AddIfInRange(Pairs, K * Time + Part, Time);
            }
        }
    }
    return Pairs;
}

// The largest quotients, up to 2^31 (the low 32 bits of -2^31 / -1), and the extreme service times
// with desks of every size.
std::vector<TPair> ExtremePairs()
{
    std::vector<TPair> Pairs;
    const std::int64_t Desks[]
        = {Smallest, Smallest + 1, Smallest + 2, -1073741825, -1073741824, -1073741823, -3,     -2, -1, 1, 2,
           3,        1073741823,   1073741824,   1073741825,  Largest - 2, Largest - 1, Largest};
    const std::int64_t Times[] = {1, -1, 2, -2, 3, -3, 4, -4, Smallest, Smallest + 1, Largest, Largest - 1};
    for (const std::int64_t DeskCount : Desks) {
        for (const std::int64_t Time : Times) {
            AddIfInRange(Pairs, DeskCount, Time);
        }
    }
    return Pairs;
}

// Random pairs: each field any 32-bit value, or of a random size (a random number of bits).
std::vector<TPair> RandomPairs()
{
    std::mt19937_64 Random(20261226);
    const auto Draw = [&Random]() {
        const auto Word = static_cast<std::int32_t>(static_cast<std::uint32_t>(Random()));
        const auto Bits = static_cast<int>(Random() % 32);
        return Random() % 2 == 0 ? Word : Word >> Bits;
    };
    std::vector<TPair> Pairs;
    while (Pairs.size() < 4000) {
        AddIfInRange(Pairs, Draw(), Draw());
    }
    return Pairs;
}

struct TPairCase
{
    const char* Name;
    std::vector<TPair> (*Pairs)();
};

const TPairCase PairCases[] = {
    {"Ties", TiePairs},
    {"NearTies", NearTiePairs},
    {"ExtremeQuotientsAndServiceTimes", ExtremePairs},
    {"RandomPairs", RandomPairs},
};

class ServedStepsPairsTest : public testing::TestWithParam<TPairCase>
{
};

// Each pair's service time in every minute of a block long enough for each vector body and its rest.
TEST_P(ServedStepsPairsTest, EachPairServesTheDefinitionsQuotient)
{
    const std::vector<TPair> Pairs = GetParam().Pairs();
    ASSERT_FALSE(Pairs.empty());
    ForEachVectorUnit([&](TVectorUnit) {
        constexpr std::size_t Minutes = 16 + 8 + 4 + 3;
        const std::vector<std::uint32_t> Indices(Minutes, 0);
        std::vector<std::uint32_t> Steps(Minutes);
        int Wrong = 0;
        for (const TPair& Pair : Pairs) {
            std::vector<std::uint32_t> Arrivals(Minutes);
            for (std::size_t Minute = 0; Minute < Minutes; ++Minute) {
                Arrivals[Minute] = static_cast<std::uint32_t>(Minute * 0x9E3779B9u);
            }
            const long double Quotient
                = static_cast<long double>(Pair.DeskCount) / static_cast<long double>(Pair.ServiceTime);
            const auto Served = static_cast<std::uint32_t>(std::llrint(Quotient));
            for (const auto Kernel : {&ServedSteps, &ServedStepsAtAGlance}) {
                Kernel(Pair.DeskCount, Pair.ServiceTime, Arrivals.data(), Indices.data(), Minutes, Steps.data());
                for (std::size_t Minute = 0; Minute < Minutes; ++Minute) {
                    if (Steps[Minute] != Arrivals[Minute] - Served && ++Wrong <= 10) {
                        ADD_FAILURE() << Pair.DeskCount << " / " << Pair.ServiceTime << " served "
                                      << static_cast<std::int32_t>(Arrivals[Minute] - Steps[Minute]) << " in minute "
                                      << Minute << ", not " << static_cast<std::int32_t>(Served)
                                      << (Kernel == &ServedSteps ? "" : " at a glance");
                    }
                }
            }
        }
        EXPECT_EQ(Wrong, 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Pairs, ServedStepsPairsTest, testing::ValuesIn(PairCases), CaseName);

// The glance is taken where the quotients' mean magnitude is at most GlanceMeanQuotient: desks a tenth
// below and above that mean for service times from 1 to 1000 (a mean of DeskCount H(1000) / 1000) and
// from -500 to 499 (0 left out: DeskCount (H(500) + H(499)) / 1000).
TEST(ServedStepsAtAGlanceChoice, TakenWhereTheMeanQuotientIsSmall)
{
    const auto Harmonic = [](int N) {
        double Sum = 0.0;
        for (int Term = 1; Term <= N; ++Term) {
            Sum += 1.0 / Term;
        }
        return Sum;
    };
    const struct
    {
        std::int32_t MinServiceTime;
        double ReciprocalSum;
    } Ranges[] = {{1, Harmonic(1000)}, {-500, Harmonic(500) + Harmonic(499)}};
    for (const auto& Range : Ranges) {
        const double AtTheMean = GlanceMeanQuotient * 1000 / Range.ReciprocalSum;
        EXPECT_TRUE(GlanceRoundsMostQuotients(static_cast<std::int32_t>(0.9 * AtTheMean), Range.MinServiceTime, 1000))
            << Range.MinServiceTime;
        EXPECT_TRUE(GlanceRoundsMostQuotients(-static_cast<std::int32_t>(0.9 * AtTheMean), Range.MinServiceTime, 1000))
            << Range.MinServiceTime;
        EXPECT_FALSE(GlanceRoundsMostQuotients(static_cast<std::int32_t>(1.1 * AtTheMean), Range.MinServiceTime, 1000))
            << Range.MinServiceTime;
    }
}

// Whether any drawable service time serves anyone, against the definition's quotients: over every
// drawable service time where there are few, and otherwise over every service time that could serve
// (within twice the desks of 0), with 0 counted as serving, as a run that draws it fails. The ranges
// start and end next to the serving ones on both sides, run through the 32-bit wrap, and leave out
// only the serving ones.
TEST(ServingDraws, ServesAnyBelowMatchesTheDefinitionsQuotients)
{
    const struct
    {
        std::int32_t DeskCount;
        std::int32_t MinServiceTime;
        std::uint64_t Values;
        bool Serves;
    } Cases[] = {
        {6, 61202543, 1539707641, false}, // nobody served, many arrive: the queue only climbs
        {6, -12, 1, false}, // 6 / -12 = -0.5, to even: 0
        {6, -12, 2, true},
        {6, 12, 1000, false},
        {6, 11, 1, true},
        {-6, 11, 1, true},
        {6, 2147483600, 100, false}, // through the wrap, far from 0
        {6, 12, (std::uint64_t {1} << 32) - 23, false}, // every service time but -11 to 11
        {6, 12, (std::uint64_t {1} << 32) - 22, true},
        {6, -100, std::uint64_t {1} << 32, true},
        {1, 2, (std::uint64_t {1} << 32) - 3, false},
        {1, 0, 1, true}, // a service time of 0 fails the run rather than serve nobody
        {-2147483647 - 1, 2147483647, 1, true},
        {2147483647, -2147483647 - 1, 1, true},
    };
    for (const auto& Case : Cases) {
        const auto TimeOf = [&](std::uint64_t Index) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(Case.MinServiceTime)
                                             + static_cast<std::uint32_t>(Index));
        };
        const auto Serves = [&](std::int32_t Time) {
            return Time == 0
                || std::llrint(static_cast<long double>(Case.DeskCount) / static_cast<long double>(Time)) != 0;
        };
        bool Expected = false;
        const std::int64_t Desks = std::abs(static_cast<std::int64_t>(Case.DeskCount));
        if (Case.Values <= (1u << 20)) {
            for (std::uint64_t Index = 0; Index < Case.Values && !Expected; ++Index) {
                Expected = Serves(TimeOf(Index));
            }
        } else {
            ASSERT_LE(Desks, 1 << 20);
            for (std::int64_t Time = -2 * Desks - 1; Time <= 2 * Desks + 1 && !Expected; ++Time) {
                const std::uint32_t Index
                    = static_cast<std::uint32_t>(Time) - static_cast<std::uint32_t>(Case.MinServiceTime);
                Expected = Index < Case.Values && Serves(static_cast<std::int32_t>(Time));
            }
        }
        ASSERT_EQ(Expected, Case.Serves) << "the case's own answer, " << Case.DeskCount << " desks from "
                                         << Case.MinServiceTime << ", " << Case.Values << " values";
        EXPECT_EQ(TServingDraws(Case.DeskCount, Case.MinServiceTime).ServesAnyBelow(Case.Values), Expected)
            << Case.DeskCount << " desks from " << Case.MinServiceTime << ", " << Case.Values << " values";
    }
}

} // namespace
