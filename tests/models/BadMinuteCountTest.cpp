// The computed form's count of bad minutes over a block of known queues: its vector and portable
// versions against the wait rule itself, minute by minute, on queues around the crossing and far
// from it, for desks of both signs.

#include "models/engine/wait/BadMinuteCount.h"

#include "tests/support/NamedCases.h"
#include "tests/support/VectorUnits.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

using NamedCases::PrintTo;

struct TCountCase
{
    const char* Name;
    std::int32_t DeskCount;
    std::int32_t AllowedWait;
    std::int32_t MinServiceTime;
    std::uint32_t ServiceSpread; // service indices from 0 to ServiceSpread
};

const TCountCase CountCases[] = {
    {"WideRange", 1'000'000, 1000, 1, 1'999'999'998u},
    {"NegativeDesks", -7, -3, 1, 20},
    {"NegativeServiceTimes", 5, -2, -30, 25},
    {"NegativeDesksAndServiceTimes", -1'000'003, 40, -2'000'000'000, 1'999'999'000u},
    {"WholeCrossings", 39, 25, 35, 8},
    {"ZeroAllowedWait", 3, 0, 1, 4},
    {"ThroughTheWrap", 12345, 77, 2'147'483'000, 1000},
    {"ExtremeDesks", -2147483647 - 1, -1073741824, 2147483547, 100},
    // Queues and service times just below 2^31: products near 2^62, where the sign test leaves up to
    // 2047 units on either side of the crossing to the rule itself.
    {"ProductsNear2To62", 2147483647, 2147483647 - 1048576, 2147482623, 1023},
    {"NegativeProductsNear2To62", -2147483647 - 1, -2147483647 + 1048576, 2147482623, 1023},
    {"ReversedProductsNear2To62", 2147483647, -2147483647 + 1048576, -2147483647 - 1, 1023},
};

class BadMinuteCountTest : public testing::TestWithParam<TCountCase>
{
};

TEST_P(BadMinuteCountTest, CountsWhatTheRuleSaysMinuteByMinute)
{
    ForEachVectorUnit([&](TVectorUnit) {
        const TCountCase& Case = GetParam();
        const TWaitRule Rule(Case.DeskCount, Case.AllowedWait);
        std::mt19937_64 Random(20261222);
        constexpr std::size_t Minutes = 4000;
        std::vector<std::uint32_t> Queues(Minutes);
        std::vector<std::uint32_t> ServiceIndices(Minutes);
        std::uint32_t Expected = 0;
        for (std::size_t Minute = 0; Minute < Minutes; ++Minute) {
            std::uint32_t Index = 0;
            std::int32_t ServiceTime = 0;
            while (ServiceTime == 0) {
                Index = static_cast<std::uint32_t>(Random() % (std::uint64_t {Case.ServiceSpread} + 1));
                ServiceTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(Case.MinServiceTime) + Index);
            }
            // Half the queues next to the exact crossing AllowedWait * DeskCount / ServiceTime, the rest
            // anywhere, with 0 and the largest queue among them.
            const std::int64_t Crossing
                = static_cast<std::int64_t>(Case.AllowedWait) * Case.DeskCount / static_cast<std::int64_t>(ServiceTime);
            std::int64_t Queue = 0;
            switch (Random() % 4) {
                case 0:
                case 1:
                    Queue = Crossing + static_cast<std::int64_t>(Random() % 7) - 3;
                    break;
                case 2:
                    Queue = static_cast<std::int64_t>(Random() % 0x80000000u);
                    break;
                default:
                    Queue = Random() % 2 == 0 ? 0 : 0x7FFFFFFF;
                    break;
            }
            Queue = Queue < 0 ? 0 : (Queue > 0x7FFFFFFF ? 0x7FFFFFFF : Queue);
            Queues[Minute] = static_cast<std::uint32_t>(Queue);
            ServiceIndices[Minute] = Index;
            Expected
                += ComputedWaitExceeds(static_cast<std::int32_t>(Queue), Case.DeskCount, ServiceTime, Case.AllowedWait)
                ? 1u
                : 0u;
        }
        const bool Negative = Case.DeskCount < 0;
        // Lengths that leave every remainder of the four-minute groups.
        for (const std::size_t Count : {Minutes, Minutes - 1, Minutes - 2, Minutes - 3, std::size_t {3}}) {
            std::uint32_t ExpectedHere = 0;
            for (std::size_t Minute = 0; Minute < Count; ++Minute) {
                const auto ServiceTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(Case.MinServiceTime)
                                                                   + ServiceIndices[Minute]);
                ExpectedHere += ComputedWaitExceeds(static_cast<std::int32_t>(Queues[Minute]), Case.DeskCount,
                                                    ServiceTime, Case.AllowedWait)
                    ? 1u
                    : 0u;
            }
            const auto Count1 = Negative
                ? CountBadMinutes<true>(Rule, Queues.data(), ServiceIndices.data(), Case.MinServiceTime, Count)
                : CountBadMinutes<false>(Rule, Queues.data(), ServiceIndices.data(), Case.MinServiceTime, Count);
            const auto Count2 = Negative
                ? CountBadMinutesPortable<true>(Rule, Queues.data(), ServiceIndices.data(), Case.MinServiceTime, Count)
                : CountBadMinutesPortable<false>(Rule, Queues.data(), ServiceIndices.data(), Case.MinServiceTime,
                                                 Count);
            EXPECT_EQ(Count1, ExpectedHere) << Count << " minutes";
            EXPECT_EQ(Count2, ExpectedHere) << Count << " minutes";
        }
        // Neither all good nor all bad, so that the count shows.
        EXPECT_GT(Expected, 0u);
        EXPECT_LT(Expected, Minutes);
    });
}

