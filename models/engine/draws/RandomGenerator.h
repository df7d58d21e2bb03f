// The program's pseudo-random generator: xoshiro256++ (Blackman and Vigna) in 32 interleaved streams.
// Single draws take the first stream; the queue model fills whole batches of words from all 32 at
// once, which lets a vector unit step them together. A stream's step waits on its previous step, so a
// vector unit is kept busy only by several streams' registers at once: with AVX-512 the 32 streams are
// four registers of eight, stepped side by side; with AVX2 two registers of four at a time. Each
// stream's 256-bit state comes from splitmix64 outputs of the seed, the seeding the generator's authors
// recommend.
#pragma once

#include "models/engine/draws/UniformBelow.h"

#include <cstddef>
#include <cstdint>

// One xoshiro256++ step of the state words S0 to S3, returning the output word. The one copy of the
// step: TLane is a 64-bit word for a single stream, or a vector of four streams' words (GCC's vector
// extensions give it the same operators), always inlined so that the vector form is compiled for the
// vector unit of the function that uses it.
template <class TLane>
__attribute__((always_inline)) inline void XoshiroStep(TLane& Out, TLane& S0, TLane& S1, TLane& S2, TLane& S3)
{
    // The rotations written out, since a helper returning a vector by value would change the ABI.
    const TLane Sum = S0 + S3;
    Out = ((Sum << 23) | (Sum >> 41)) + S0;
    const TLane Shifted = S1 << 17;
    S2 ^= S0;
    S3 ^= S1;
    S1 ^= S2;
    S0 ^= S3;
    S2 ^= Shifted;
    S3 = (S3 << 45) | (S3 >> 19);
}

class TRandomGenerator
{
public:
    static constexpr std::size_t Streams = 32;

    TRandomGenerator() { Seed(0); }
    explicit TRandomGenerator(std::uint64_t SeedValue) { Seed(SeedValue); }

    void Seed(std::uint64_t SeedValue);

    // The next word of the first stream.
    std::uint64_t Next()
    {
        std::uint64_t Result;
        XoshiroStep(Result, State[0][0], State[1][0], State[2][0], State[3][0]);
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

    // True when Fill uses a vector version on this processor.
    static bool HasVectorFill();

private:
    // State[I][K] is word I of stream K, so that one row loads as a vector of all streams.
    alignas(64) std::uint64_t State[4][Streams];
};
