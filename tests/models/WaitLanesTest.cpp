// The vector form of the bad-minute rule's wait (models/engine/wait/WaitLanes.h) against the rule itself on
// the x87 unit, bit for bit, where a slip would show: minutes whose quotient or product rounds
// differently through 64 bits than straight to a double, products whose 64-bit rounding is itself a
// tie, and products near 2^62. Each kind is found by a search of its own, which must find them all.

#include "models/engine/wait/WaitLanes.h"

#include "tests/support/NamedCases.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using NamedCases::PrintTo;

constexpr std::int64_t Max32 = 0x7FFFFFFF;

using TRandom = std::mt19937_64;

struct TMinute
{
    std::uint32_t Queue;
    std::int32_t DeskCount;
    std::int32_t ServiceTime;
};

std::int64_t Between(TRandom& Random, std::int64_t Low, std::int64_t High)
{
    return Low + static_cast<std::int64_t>(Random() % static_cast<std::uint64_t>(High - Low + 1));
}

std::int32_t WithSign(TRandom& Random, std::int64_t Magnitude)
{
    return static_cast<std::int32_t>(Random() % 2 == 0 ? Magnitude : -Magnitude);
}

// The rule's first step and its wait, with a 64-bit significand each, rounded to doubles.
double RuleQuotient(const TMinute& Minute)
{
    return static_cast<double>(static_cast<long double>(Minute.Queue) / static_cast<long double>(Minute.DeskCount));
}
double RuleWait(const TMinute& Minute)
{
    return static_cast<double>(static_cast<long double>(Minute.ServiceTime)
                               * static_cast<long double>(RuleQuotient(Minute)));
}

// The two steps rounded once each, straight to a double.
double DirectQuotient(const TMinute& Minute)
{
    return static_cast<double>(Minute.Queue) / static_cast<double>(Minute.DeskCount);
}
double DirectProduct(const TMinute& Minute)
{
    return static_cast<double>(Minute.ServiceTime) * RuleQuotient(Minute);
}

// The exact product |ServiceTime| * |W1| as an integer and a number of its significant bits: W1 =
// Significand * 2^Exponent with a 53-bit Significand, so the product's significant bits are those of
// |ServiceTime| * Significand, exactly, in 128 bits.
__extension__ using TUint128 = unsigned __int128;
struct TExactProduct
{
    TUint128 Bits;
    int Width;
};
TExactProduct ExactProduct(const TMinute& Minute)
{
    int Exponent = 0;
    const double Fraction = std::frexp(std::fabs(RuleQuotient(Minute)), &Exponent);
    const auto Significand = static_cast<std::uint64_t>(std::ldexp(Fraction, 53));
    const TUint128 Product
        = TUint128 {Significand} * static_cast<std::uint64_t>(std::abs(std::int64_t {Minute.ServiceTime}));
    const auto High = static_cast<std::uint64_t>(Product >> 64);
    const int Width
        = High != 0 ? 128 - std::countl_zero(High) : 64 - std::countl_zero(static_cast<std::uint64_t>(Product));
    return {Product, Width};
}

// Whether the product lies halfway between two 64-bit values.
bool ProductTiesAt64Bits(const TMinute& Minute)
{
    const TExactProduct Product = ExactProduct(Minute);
    if (Product.Width <= 64) {
        return false;
    }
    const int Dropped = Product.Width - 64;
    const TUint128 Tail = Product.Bits & ((TUint128 {1} << Dropped) - 1);
    return Tail == TUint128 {1} << (Dropped - 1);
}

// Whether the product lies more than half and at most two 64-bit steps from the midpoint of two
// doubles: close, but not close enough for its 64-bit rounding to reach the midpoint.
bool ProductNextToAMidpoint(const TMinute& Minute)
{
    const TExactProduct Product = ExactProduct(Minute);
    if (Product.Width < 66) {
        return false;
    }
    const int BelowDouble = Product.Width - 53;
    const TUint128 Tail = Product.Bits & ((TUint128 {1} << BelowDouble) - 1);
    const TUint128 Midpoint = TUint128 {1} << (BelowDouble - 1);
    const TUint128 Distance = Tail > Midpoint ? Tail - Midpoint : Midpoint - Tail;
    const TUint128 Step64 = TUint128 {1} << (Product.Width - 64);
    return 2 * Distance > Step64 && Distance <= 2 * Step64;
}