// Minutes whose P = ServiceTime * Queue - AllowedWait * DeskCount is a chosen R from -2047 to 2047,
// with products up to 2^62: the band where the sign of P alone may be wrong. ServiceTime S and
// AllowedWait A are drawn coprime, DeskCount D = R / A modulo S (so A * D = R modulo S, found by the
// extended Euclidean algorithm), and the queue Q = (A * D - R) / S, below A as D < S. Every such minute
// the rule counts as the sign of P would not is a minute where a narrower margin fails; there must be
// many of them.
TEST(BadMinuteCountNearTheCrossing, CountsWhatTheRuleSaysWhereTheSignOfPWouldNot)
{
    ForEachVectorUnit([&](TVectorUnit) {
        std::mt19937_64 Random(20261225);
        const auto Between = [&](std::int64_t Low, std::int64_t High) {
            return Low + static_cast<std::int64_t>(Random() % static_cast<std::uint64_t>(High - Low + 1));
        };
        int Compared = 0;
        int AgainstTheSign = 0;
        for (int Case = 0; Case < 20000; ++Case) {
            const std::int64_t S = Between(std::int64_t {1} << 30, 0x7FFFFFFF);
            std::int64_t A = 0;
            while (std::gcd(A, S) != 1) {
                A = Between(std::int64_t {1} << 30, 0x7FFFFFFF);
            }
            // Inverse = A^-1 modulo S.
            std::int64_t OldR = A % S, R = S, OldX = 1, X = 0;
            while (R != 0) {
                const std::int64_t Quotient = OldR / R;
                OldR = std::exchange(R, OldR - Quotient * R);
                OldX = std::exchange(X, OldX - Quotient * X);
            }
            const std::int64_t Inverse = ((OldX % S) + S) % S;
            const std::int64_t P = -Between(-2047, 2047);
            __extension__ using TInt128 = __int128;
            const auto D = static_cast<std::int64_t>((TInt128 {Inverse} * (((-P) % S + S) % S)) % S);
            if (D == 0) {
                continue;
            }
            const std::int64_t Queue = (A * D + P) / S;
            ASSERT_EQ(S * Queue - A * D, P);
            const TWaitRule Rule(static_cast<std::int32_t>(D), static_cast<std::int32_t>(A));
            // The minute itself at the ends and in the middle of a vector count's group (four, eight or
            // sixteen minutes), between minutes one queue away, and one minute after the group.
            for (const std::size_t Place : {0, 3, 4, 7, 8, 15}) {
                std::uint32_t Queues[17];
                const std::uint32_t Indices[17] = {};
                std::uint32_t Expected = 0;
                for (std::size_t Minute = 0; Minute < 17; ++Minute) {
                    Queues[Minute] = static_cast<std::uint32_t>(Minute == Place ? Queue : Queue + 1);
                    Expected
                        += ComputedWaitExceeds(static_cast<std::int32_t>(Queues[Minute]), static_cast<std::int32_t>(D),
                                               static_cast<std::int32_t>(S), static_cast<std::int32_t>(A))
                        ? 1u
                        : 0u;
                }
                const auto MinServiceTime = static_cast<std::int32_t>(S);
                EXPECT_EQ(CountBadMinutes<false>(Rule, Queues, Indices, MinServiceTime, 17), Expected)
                    << "desks " << D << ", allowed wait " << A << ", service time " << S << ", queue " << Queue;
                EXPECT_EQ(CountBadMinutesPortable<false>(Rule, Queues, Indices, MinServiceTime, 17), Expected);
            }
            ++Compared;
            const bool Bad = ComputedWaitExceeds(static_cast<std::int32_t>(Queue), static_cast<std::int32_t>(D),
                                                 static_cast<std::int32_t>(S), static_cast<std::int32_t>(A));
            AgainstTheSign += Bad != (P > 0) ? 1 : 0;
        }
        EXPECT_GT(Compared, 19800);
        EXPECT_GT(AgainstTheSign, 200);
    });
}

