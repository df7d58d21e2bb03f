// The random source: multiply-and-reject checked exhaustively on 8-bit words, the range of
// RandomBelow at the ends of the 32-bit bound, reseeding, and the batch fill of the generator's
// streams.

#include "models/RandomSource.h"

#include "models/engine/draws/ProgramRandom.h"
#include "tests/support/VectorUnits.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Feeds every 8-bit word once, in order, through repeated draws below N. Each draw ends on the word it
// accepts, and the last word, 255, is accepted for every N (its low part is 256 - N, which is at least
// N or, for N > 128, equal to 256 mod N), so the words run out exactly at the end of a draw. Every
// value must then have been hit by exactly floor(256 / N) words.
TEST(UniformBelow, EveryValueKeepsTheSameNumberOfEightBitWords)
{
    for (unsigned N = 1; N <= 255; ++N) {
        SCOPED_TRACE(N);
        std::vector<unsigned> Hits(N, 0);
        unsigned NextWord = 0;
        unsigned Draws = 0;
        while (NextWord < 256) {
            const std::uint8_t Value
                = UniformBelow(static_cast<std::uint8_t>(N), [&] { return static_cast<std::uint8_t>(NextWord++); });
            ASSERT_LT(Value, N);
            ++Hits[Value];
            ++Draws;
        }
        EXPECT_EQ(NextWord, 256u);
        EXPECT_EQ(Draws, 256 - 256 % N);
        for (unsigned Value = 0; Value < N; ++Value) {
            EXPECT_EQ(Hits[Value], 256 / N) << "value " << Value;
        }
    }
}

TEST(UniformBelow, ZeroBoundGivesZeroWithoutDrawing)
{
    int Words = 0;
    EXPECT_EQ(UniformBelow(std::uint8_t {0}, [&] { return static_cast<std::uint8_t>(++Words); }), 0);
    EXPECT_EQ(Words, 0);
}

class RandomBelowRange : public testing::TestWithParam<std::uint32_t>
{
protected:
    // All draws below the bound (0 for a bound of 0 or 1) and, for a bound of at least 2, some in each
    // half of the range.
    template <class TDraw> static void CheckRange(TDraw&& Draw)
    {
        const std::uint32_t Bound = GetParam();
        bool Low = false;
        bool High = false;
        for (int Count = 0; Count < 2000; ++Count) {
            const std::uint32_t Value = Draw(Bound);
            if (Bound <= 1) {
                ASSERT_EQ(Value, 0u);
                continue;
            }
            ASSERT_LT(Value, Bound);
            (Value < Bound / 2 ? Low : High) = true;
        }
        if (Bound >= 2) {
            EXPECT_TRUE(Low);
            EXPECT_TRUE(High);
        }
    }
};

TEST_P(RandomBelowRange, SeededGenerator)
{
    TRandomGenerator Generator(12345);
    CheckRange([&](std::uint32_t Bound) { return Generator.Below(Bound); });
}

TEST_P(RandomBelowRange, ProgramGenerator)
{
    ReseedRandom();
    CheckRange([](std::uint32_t Bound) { return RandomBelow(Bound); });
}

INSTANTIATE_TEST_SUITE_P(Bounds, RandomBelowRange,
                         testing::Values(0u, 1u, 2u, 3u, 1000u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu,
                                         0xFFFFFFFFu));

TEST(ReseedRandom, TwoRunsDrawDifferently)
{
    const auto Words = [] {
        ReseedRandom();
        std::vector<std::uint64_t> Drawn;
        for (int Count = 0; Count < 4; ++Count) {
            Drawn.push_back(ProgramRandom().Next());
        }
        return Drawn;
    };
    const std::vector<std::uint64_t> First = Words();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_NE(Words(), First);
}

TEST(TRandomGenerator, SameSeedSameWords)
{
    TRandomGenerator First(99);
    TRandomGenerator Second(99);
    TRandomGenerator Other(100);
    bool Differs = false;
    for (int Count = 0; Count < 100; ++Count) {
        const std::uint64_t Word = First.Next();
        EXPECT_EQ(Word, Second.Next());
        Differs = Differs || Word != Other.Next();
    }
    EXPECT_TRUE(Differs);
}

