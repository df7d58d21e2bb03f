// The program's pseudo-random source: one generator, reseeded from a clock at the start of every run,
// drawing exactly uniform integers below a 32-bit bound.
//
// The generator is xoshiro256++ (Blackman and Vigna) in eight interleaved streams. RandomBelow and
// every single draw take the first stream; the queue model fills whole batches of words from all
// eight at once, which lets a vector unit step them together. Each stream's 256-bit state comes from
// splitmix64 outputs of the seed, the seeding the generator's authors recommend.
#pragma once

#include "models/WideMultiply.h"

#include <cstddef>
#include <cstdint>

// T = 2^L mod N for L-bit words and N >= 1, as (2^L - N) mod N: multiply-and-reject turns away
// exactly the words whose low product word is below T (see UniformBelow). The one threshold of every
// draw the program makes: UniformBelow here, and the queue model's batched draws (TGeneratorDrawer),
// which use it for their values and their digit plans.
template <class TWord> constexpr TWord RejectThreshold(TWord N)
{
    return static_cast<TWord>(static_cast<TWord>(0 - N) % N);
}

// Lemire's multiply-and-reject: a value from 0 to N - 1, exactly uniform when Next() yields uniform
// words of type TWord; 0 when N is 0. Written for any unsigned word so that a test can check it
// exhaustively on 8-bit words.
//
// Why it is exact: with L bits per word, the candidate is the high word H = floor(X * N / 2^L) of the
// product, and the low word is X * N - H * 2^L. The words X with high word H are those whose product,
// a multiple of N, lies in [H * 2^L, (H + 1) * 2^L). Rejecting a low word below T = 2^L mod N keeps
// the products in [H * 2^L + T, (H + 1) * 2^L), an interval of length 2^L - T = N * floor(2^L / N),
// which holds exactly floor(2^L / N) multiples of N whatever H is. So every value keeps the same
// number of words. T < N, so a low word of at least N is accepted without computing T.
template <class TWord, class TNext> TWord UniformBelow(TWord N, TNext&& Next)
{
    if (N == 0) {
        return 0;
    }
    TWord Low;
    TWord High = MulWide(static_cast<TWord>(Next()), N, Low);
    if (Low < N) {
        const TWord Threshold = RejectThreshold(N);
        while (Low < Threshold) {
            High = MulWide(static_cast<TWord>(Next()), N, Low);
        }
    }
    return High;
}

class TRandomGenerator
{
public:
    static constexpr std::size_t Streams = 8;

    TRandomGenerator() { Seed(0); }
    explicit TRandomGenerator(std::uint64_t SeedValue) { Seed(SeedValue); }

    void Seed(std::uint64_t SeedValue);

    // The next word of the first stream.
    std::uint64_t Next()
    {
        const std::uint64_t Result = Rotl(State[0][0] + State[3][0], 23) + State[0][0];
        const std::uint64_t Shifted = State[1][0] << 17;
        State[2][0] ^= State[0][0];
        State[3][0] ^= State[1][0];
        State[1][0] ^= State[2][0];
        State[0][0] ^= State[3][0];
        State[2][0] ^= Shifted;
        State[3][0] = Rotl(State[3][0], 45);
        return Result;
    }

    // Exactly uniform over 0 to N - 1, N read as unsigned; 0 when N is 0. Uses 64-bit words, so a
    // rejection (probability below N / 2^64) practically never costs a second word.
    std::uint32_t Below(std::uint32_t N)
    {
        return static_cast<std::uint32_t>(UniformBelow<std::uint64_t>(N, [this] { return Next(); }));
    }

    // Fills Words[0 .. Rounds * Streams) with Rounds steps of every stream: Words[R * Streams + K] is
    // stream K's word of step R. Picks the vector version when the processor has one.
    void Fill(std::uint64_t* Words, std::size_t Rounds);

    // The portable version of Fill, for the test that holds the vector version to it.
    void FillPortable(std::uint64_t* Words, std::size_t Rounds);

    // True when Fill uses the AVX2 version on this processor.
    static bool HasVectorFill();

private:
    static std::uint64_t Rotl(std::uint64_t X, int K) { return (X << K) | (X >> (64 - K)); }

    // State[I][K] is word I of stream K, so that one row loads as a vector of all streams.
    alignas(64) std::uint64_t State[4][Streams];
};

// The program's one generator, which ReseedRandom seeds and RandomBelow and the queue model draw from.
TRandomGenerator& ProgramRandom();

// Seeds the program's generator from the low 32 bits of a high-resolution clock: the monotonic clock
// in nanoseconds, or the millisecond wall clock where that is not available.
void ReseedRandom();

// A uniformly distributed value from 0 to N - 1, N read as unsigned; 0 when N is 0.
std::uint32_t RandomBelow(std::uint32_t N);