// The corner where the sign margin is needed whole: DeskCount, ServiceTime and the queue all near
// 2^31, the queue a little above |DeskCount|. There the quotient Queue / DeskCount lies just above 1,
// where a double's spacing is widest for its size, and the wait ServiceTime * Queue / DeskCount just
// below 2^31, so the two roundings of the wait can together move it by up to about 2^-22 on either
// side, which is |P| / |DeskCount| for |P| up to about 2^31 * 2^-22 = 512 and, with the 64-bit steps'
// share, somewhat beyond. Searched directly: for each DeskCount D and ServiceTime S, and each P from
// -2047 to 2047, the queues with sign(D) * S * Q = P modulo |D| are Q = P * (sign(D) * S)^-1 modulo
// |D| and that plus |D|, and AllowedWait = (sign(D) * S * Q - P) / |D| then gives the minute that P.
// The minutes the rule counts against the sign of P are the flips; every one must be counted as the
// rule counts it, and the search must reach flips above 512, so that a margin cut below the largest
// flip found fails here.
TEST(BadMinuteCountInTheCorner, FlipsOfTheWidestMarginsAreCountedAsTheRuleSays)
{
    ForEachVectorUnit([&](TVectorUnit) {
        std::mt19937_64 Random(20261225);
        const auto Between = [&](std::int64_t Low, std::int64_t High) {
            return Low + static_cast<std::int64_t>(Random() % static_cast<std::uint64_t>(High - Low + 1));
        };
        const auto InverseModulo = [](std::int64_t Value, std::int64_t Modulus) -> std::int64_t {
            std::int64_t OldR = ((Value % Modulus) + Modulus) % Modulus, R = Modulus, OldX = 1, X = 0;
            while (R != 0) {
                const std::int64_t Quotient = OldR / R;
                OldR = std::exchange(R, OldR - Quotient * R);
                OldX = std::exchange(X, OldX - Quotient * X);
            }
            return OldR == 1 ? ((OldX % Modulus) + Modulus) % Modulus : 0;
        };
        __extension__ using TInt128 = __int128;
        constexpr std::int64_t QueueEnd = std::int64_t {1} << 31;
        int Flips = 0;
        std::int64_t Widest = 0;
        for (int Trial = 0; Trial < 2000; ++Trial) {
            const std::int64_t Desks = QueueEnd - 1 - Between(0, 1 << 28);
            const std::int64_t D = Random() % 2 == 0 ? Desks : -Desks;
            const std::int64_t S = (Random() % 2 == 0 ? 1 : -1) * Between(std::int64_t {1} << 30, QueueEnd - 1);
            const std::int64_t Sign = D < 0 ? -1 : 1;
            const std::int64_t Inverse = InverseModulo(Sign * S, Desks);
            if (Inverse == 0) {
                continue;
            }
            for (std::int64_t P = -2047; P <= 2047; ++P) {
                const auto First = static_cast<std::int64_t>(TInt128 {(P % Desks + Desks) % Desks} * Inverse % Desks);
                for (std::int64_t Queue = First; Queue < QueueEnd; Queue += Desks) {
                    const TInt128 Allowed = (TInt128 {Sign * S} * Queue - P) / Desks;
                    if (Allowed < INT32_MIN || Allowed > INT32_MAX) {
                        continue;
                    }
                    const auto A = static_cast<std::int32_t>(Allowed);
                    const auto Q = static_cast<std::int32_t>(Queue);
                    const auto Service = static_cast<std::int32_t>(S);
                    const bool Bad = ComputedWaitExceeds(Q, static_cast<std::int32_t>(D), Service, A);
                    if (Bad == (P > 0)) {
                        continue;
                    }
                    ++Flips;
                    Widest = std::max(Widest, P < 0 ? -P : P);
                    const TWaitRule Rule(static_cast<std::int32_t>(D), A);
                    ASSERT_EQ(TInt128 {Sign * S} * Queue - TInt128 {Rule.AllowedTimesDesks()}, P);
                    EXPECT_EQ(Rule.Exceeds(Q, Service), Bad)
                        << "desks " << D << ", allowed wait " << A << ", service time " << S << ", queue " << Q;
                    // Seventeen minutes alike: a group of each vector count and one minute after it.
                    std::uint32_t Queues[17];
                    std::fill(std::begin(Queues), std::end(Queues), static_cast<std::uint32_t>(Q));
                    const std::uint32_t Indices[17] = {};
                    const std::uint32_t Expected = Bad ? 17u : 0u;
                    if (D < 0) {
                        EXPECT_EQ(CountBadMinutes<true>(Rule, Queues, Indices, Service, 17), Expected);
                        EXPECT_EQ(CountBadMinutesPortable<true>(Rule, Queues, Indices, Service, 17), Expected);
                    } else {
                        EXPECT_EQ(CountBadMinutes<false>(Rule, Queues, Indices, Service, 17), Expected);
                        EXPECT_EQ(CountBadMinutesPortable<false>(Rule, Queues, Indices, Service, 17), Expected);
                    }
                }
            }
        }
        EXPECT_GT(Flips, 10000);
        EXPECT_GT(Widest, 600);
    });
}