// Queues and desks of any size, desks of at least 2^11: below that the quotient never rounds
// differently through 64 bits (its distance from a double's midpoint is at least 2^-11 of a step).
TMinute AnyMinute(TRandom& Random)
{
    const auto DeskBits = static_cast<int>(Between(Random, 11, 31));
    return {static_cast<std::uint32_t>(Between(Random, 1, Max32)),
            WithSign(Random, Between(Random, std::int64_t {1} << (DeskBits - 1), std::int64_t {1} << DeskBits) | 2048),
            WithSign(Random, Between(Random, 1, Max32))};
}

// Service times of 12 or 13 bits, odd: with a 53-bit W1 the product then has 64 to 66 significant
// bits, and ends in a 1, which makes a 65-bit product a tie at 64 bits.
TMinute TieMinute(TRandom& Random)
{
    TMinute Minute = AnyMinute(Random);
    Minute.ServiceTime = WithSign(Random, Between(Random, 2048, 8191) | 1);
    return Minute;
}

// Queues and service times just below 2^31 over a few desks: waits near 2^62.
TMinute LargeMinute(TRandom& Random)
{
    return {static_cast<std::uint32_t>(Between(Random, Max32 - 1'000'000, Max32)),
            WithSign(Random, Between(Random, 1, 3)), WithSign(Random, Between(Random, Max32 - 1'000'000, Max32 + 1))};
}

struct TSearch
{
    const char* Name;
    TMinute (*Draw)(TRandom&);
    bool (*Wanted)(const TMinute&);
};

const TSearch Searches[] = {
    {"QuotientRoundsTwice", AnyMinute, [](const TMinute& M) { return RuleQuotient(M) != DirectQuotient(M); }},
    {"ProductRoundsTwice", AnyMinute, [](const TMinute& M) { return RuleWait(M) != DirectProduct(M); }},
    // A 64-bit tie that the second rounding turns into a different double than the direct one: there
    // the tie must go to the even 64-bit value.
    {"ProductTiesAt64Bits", TieMinute,
     [](const TMinute& M) { return ProductTiesAt64Bits(M) && RuleWait(M) != DirectProduct(M); }},
    // Close to a midpoint, but rounded to 64 bits short of it: the second rounding must not move.
    {"ProductNextToAMidpoint", AnyMinute, ProductNextToAMidpoint},
    {"ProductNear2To62", LargeMinute, [](const TMinute&) { return true; }},
};

class WaitLanesTest : public testing::TestWithParam<TSearch>
{
};

TEST_P(WaitLanesTest, GivesTheRulesWaitBitForBit)
{
    const TSearch& Search = GetParam();
    TRandom Random(20261225);
    constexpr std::size_t Wanted = 40;
    std::vector<std::uint32_t> Queues;
    std::vector<std::int32_t> ServiceTimes;
    std::vector<TMinute> Found;
    for (int Try = 0; Try < 4'000'000 && Found.size() < Wanted; ++Try) {
        const TMinute Minute = Search.Draw(Random);
        if (Search.Wanted(Minute)) {
            Found.push_back(Minute);
        }
    }
    ASSERT_EQ(Found.size(), Wanted) << "the search found too few minutes of its kind";
    // The minutes of every kind share the desks of their group of four, as the count's do, so each
    // minute goes in a run of its own desks, between ordinary minutes, at every place in a group.
    for (std::size_t Place = 0; Place < 4; ++Place) {
        for (const TMinute& Minute : Found) {
            std::vector<std::uint32_t> Queue {Minute.Queue, 0, 1, Minute.Queue, 0x7FFFFFFF};
            std::vector<std::int32_t> Service {Minute.ServiceTime, 1, -1, Minute.ServiceTime, Minute.ServiceTime};
            std::swap(Queue[0], Queue[Place]);
            std::swap(Service[0], Service[Place]);
            std::vector<double> Waits(Queue.size(), 0.5);
            if (!VectorWaits(Minute.DeskCount, Queue.data(), Service.data(), Queue.size(), Waits.data())) {
                GTEST_SKIP() << "no AVX2 on this processor";
            }
            for (std::size_t Index = 0; Index < Queue.size(); ++Index) {
                const double Expected
                    = Queue[Index] == 0 ? 0.0 : RuleWait({Queue[Index], Minute.DeskCount, Service[Index]});
                EXPECT_EQ(std::bit_cast<std::uint64_t>(Waits[Index]), std::bit_cast<std::uint64_t>(Expected))
                    << "queue " << Queue[Index] << ", desks " << Minute.DeskCount << ", service time " << Service[Index]
                    << ": " << Waits[Index] << " instead of " << Expected;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Searches, WaitLanesTest, testing::ValuesIn(Searches), CaseName);

} // namespace
