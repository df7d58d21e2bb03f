// The program's own draws: the digit method that turns one 32-bit word into several minutes, its
// vector and portable versions, and the paired draw of both parts of a minute from one 64-bit word.

#include "models/GeneratorDrawer.h"

#include "models/RandomSource.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The base-Base digits of floor(X * Base^K / 2^32), most significant first, computed directly.
std::vector<std::uint32_t> DirectDigits(std::uint32_t X, const TGeneratorDrawer::TDigitPlan& Plan)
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

bool Accepted(std::uint32_t X, const TGeneratorDrawer::TDigitPlan& Plan)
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
    const TGeneratorDrawer::TDigitPlan Plan = TGeneratorDrawer::PlanDigits(GetParam());
    ASSERT_GE(Plan.Digits, 1u);
    TRandomGenerator Generator(GetParam());
    constexpr std::size_t Groups = 64;
    std::vector<std::uint64_t> Words(Groups * TGeneratorDrawer::GroupWords);
    for (std::uint64_t& Word : Words) {
        Word = Generator.Next();
    }
    Words[5] = 0;
    Words[17] = 0xFFFFFFFF00000000u;
    Words[40] = 0x00000000FFFFFFFFu;
    std::vector<std::uint32_t> Vector(Groups * TGeneratorDrawer::MaxGroupDigits);
    std::vector<std::uint32_t> Portable(Vector.size());
    const std::size_t VectorCount = TGeneratorDrawer::BatchDigits(Words.data(), Groups, Plan, Vector.data());
    const std::size_t PortableCount
        = TGeneratorDrawer::BatchDigitsPortable(Words.data(), Groups, Plan, Portable.data());
    ASSERT_EQ(VectorCount, PortableCount);
    Vector.resize(VectorCount);
    Portable.resize(PortableCount);
    EXPECT_EQ(Vector, Portable);

    // Rebuild the expected batch group by group in the documented order.
    std::vector<std::uint32_t> Expected;
    for (std::size_t Group = 0; Group < Groups; ++Group) {
        std::vector<std::uint32_t> Halves;
        for (std::size_t Word = 0; Word < TGeneratorDrawer::GroupWords; ++Word) {
            const std::uint64_t Whole = Words[Group * TGeneratorDrawer::GroupWords + Word];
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
        EXPECT_LT(VectorCount, Groups * 2 * TGeneratorDrawer::GroupWords * Plan.Digits);
    }
}

INSTANTIATE_TEST_SUITE_P(Bases, DigitBase, testing::Values(2u, 3u, 7u, 8u, 44u, 45u, 1000u, 2047u, 2048u));

class StreamBound : public testing::TestWithParam<std::uint32_t>
{
};

// Each half of each word, low half first, is one multiply-and-reject candidate: accepted exactly when
// its low product word is at least 2^32 mod Bound. Bounds just above 2^31 reject almost half.
TEST_P(StreamBound, ValuesAreTheAcceptedHalvesInOrder)
{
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
    Vector.resize(TGeneratorDrawer::ValuesBelow(Words.data(), WordCount, Bound, Reject, Vector.data()));
    Portable.resize(TGeneratorDrawer::ValuesBelowPortable(Words.data(), WordCount, Bound, Reject, Portable.data()));
    EXPECT_EQ(Vector, Expected);
    EXPECT_EQ(Portable, Expected);
    for (const std::uint32_t Value : Vector) {
        ASSERT_LT(Value, Bound);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, StreamBound,
                         testing::Values(2u, 3u, 1000u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xC0000000u,
                                         0xFFFFFFFFu));

} // namespace