// Minutes whose product ServiceTime * Queue lies within 2^-22 of a bound of the sign test
// (+-AllowedTimesDesks +- 2047, the sign that of the desks) and whose product in single precision,
// fl(fl(Queue) * fl(ServiceTime)), lies on the bound's other side, past the single next to it: where a
// first test in single precision must not decide, and one with a margin well below a single's spacing
// would. Products near 2^62, 2^50 and 2^52, of both signs, for desks of both signs. Each such minute
// takes a place of its own in a group of sixteen whose other minutes have a queue of 1 and a service
// time of 1, far from every bound, so that a group is wrong whenever that minute is; the groups of
// each rule are counted as the rule counts them. The queues are drawn no larger than 2^-22 of the
// bound, so that a multiple of each lies that near it.
TEST(BadMinuteCountAtAGlance, ProductsRoundedFarthestNextToTheBoundsAreCountedAsTheRuleSays)
{
    struct TGlanceRule
    {
        std::int32_t DeskCount;
        std::int32_t AllowedWait;
    };
    const TGlanceRule Rules[] = {
        {2147483647, 2147483647 - 1048576},
        {-2147483647 - 1, 2000000000},
        {1000003, 900000000},
        {-1000003, -900000000},
        {2000003, -2000000000},
    };
    constexpr std::int64_t SignMargin = 2047;
    constexpr std::int64_t QueueEnd = std::int64_t {1} << 31;
    constexpr std::int32_t MinServiceTime = INT32_MIN; // a service draw is its time's bits with the top one flipped
    // The single next to Bound above it, or below it.
    const auto NextSingle = [](std::int64_t Bound, bool Above) {
        const auto Near = static_cast<float>(Bound);
        if (Above) {
            return static_cast<long double>(Near) > Bound ? Near : std::nextafter(Near, HUGE_VALF);
        }
        return static_cast<long double>(Near) < Bound ? Near : std::nextafter(Near, -HUGE_VALF);
    };
    ForEachVectorUnit([&](TVectorUnit) {
        std::mt19937_64 Random(20261225);
        std::size_t AllBad = 0;
        std::size_t AllMinutes = 0;
        for (const TGlanceRule& Glance : Rules) {
            const TWaitRule Rule(Glance.DeskCount, Glance.AllowedWait);
            const std::int64_t Crossing = Glance.DeskCount < 0 ? -Rule.AllowedTimesDesks() : Rule.AllowedTimesDesks();
            std::vector<std::uint32_t> Queues;
            std::vector<std::uint32_t> Indices;
            std::uint32_t Expected = 0;
            for (const std::int64_t Bound : {Crossing + SignMargin, Crossing - SignMargin}) {
                const std::int64_t Magnitude = Bound < 0 ? -Bound : Bound;
                const std::int64_t Lowest = std::max(std::int64_t {1} << 20, Magnitude / (QueueEnd - 1) + 1);
                const std::int64_t Highest = std::min(QueueEnd - 1, Magnitude >> 22);
                ASSERT_LT(Lowest, Highest);
                int Found = 0;
                for (int Trial = 0; Found < 100 && Trial < 100000; ++Trial) {
                    const std::int64_t Queue = Lowest
                        + static_cast<std::int64_t>(Random() % static_cast<std::uint64_t>(Highest - Lowest + 1));
                    const std::int64_t Service = Bound / Queue + static_cast<std::int64_t>(Random() % 3) - 1;
                    if (Service == 0 || Service < INT32_MIN || Service > INT32_MAX) {
                        continue;
                    }
                    const std::int64_t Product = Service * Queue;
                    const std::int64_t Distance = Product > Bound ? Product - Bound : Bound - Product;
                    const float Single = static_cast<float>(Queue) * static_cast<float>(Service);
                    const bool Above = static_cast<long double>(Single) > Bound;
                    const bool Across = Above != (Product > Bound) && Single != NextSingle(Bound, Above);
                    if (Distance > (Magnitude >> 22) || !Across) {
                        continue;
                    }
                    const auto Place = static_cast<std::size_t>(Found % 16);
                    for (std::size_t Minute = 0; Minute < 16; ++Minute) {
                        const std::int64_t Here = Minute == Place ? Queue : 1;
                        const std::int64_t ServiceHere = Minute == Place ? Service : 1;
                        Queues.push_back(static_cast<std::uint32_t>(Here));
                        Indices.push_back(static_cast<std::uint32_t>(ServiceHere) ^ 0x80000000u);
                        Expected += ComputedWaitExceeds(static_cast<std::int32_t>(Here), Glance.DeskCount,
                                                        static_cast<std::int32_t>(ServiceHere), Glance.AllowedWait)
                            ? 1u
                            : 0u;
                    }
                    ++Found;
                }
                ASSERT_EQ(Found, 100) << "desks " << Glance.DeskCount << ", bound " << Bound;
            }
            const std::size_t Count = Queues.size();
            const bool Negative = Glance.DeskCount < 0;
            const auto Counted = Negative
                ? CountBadMinutes<true>(Rule, Queues.data(), Indices.data(), MinServiceTime, Count)
                : CountBadMinutes<false>(Rule, Queues.data(), Indices.data(), MinServiceTime, Count);
            EXPECT_EQ(Counted, Expected) << "desks " << Glance.DeskCount << ", allowed wait " << Glance.AllowedWait;
            AllBad += Expected;
            AllMinutes += Count;
        }
        // Both sides of the bounds are among them.
        EXPECT_GT(AllBad, 0u);
        EXPECT_LT(AllBad, AllMinutes);
    });
}

// Every run plan builds its wait rule, a plan without desks too, whose rule is never asked: building
// it must divide nothing, for 0 / 0 would raise the invalid-operation flag (and stop a sanitized run).
TEST(WaitRuleWithoutDesks, DividesNothing)
{
    for (const std::int32_t AllowedWait : {-1, 0, 1}) {
        volatile std::int32_t NoDesks = 0;
        std::feclearexcept(FE_ALL_EXCEPT);
        const TWaitRule Rule(NoDesks, AllowedWait);
        const bool EmptyBad = Rule.EmptyQueueBad();
        EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO), 0) << "allowed wait " << AllowedWait;
        EXPECT_FALSE(EmptyBad);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, BadMinuteCountTest, testing::ValuesIn(CountCases), CaseName);

} // namespace