// The words of xoshiro256++ as its authors' reference code (xoshiro256plusplus.c) gives them, each
// stream seeded by the reference splitmix64: stream K from its outputs 4K to 4K + 3 for the seed. The
// values were computed with a transcription of both reference routines, not with this program: a
// fault in XoshiroStep, which every version of Fill shares, shows here and nowhere else.
TEST(TRandomGenerator, WordsAreTheReferenceXoshiro256PlusPlus)
{
    TRandomGenerator Single(0);
    for (const std::uint64_t Expected : {0x53175D61490B23DFu, 0x61DA6F3DC380D507u, 0x5C0FDF91EC9A7BFCu}) {
        EXPECT_EQ(Single.Next(), Expected);
    }
    const std::vector<std::uint64_t> ThirdRound {
        0xB8D25AD967770ACDu, 0xE0A9155D8513C425u, 0x7BDADF48523CD60Eu, 0xA157755A47C6AAABu, 0x5E3BB52995C439EEu,
        0x4876A7401837D3E2u, 0x72E3879FD60B4784u, 0xE9283D591CAAB858u, 0x34DD4C2D7514BF76u, 0x9F5978AAD06DF2B9u,
        0x63CFBA6F511CD14Eu, 0xC9B6164150F2FA97u, 0xE30803DEB88ADCBBu, 0xEF8CB57B72594404u, 0xEDCFAEF99FB1E512u,
        0x0F2E0DDFAC864303u, 0x605B28BB690DA8E7u, 0xE11DBB08614C53E8u, 0xF4E2FB2FA9E90784u, 0x9EB7D1769126B86Du,
        0x485E18D20252EF26u, 0xCFF4030E14B978DDu, 0x3615B74019A55149u, 0x5741B1894FC872C4u, 0x538D3B00880B426Bu,
        0xD87E06BBAF376625u, 0x0C633BE0B14375B0u, 0x1D50BFE46E005C6Bu, 0x7A9BAA943D817776u, 0xB846E18C056CE7FFu,
        0xF6DFDA8F86E580D9u, 0xD5C232DF1DAF1E85u};
    ForEachVectorUnit([&](TVectorUnit) {
        TRandomGenerator Filled(2026);
        std::vector<std::uint64_t> Words(3 * TRandomGenerator::Streams);
        Filled.Fill(Words.data(), 3);
        EXPECT_EQ(std::vector<std::uint64_t>(Words.begin() + 2 * TRandomGenerator::Streams, Words.end()), ThirdRound);
    });
}

// Stream 0 of a batch is the sequence Next() draws, and the vector fill, where the processor has it,
// gives the portable fill's words exactly; both leave the generator in the same state.
TEST(TRandomGenerator, FillStepsEveryStreamAsThePortableCodeDoes)
{
    ForEachVectorUnit([&](TVectorUnit) {
        constexpr std::size_t Rounds = 37;
        TRandomGenerator Filled(2026);
        TRandomGenerator Portable(2026);
        TRandomGenerator Single(2026);
        std::vector<std::uint64_t> Words(Rounds * TRandomGenerator::Streams);
        std::vector<std::uint64_t> Expected(Rounds * TRandomGenerator::Streams);
        for (int Repeat = 0; Repeat < 3; ++Repeat) {
            Filled.Fill(Words.data(), Rounds);
            Portable.FillPortable(Expected.data(), Rounds);
            EXPECT_EQ(Words, Expected);
            for (std::size_t Round = 0; Round < Rounds; ++Round) {
                EXPECT_EQ(Expected[Round * TRandomGenerator::Streams], Single.Next());
            }
        }
        // The streams differ from one another.
        for (std::size_t Stream = 1; Stream < TRandomGenerator::Streams; ++Stream) {
            EXPECT_NE(Expected[Stream], Expected[0]);
        }
    });
}

} // namespace
