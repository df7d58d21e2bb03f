// The program's own draws: the digit method that turns one 32-bit word into several minutes, its
// vector and portable versions, the streams of single draws, and the drawer held to RandomBelow's rule:
// on the same generator words it draws the same values, and its thresholds leave every value exactly
// as many words.

#include "models/engine/draws/GeneratorDrawer.h"

#include "models/RandomSource.h"
#include "models/engine/RunPlan.h"
#include "models/engine/draws/DrawKernels.h"
#include "models/engine/draws/ValueScan.h"
#include "models/engine/draws/WidePairKernels.h"
#include "models/engine/forms/PairTableMinutes.h"
#include "tests/support/NamedCases.h"
#include "tests/support/VectorUnits.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {

using NamedCases::PrintTo;

// The first Written pairs of a vector kernel and of the portable one, which may write past them as
// their room allows.
void ExpectTheSamePairs(std::size_t Written, std::vector<std::uint32_t> VectorArrivals,
                        std::vector<std::uint32_t> VectorServices, std::vector<std::uint32_t> PortableArrivals,
                        std::vector<std::uint32_t> PortableServices)
{
    VectorArrivals.resize(Written);
    VectorServices.resize(Written);
    PortableArrivals.resize(Written);
    PortableServices.resize(Written);
    EXPECT_EQ(VectorArrivals, PortableArrivals);
    EXPECT_EQ(VectorServices, PortableServices);
}

// The base-Base digits of floor(X * Base^K / 2^32), most significant first, computed directly.
std::vector<std::uint32_t> DirectDigits(std::uint32_t X, const DrawKernels::TDigitPlan& Plan)
{
    __extension__ using TUint128 = unsigned __int128;
    TUint128 Power = 1;
    for (unsigned Digit = 0; Digit < Plan.Digits; ++Digit) {
        Power *= Plan.Base;
    }
    auto High = static_cast<std::uint64_t>((TUint128 {X} * Power) >> 32);
    std::vector<std::uint32_t> Digits(Plan.Digits);
    for (unsigned Digit = Plan.Digits; Digit-- > 0;) {
        Digits[Digit] = static_cast<std::uint32_t>(High % Plan.Base);
        High /= Plan.Base;
    }
    return Digits;
}

bool Accepted(std::uint32_t X, const DrawKernels::TDigitPlan& Plan)
{
    std::uint64_t Power = 1;
    for (unsigned Digit = 0; Digit < Plan.Digits; ++Digit) {
        Power *= Plan.Base;
    }
    return static_cast<std::uint32_t>(X * Power) >= Plan.Reject;
}

class DigitBase : public testing::TestWithParam<std::uint32_t>
{
};

// Words with rejected ones among them (0 is rejected whenever the plan rejects at all): the vector and
// portable batches agree, and every accepted word contributes exactly its direct digits.
TEST_P(DigitBase, BatchesGiveEachAcceptedWordsDigits)
{
    ForEachVectorUnit([&](TVectorUnit) {
        const DrawKernels::TDigitPlan Plan = DrawKernels::PlanDigits(GetParam());
        ASSERT_GE(Plan.Digits, 1u);
        TRandomGenerator Generator(GetParam());
        constexpr std::size_t Groups = 64;
        std::vector<std::uint64_t> Words(Groups * DrawKernels::GroupWords);
        for (std::uint64_t& Word : Words) {
            Word = Generator.Next();
        }
        Words[5] = 0;
        Words[17] = 0xFFFFFFFF00000000u;
        Words[40] = 0x00000000FFFFFFFFu;
        std::vector<std::uint32_t> Vector(Groups * DrawKernels::MaxGroupDigits);
        std::vector<std::uint32_t> Portable(Vector.size());
        const std::size_t VectorCount = DrawKernels::BatchDigits(Words.data(), Groups, Plan, Vector.data());
        const std::size_t PortableCount = DrawKernels::BatchDigitsPortable(Words.data(), Groups, Plan, Portable.data());
        ASSERT_EQ(VectorCount, PortableCount);
        Vector.resize(VectorCount);
        Portable.resize(PortableCount);
        EXPECT_EQ(Vector, Portable);

        // Rebuild the expected batch group by group in the documented order.
        std::vector<std::uint32_t> Expected;
        for (std::size_t Group = 0; Group < Groups; ++Group) {
            std::vector<std::uint32_t> Halves;
            for (std::size_t Word = 0; Word < DrawKernels::GroupWords; ++Word) {
                const std::uint64_t Whole = Words[Group * DrawKernels::GroupWords + Word];
                Halves.push_back(static_cast<std::uint32_t>(Whole));
                Halves.push_back(static_cast<std::uint32_t>(Whole >> 32));
            }
            bool All = true;
            for (const std::uint32_t Half : Halves) {
                All = All && Accepted(Half, Plan);
            }
            if (All) {
                for (unsigned Digit = 0; Digit < Plan.Digits; ++Digit) {
                    for (const std::uint32_t Half : Halves) {
                        Expected.push_back(DirectDigits(Half, Plan)[Digit]);
                    }
                }
            } else {
                for (const std::uint32_t Half : Halves) {
                    if (Accepted(Half, Plan)) {
                        for (const std::uint32_t Digit : DirectDigits(Half, Plan)) {
                            Expected.push_back(Digit);
                        }
                    }
                }
            }
        }
        EXPECT_EQ(Vector, Expected);
        if (Plan.Reject > 0) {
            EXPECT_LT(VectorCount, Groups * 2 * DrawKernels::GroupWords * Plan.Digits);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Bases, DigitBase, testing::Values(2u, 3u, 7u, 8u, 44u, 45u, 1000u, 2047u, 2048u));

class StreamBound : public testing::TestWithParam<std::uint32_t>
{
};

// Each half of each word, low half first, is one multiply-and-reject candidate: accepted exactly when
// its low product word is at least 2^32 mod Bound. Bounds just above 2^31 reject almost half.
TEST_P(StreamBound, ValuesAreTheAcceptedHalvesInOrder)
{
    ForEachVectorUnit([&](TVectorUnit) {
        const std::uint32_t Bound = GetParam();
        const auto Reject = static_cast<std::uint32_t>((std::uint64_t {1} << 32) % Bound);
        TRandomGenerator Generator(Bound);
        constexpr std::size_t WordCount = 256;
        std::vector<std::uint64_t> Words(WordCount);
        for (std::uint64_t& Word : Words) {
            Word = Generator.Next();
        }
        Words[3] = 0; // both halves rejected whenever anything is
        std::vector<std::uint32_t> Expected;
        for (const std::uint64_t Word : Words) {
            for (const std::uint64_t Half : {Word & 0xFFFFFFFFu, Word >> 32}) {
                if (static_cast<std::uint32_t>(Half * Bound) >= Reject) {
                    Expected.push_back(static_cast<std::uint32_t>((Half * Bound) >> 32));
                }
            }
        }
        std::vector<std::uint32_t> Vector(2 * WordCount + 8);
        std::vector<std::uint32_t> Portable(Vector.size());
        Vector.resize(DrawKernels::ValuesBelow(Words.data(), WordCount, Bound, Reject, Vector.data()));
        Portable.resize(DrawKernels::ValuesBelowPortable(Words.data(), WordCount, Bound, Reject, Portable.data()));
        EXPECT_EQ(Vector, Expected);
        EXPECT_EQ(Portable, Expected);
        for (const std::uint32_t Value : Vector) {
            ASSERT_LT(Value, Bound);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Bounds, StreamBound,
                         testing::Values(2u, 3u, 1000u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xC0000000u,
                                         0xFFFFFFFFu));

// RandomBelow's rule (UniformBelow, on 32-bit words) for one word: its value when the word is accepted,
// nothing when the rule would draw again. The word after it is 2^32 - 1, which every bound accepts.
std::optional<std::uint32_t> RuleOnWord(std::uint32_t Word, std::uint32_t Bound)
{
    int Words = 0;
    const std::uint32_t Value = UniformBelow(Bound, [&] { return ++Words == 1 ? Word : 0xFFFFFFFFu; });
    if (Words > 1) {
        return std::nullopt;
    }
    return Value;
}

// What the drawer must hand out on the words of a generator seeded with Seed: the generator's batches
// in order, each half word (low half first) through RuleOnWord below Bound, an accepted value written
// as its Digits base-Base digits, most significant first. A group of eight halves all accepted gives
// its digits transposed (digit 1 of each half, then digit 2, ...), as DrawKernels::BatchDigits
// documents; otherwise the accepted halves' digits one half after another.
std::vector<std::uint32_t> ExpectedDraws(std::uint64_t Seed, std::uint32_t Bound, std::uint32_t Base, unsigned Digits,
                                         std::size_t Count)
{
    TRandomGenerator Generator(Seed);
    std::vector<std::uint32_t> Expected;
    std::vector<std::uint64_t> Words(TGeneratorDrawer::BufferWords);
    while (Expected.size() < Count) {
        Generator.Fill(Words.data(), TGeneratorDrawer::BufferRounds);
        for (std::size_t Group = 0; Group < Words.size(); Group += DrawKernels::GroupWords) {
            std::vector<std::optional<std::uint32_t>> Values;
            for (std::size_t Word = Group; Word < Group + DrawKernels::GroupWords; ++Word) {
                Values.push_back(RuleOnWord(static_cast<std::uint32_t>(Words[Word]), Bound));
                Values.push_back(RuleOnWord(static_cast<std::uint32_t>(Words[Word] >> 32), Bound));
            }
            const auto DigitOf = [&](std::uint32_t Value, unsigned Digit) {
                for (unsigned Later = Digit + 1; Later < Digits; ++Later) {
                    Value /= Base;
                }
                return Value % Base;
            };
            const bool All = std::all_of(Values.begin(), Values.end(), [](const auto& Value) { return Value; });
            if (All && Digits > 1) {
                for (unsigned Digit = 0; Digit < Digits; ++Digit) {
                    for (const auto& Value : Values) {
                        Expected.push_back(DigitOf(*Value, Digit));
                    }
                }
                continue;
            }
            for (const auto& Value : Values) {
                for (unsigned Digit = 0; Value && Digit < Digits; ++Digit) {
                    Expected.push_back(DigitOf(*Value, Digit));
                }
            }
        }
    }
    Expected.resize(Count);
    return Expected;
}

struct TDrawClass
{
    const char* Name;
    TQueueSimInput Input; // MaxServiceTime, MinServiceTime, MaxArrivals, SimulationTime, AllowedWait, DeskCount
    TMinuteForm Form;
    std::uint32_t IndexValues; // the pair table's values of one index; 0 for the other forms
};

// Every kind of bound the drawer treats in its own way: a stream of arrivals or of service draws (the
// other draw has one value and takes no words), small, just above 2^31 where the rule turns away
// almost half the words, and the largest; pair-table indices of one and of two minutes, with digit
// plans that reject (2^32 mod Base^K up to 0.3% of the words) and one that never does.
const TDrawClass DrawClasses[] = {
    {"ArrivalsBelowThree", {1, 1, 2, 1, 0, 1}, TMinuteForm::Computed, 0},
    {"ArrivalsBelow1000", {1, 1, 999, 1, 0, 1}, TMinuteForm::Computed, 0},
    {"ArrivalsJustAboveHalfTheWords",
     {1, 1, static_cast<std::int32_t>(0x80000000u), 1, 0, 1},
     TMinuteForm::Computed,
     0},
    {"ArrivalsBelowTheLargestBound", {1, 1, -2, 1, 0, 1}, TMinuteForm::Computed, 0},
    {"ServiceDrawsBelowSeven", {8, 1, 0, 1, 0, 1}, TMinuteForm::ServiceTable, 0},
    {"ServiceDrawsJustAboveHalfTheWords",
     {static_cast<std::int32_t>(0x80000002u), 1, 0, 1, 0, 1},
     TMinuteForm::Computed,
     0},
    {"OneMinuteIndicesBase250", {6, 1, 49, 1, 100, 1000}, TMinuteForm::PairTable, 250},
    {"OneMinuteIndicesBase2000", {5, 1, 499, 1, 100, 1000}, TMinuteForm::PairTable, 2000},
    {"TwoMinuteIndicesBase1936", {5, 1, 10, 1, 100, 2}, TMinuteForm::PairTable, 1936},
    {"TwoMinuteIndicesBase256", {3, 1, 7, 1, 100, 1}, TMinuteForm::PairTable, 256},
};

// The arrivals and service draws of at least Wanted minutes, drawn in calls of 1 to 2048 minutes, which
// cross the leftover buffers between calls and the batches written straight into the block.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>
MinutesDrawn(TGeneratorDrawer& Drawer, const TDrawRanges& Ranges, std::size_t Wanted)
{
    std::vector<std::uint32_t> Arrivals;
    std::vector<std::uint32_t> Services;
    std::vector<std::uint32_t> First(4096);
    std::vector<std::uint32_t> Second(4096);
    for (int Call = 0; Arrivals.size() < Wanted; ++Call) {
        const std::size_t Count = std::size_t {1} << (Call % 12);
        Drawer.DrawMinutes(Ranges, First.data(), Second.data(), Count);
        Arrivals.insert(Arrivals.end(), First.begin(), First.begin() + Count);
        Services.insert(Services.end(), Second.begin(), Second.begin() + Count);
    }
    return {Arrivals, Services};
}

class DrawerAgainstRandomBelow : public testing::TestWithParam<TDrawClass>
{
};

// The same generator state in, the same values out: the drawer's batches are RandomBelow's rule on each
// 32-bit half of the generator's words, in order. Calls of many lengths cross the leftover buffers
// between calls and the batches written straight into the block.
TEST_P(DrawerAgainstRandomBelow, SameWordsSameValues)
{
    ForEachVectorUnit([&](TVectorUnit) {
        const TDrawClass& Class = GetParam();
        const TRunPlan Plan(Class.Input);
        ASSERT_TRUE(Plan.Supports(Class.Form));
        const TDrawRanges& Ranges = Plan.Ranges;
        const TPairIndexing Indexing
            = Class.Form == TMinuteForm::PairTable ? TPairTableMinutes(Plan).Indexing() : TPairIndexing {};
        constexpr std::uint64_t Seed = 20261224;
        TRandomGenerator Generator(Seed);
        TGeneratorDrawer Drawer(Generator);
        std::vector<std::uint32_t> Drawn;
        std::vector<std::uint32_t> Single;
        if (Class.Form == TMinuteForm::PairTable) {
            std::vector<std::uint32_t> Indices(4096);
            for (int Call = 0; Drawn.size() < 300000; ++Call) {
                const std::size_t Count = std::size_t {1} << (Call % 12);
                Drawer.DrawPairIndices(Ranges, Indexing, Indices.data(), Count);
                Drawn.insert(Drawn.end(), Indices.begin(), Indices.begin() + Indexing.IndicesFor(Count));
            }
        } else {
            // One of the two draws takes a single value in every class here.
            auto [Arrivals, Services] = MinutesDrawn(Drawer, Ranges, 300000);
            const bool ArrivalsDrawn = Ranges.ArrivalBound > 1;
            Drawn = ArrivalsDrawn ? Arrivals : Services;
            Single = ArrivalsDrawn ? Services : Arrivals;
        }
        std::uint32_t Bound = Ranges.ArrivalBound > 1 ? Ranges.ArrivalBound : Ranges.ServiceBound;
        std::uint32_t Base = Bound;
        unsigned Digits = 1;
        if (Class.Form == TMinuteForm::PairTable) {
            ASSERT_EQ(Indexing.IndexValues, Class.IndexValues);
            const DrawKernels::TDigitPlan DigitPlan = DrawKernels::PlanDigits(Indexing.IndexValues);
            Base = DigitPlan.Base;
            Digits = DigitPlan.Digits;
            Bound = 1;
            for (unsigned Digit = 0; Digit < Digits; ++Digit) {
                Bound *= Base;
            }
        }
        EXPECT_EQ(Drawn, ExpectedDraws(Seed, Bound, Base, Digits, Drawn.size()));
        EXPECT_TRUE(std::all_of(Single.begin(), Single.end(), [](std::uint32_t Value) { return Value == 0; }));
    });
}

INSTANTIATE_TEST_SUITE_P(Classes, DrawerAgainstRandomBelow, testing::ValuesIn(DrawClasses), CaseName);

// Minutes whose two draws are drawn as one pair: a few pairs, about 2^31 of them (rejecting nearly half
// the words), the most below 2^32, and a prime number of arrivals against many service draws.
struct TPairClass
{
    const char* Name;
    std::uint32_t ArrivalValues;
    std::uint32_t ServiceValues;
};

const TPairClass PairClasses[] = {
    {"ThreeByFive", 3, 5},
    {"JustAboveHalfTheWords", 3, 715'827'883}, // 2^31 + 1 pairs
    {"MostPairs", 65'535, 65'537}, // 2^32 - 1 pairs
    {"ManyServiceDraws", 7, 100'003},
};

class DrawerPairsAtOnce : public testing::TestWithParam<TPairClass>
{
};

// The ranges of minutes with ArrivalValues arrival counts and ServiceValues service draws.
TDrawRanges PairRanges(std::uint32_t ArrivalValues, std::uint32_t ServiceValues)
{
    return TDrawRanges(TQueueSimInput {1 + static_cast<std::int32_t>(ServiceValues), 1,
                                       static_cast<std::int32_t>(ArrivalValues - 1), 1, 0, 1});
}

// The same generator words give RandomBelow's values below Pairs = ArrivalValues * ServiceValues, each
// split into arrivals Value / ServiceValues and service draw Value % ServiceValues; and the vector
// and portable batches agree.
TEST_P(DrawerPairsAtOnce, PairsAreRandomBelowOfTheirProduct)
{
    ForEachVectorUnit([&](TVectorUnit) {
        const TPairClass& Class = GetParam();
        const TDrawRanges Ranges = PairRanges(Class.ArrivalValues, Class.ServiceValues);
        ASSERT_TRUE(DrawKernels::DrawsPairsAtOnce(Ranges));
        const std::uint32_t Pairs = Class.ArrivalValues * Class.ServiceValues;
        constexpr std::uint64_t Seed = 20261225;
        TRandomGenerator Generator(Seed);
        TGeneratorDrawer Drawer(Generator);
        const auto [Arrivals, Services] = MinutesDrawn(Drawer, Ranges, 100000);
        const std::vector<std::uint32_t> Values = ExpectedDraws(Seed, Pairs, Pairs, 1, Arrivals.size());
        std::size_t Wrong = 0;
        for (std::size_t Minute = 0; Minute < Values.size(); ++Minute) {
            Wrong += Arrivals[Minute] != Values[Minute] / Class.ServiceValues ? 1 : 0;
            Wrong += Services[Minute] != Values[Minute] % Class.ServiceValues ? 1 : 0;
        }
        EXPECT_EQ(Wrong, 0u);

        std::vector<std::uint64_t> Words(TGeneratorDrawer::BufferWords);
        for (std::uint64_t& Word : Words) {
            Word = Generator.Next();
        }
        Words[3] = 0; // 0 is rejected wherever the rule rejects at all
        std::vector<std::uint32_t> VectorArrivals(2 * Words.size() + 8);
        std::vector<std::uint32_t> VectorServices(2 * Words.size() + 8);
        std::vector<std::uint32_t> PortableArrivals(2 * Words.size() + 8);
        std::vector<std::uint32_t> PortableServices(2 * Words.size() + 8);
        const std::size_t Written
            = DrawKernels::PairsBelow(Words.data(), Words.size(), Ranges, VectorArrivals.data(), VectorServices.data());
        ASSERT_EQ(Written,
                  DrawKernels::PairsBelowPortable(Words.data(), Words.size(), Ranges, PortableArrivals.data(),
                                                  PortableServices.data()));
        ExpectTheSamePairs(Written, VectorArrivals, VectorServices, PortableArrivals, PortableServices);
    });
}

INSTANTIATE_TEST_SUITE_P(Classes, DrawerPairsAtOnce, testing::ValuesIn(PairClasses), CaseName);

// Minutes drawn from whole words: bounds just above 2^31 both ways (a quarter of the words turned
// away) and one way (hardly any), a prime number of service draws, and the most pairs the rule takes.
const TPairClass WidePairClasses[] = {
    {"BothJustAboveHalfTheWords", 0x80000001u, 0x80000002u},
    {"ServiceJustAboveHalfTheWords", 894, 0x80000002u},
    {"ArrivalsJustAboveHalfTheWords", 0x80000006u, 32767},
    {"PrimeServiceDraws", 3, 0xFFFFFFFBu},
};

class DrawerWidePairs : public testing::TestWithParam<TPairClass>
{
};

// RandomBelow's rule on each whole word below Pairs = ArrivalValues * ServiceValues, in order, rejected
// words skipped, each value split into arrivals Value / ServiceValues and service draw Value %
// ServiceValues; the vector and portable kernels agree, also on words every such bound rejects (0)
// and accepts (all ones).
TEST_P(DrawerWidePairs, PairsAreTheRuleOnWholeWords)
{
    const TPairClass& Class = GetParam();
    const TQueueSimInput Input {static_cast<std::int32_t>(1 + Class.ServiceValues),
                                1,
                                static_cast<std::int32_t>(Class.ArrivalValues - 1),
                                1,
                                0,
                                1};
    const TDrawRanges Ranges(Input);
    ASSERT_TRUE(DrawKernels::DrawsWidePairs(Ranges));
    ASSERT_FALSE(DrawKernels::DrawsPairsAtOnce(Ranges));
    __extension__ using TUint128 = unsigned __int128;
    const TUint128 Pairs = TUint128 {Class.ArrivalValues} * Class.ServiceValues;
    const auto Reject = static_cast<std::uint64_t>((TUint128 {1} << 64) % Pairs);
    ForEachVectorUnit([&](TVectorUnit) {
        constexpr std::uint64_t Seed = 20261225;
        TRandomGenerator DrawnGenerator(Seed);
        TGeneratorDrawer Drawer(DrawnGenerator);
        const auto [Arrivals, Services] = MinutesDrawn(Drawer, Ranges, 20000);
        TRandomGenerator Generator(Seed);
        std::vector<std::uint64_t> Words(TGeneratorDrawer::BufferWords);
        std::size_t Minute = 0;
        std::size_t Wrong = 0;
        while (Minute < Arrivals.size()) {
            Generator.Fill(Words.data(), TGeneratorDrawer::BufferRounds);
            for (std::size_t Word = 0; Word < Words.size() && Minute < Arrivals.size(); ++Word) {
                const TUint128 Product = TUint128 {Words[Word]} * Pairs;
                if (static_cast<std::uint64_t>(Product) < Reject) {
                    continue;
                }
                const auto Value = static_cast<std::uint64_t>(Product >> 64);
                Wrong += Arrivals[Minute] != Value / Class.ServiceValues ? 1 : 0;
                Wrong += Services[Minute] != Value % Class.ServiceValues ? 1 : 0;
                ++Minute;
            }
        }
        EXPECT_EQ(Wrong, 0u);

        std::vector<std::uint64_t> Crafted(64);
        for (std::uint64_t& Word : Crafted) {
            Word = Generator.Next();
        }
        Crafted[3] = 0; // rejected wherever the rule rejects at all
        Crafted[12] = ~std::uint64_t {0};
        const auto OddPairs = static_cast<std::uint64_t>(Pairs);
        if (OddPairs % 2 == 1) {
            // The word whose low product word is the threshold itself, the least one accepted: Reject
            // times the inverse of Pairs modulo 2^64 (Newton's iteration, three bits good to start).
            std::uint64_t Inverse = OddPairs;
            for (int Step = 0; Step < 5; ++Step) {
                Inverse *= 2 - OddPairs * Inverse;
            }
            Crafted[20] = Reject * Inverse;
            ASSERT_EQ(static_cast<std::uint64_t>(TUint128 {Crafted[20]} * Pairs), Reject);
        }
        const std::size_t Room = DrawKernels::WidePairRoom(Crafted.size());
        std::vector<std::uint32_t> VectorArrivals(Room), VectorServices(Room), PortableArrivals(Room),
            PortableServices(Room);
        const std::size_t Written = DrawKernels::WidePairsBelow(Crafted.data(), Crafted.size(), Ranges,
                                                                VectorArrivals.data(), VectorServices.data());
        ASSERT_EQ(Written,
                  DrawKernels::WidePairsBelowPortable(Crafted.data(), Crafted.size(), Ranges, PortableArrivals.data(),
                                                      PortableServices.data()));
        std::size_t Accepted = 0;
        for (const std::uint64_t Word : Crafted) {
            Accepted += static_cast<std::uint64_t>(TUint128 {Word} * Pairs) >= Reject ? 1 : 0;
        }
        EXPECT_EQ(Written, Accepted);
        ExpectTheSamePairs(Written, VectorArrivals, VectorServices, PortableArrivals, PortableServices);
    });
}

INSTANTIATE_TEST_SUITE_P(Classes, DrawerWidePairs, testing::ValuesIn(WidePairClasses), CaseName);

// The wide pairs take over only where they spend fewer words than the two streams: not for two bounds
// that each reject only a few of the 32-bit words, nor where the 32-bit pairs draw at once.
TEST(DrawerWidePairs, TakenWhereTheyCostFewerWords)
{
    const auto Wide = [](std::int32_t MaxService, std::int32_t MinService, std::int32_t MaxArrivals) {
        return DrawKernels::DrawsWidePairs(TDrawRanges(TQueueSimInput {MaxService, MinService, MaxArrivals, 1, 0, 1}));
    };
    EXPECT_TRUE(Wide(-438740518, 1708743128, -2147483647 - 1)); // both bounds just above 2^31
    EXPECT_TRUE(Wide(-2147483642, 4, 893)); // the service bound
    EXPECT_TRUE(Wide(32770, 3, -2147483643)); // the arrival bound
    EXPECT_FALSE(Wide(2'000'000'000, 1, 2'000'000'000)); // 7 % of the halves turned away each way
    EXPECT_FALSE(Wide(6, 1, 49'999)); // 32-bit pairs
    EXPECT_FALSE(Wide(1, 1, -2)); // one service time
}

class KernelBatch : public testing::TestWithParam<std::size_t>
{
};

// A batch of WordCount words, an odd number of groups among them (the AVX-512 versions take eight
// words a step, and the last four of such a batch alone), followed in memory by words that every bound
// accepts: the kernels give the portable values of the batch's own words, and write nothing past
// OutputRoom(WordCount), whose last places a batch writes when it accepts every half (a bound of 2^31,
// 4 x 8 pairs). The other bounds reject a few halves (2^32 - 1 pairs) or nearly half of them. The
// digits likewise, within the room of groups without a rejected word, with and without one in the
// last group (base 55 rejects a word of 0, base 2048 none).
TEST_P(KernelBatch, ValuesOfItsOwnWordsWithinItsRoom)
{
    ForEachVectorUnit([&](TVectorUnit) {
        const std::size_t WordCount = GetParam();
        TRandomGenerator Generator(WordCount);
        std::vector<std::uint64_t> Words(WordCount + DrawKernels::GroupWords, ~std::uint64_t {0});
        for (std::size_t Word = 0; Word < WordCount; ++Word) {
            Words[Word] = Generator.Next();
        }
        const std::size_t Room = DrawKernels::OutputRoom(WordCount);
        constexpr std::uint32_t Canary = 0xFFFFFFFFu; // above every value, and the vector code's unused lanes are 0
        const auto Output = [&] { return std::vector<std::uint32_t>(Room + 16, Canary); };
        const auto Kept = [&](const std::vector<std::uint32_t>& Out, std::size_t Written) {
            return std::all_of(Out.begin() + static_cast<std::ptrdiff_t>(Written), Out.end(),
                               [&](std::uint32_t Value) { return Value == Canary; });
        };
        const auto Head = [](std::vector<std::uint32_t> Out, std::size_t Count) {
            Out.resize(Count);
            return Out;
        };
        for (const std::uint32_t Bound : {0x80000000u, 3u, 0x80000001u}) {
            SCOPED_TRACE(Bound);
            const std::uint32_t Reject = DrawKernels::StreamReject(Bound);
            std::vector<std::uint32_t> Vector = Output();
            std::vector<std::uint32_t> Portable = Output();
            const std::size_t Count = DrawKernels::ValuesBelow(Words.data(), WordCount, Bound, Reject, Vector.data());
            ASSERT_EQ(Count, DrawKernels::ValuesBelowPortable(Words.data(), WordCount, Bound, Reject, Portable.data()));
            EXPECT_EQ(Head(Vector, Count), Head(Portable, Count));
            EXPECT_TRUE(Kept(Vector, Room));
        }
        for (const std::uint32_t Base : {55u, 2048u}) {
            SCOPED_TRACE(testing::Message() << "digits of base " << Base);
            const DrawKernels::TDigitPlan Plan = DrawKernels::PlanDigits(Base);
            const std::size_t Groups = WordCount / DrawKernels::GroupWords;
            const std::size_t DigitRoom = Groups * 2 * DrawKernels::GroupWords * Plan.Digits;
            std::vector<std::uint32_t> Vector(DigitRoom + 16, Canary);
            std::vector<std::uint32_t> Portable(Vector.size(), Canary);
            std::vector<std::uint64_t> Rejecting = Words;
            Rejecting[WordCount - 1] = 0; // in the last group, rejected whenever the plan rejects at all
            for (const std::vector<std::uint64_t>* Batch : {&Words, &Rejecting}) {
                const std::size_t Count = DrawKernels::BatchDigits(Batch->data(), Groups, Plan, Vector.data());
                ASSERT_EQ(Count, DrawKernels::BatchDigitsPortable(Batch->data(), Groups, Plan, Portable.data()));
                EXPECT_EQ(Head(Vector, Count), Head(Portable, Count));
                EXPECT_TRUE(Kept(Vector, DigitRoom));
            }
        }
        for (const auto& [ArrivalValues, ServiceValues] :
             {std::pair {4u, 8u}, std::pair {65'535u, 65'537u}, std::pair {3u, 715'827'883u}}) {
            SCOPED_TRACE(testing::Message() << ArrivalValues << " x " << ServiceValues);
            const TDrawRanges Ranges = PairRanges(ArrivalValues, ServiceValues);
            ASSERT_TRUE(DrawKernels::DrawsPairsAtOnce(Ranges));
            std::vector<std::uint32_t> Arrivals = Output();
            std::vector<std::uint32_t> Services = Output();
            std::vector<std::uint32_t> PortableArrivals = Output();
            std::vector<std::uint32_t> PortableServices = Output();
            const std::size_t Count
                = DrawKernels::PairsBelow(Words.data(), WordCount, Ranges, Arrivals.data(), Services.data());
            ASSERT_EQ(Count,
                      DrawKernels::PairsBelowPortable(Words.data(), WordCount, Ranges, PortableArrivals.data(),
                                                      PortableServices.data()));
            EXPECT_EQ(Head(Arrivals, Count), Head(PortableArrivals, Count));
            EXPECT_EQ(Head(Services, Count), Head(PortableServices, Count));
            EXPECT_TRUE(Kept(Arrivals, Room));
            EXPECT_TRUE(Kept(Services, Room));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(WordCounts, KernelBatch, testing::Values(4, 8, 12, 28, 32, 36));

// The drawer's thresholds leave every value below P exactly floor(2^32 / P) of the 2^32 words, P the
// bound of a stream or Base^K of a digit plan: exhaustive over the values, each value's words counted
// as the multiples of P in [Value * 2^32 + Reject, (Value + 1) * 2^32), the products that give it and
// are accepted. 0x80000001 keeps one word a value and turns away 2^31 - 1.
TEST(DrawerThresholds, EveryValueKeepsTheSameNumberOfWords)
{
    struct TPlan
    {
        std::uint64_t Values;
        std::uint32_t Reject;
    };
    std::vector<TPlan> Plans;
    for (std::uint32_t Bound = 2; Bound <= 300; ++Bound) {
        Plans.push_back({Bound, DrawKernels::StreamReject(Bound)});
    }
    for (const std::uint32_t Bound : {1000u, 65537u, 1u << 20, 3'000'017u}) {
        Plans.push_back({Bound, DrawKernels::StreamReject(Bound)});
    }
    for (const std::uint32_t Base : {2u, 3u, 5u, 12u, 45u, 1000u, 1936u, 2025u}) {
        const DrawKernels::TDigitPlan Plan = DrawKernels::PlanDigits(Base);
        std::uint64_t Power = 1;
        for (unsigned Digit = 0; Digit < Plan.Digits; ++Digit) {
            Power *= Base;
        }
        Plans.push_back({Power, Plan.Reject});
    }
    constexpr std::uint64_t Words = std::uint64_t {1} << 32;
    const auto Multiples = [](std::uint64_t From, std::uint64_t P) { return (From + P - 1) / P; }; // below From
    for (const TPlan& Plan : Plans) {
        SCOPED_TRACE(Plan.Values);
        const std::uint64_t Each = Words / Plan.Values;
        std::uint64_t Unequal = 0;
        for (std::uint64_t Value = 0; Value < Plan.Values; ++Value) {
            const std::uint64_t Kept
                = Multiples((Value + 1) * Words, Plan.Values) - Multiples(Value * Words + Plan.Reject, Plan.Values);
            Unequal += Kept != Each ? 1 : 0;
        }
        EXPECT_EQ(Unequal, 0u);
    }
    EXPECT_EQ(DrawKernels::StreamReject(0x80000001u), 0x7FFFFFFFu);
}

// The look for a zero service draw, in every version: the value is found wherever it lies, in the
// vector part of the block or in its tail, and a value one bit away from it is not.
TEST(ContainsValue, FindsTheValueWhereverItLiesAndNothingNearIt)
{
    ForEachVectorUnit([](TVectorUnit) {
        for (const std::uint32_t Value : {0u, 7u, 0x80000000u, 0xFFFFFFFEu}) {
            for (const std::size_t Count :
                 {std::size_t {0}, std::size_t {1}, std::size_t {7}, std::size_t {8}, std::size_t {15},
                  std::size_t {16}, std::size_t {17}, std::size_t {40}, std::size_t {2048}}) {
                std::vector<std::uint32_t> Values(Count);
                for (std::size_t Index = 0; Index < Count; ++Index) {
                    Values[Index] = Value ^ (1u << (Index % 32)); // one bit away
                }
                EXPECT_FALSE(ContainsValue(Values.data(), Count, Value)) << "Count " << Count << ", Value " << Value;
                for (std::size_t At = 0; At<Count; At += Count> 64 ? 97 : 1) {
                    const std::uint32_t Kept = Values[At];
                    Values[At] = Value;
                    EXPECT_TRUE(ContainsValue(Values.data(), Count, Value))
                        << "Count " << Count << ", at " << At << ", Value " << Value;
                    Values[At] = Kept;
                }
                if (Count > 0) {
                    Values[Count - 1] = Value; // the very last draw of a block
                    EXPECT_TRUE(ContainsValue(Values.data(), Count, Value)) << "Count " << Count << ", last";
                }
            }
        }
    });
}

} // namespace
