#include "models/RandomSource.h"

#include <chrono>
#include <ctime>

namespace {

std::uint64_t SplitMix64(std::uint64_t& Counter)
{
    std::uint64_t Z = (Counter += 0x9E3779B97F4A7C15u);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9u;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBu;
    return Z ^ (Z >> 31);
}

std::uint32_t ClockSeed()
{
    timespec Now {};
    if (clock_gettime(CLOCK_MONOTONIC, &Now) == 0) {
        const auto Nanoseconds
            = static_cast<std::uint64_t>(Now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(Now.tv_nsec);
        return static_cast<std::uint32_t>(Nanoseconds);
    }
    const auto Milliseconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(Milliseconds.count());
}

} // namespace

void TRandomGenerator::Seed(std::uint64_t SeedValue)
{
    // splitmix64 never yields four zero words in a row from one counter, so no stream starts in the
    // all-zero state, the one state xoshiro cannot leave.
    std::uint64_t Counter = SeedValue;
    for (std::size_t K = 0; K < Streams; ++K) {
        for (auto& Row : State) {
            Row[K] = SplitMix64(Counter);
        }
    }
}

void TRandomGenerator::FillPortable(std::uint64_t* Words, std::size_t Rounds)
{
    std::uint64_t S0[Streams], S1[Streams], S2[Streams], S3[Streams];
    for (std::size_t K = 0; K < Streams; ++K) {
        S0[K] = State[0][K], S1[K] = State[1][K], S2[K] = State[2][K], S3[K] = State[3][K];
    }
    for (std::size_t R = 0; R < Rounds; ++R) {
        std::uint64_t* Out = Words + R * Streams;
        for (std::size_t K = 0; K < Streams; ++K) {
            Out[K] = Rotl(S0[K] + S3[K], 23) + S0[K];
            const std::uint64_t Shifted = S1[K] << 17;
            S2[K] ^= S0[K];
            S3[K] ^= S1[K];
            S1[K] ^= S2[K];
            S0[K] ^= S3[K];
            S2[K] ^= Shifted;
            S3[K] = Rotl(S3[K], 45);
        }
    }
    for (std::size_t K = 0; K < Streams; ++K) {
        State[0][K] = S0[K], State[1][K] = S1[K], State[2][K] = S2[K], State[3][K] = S3[K];
    }
}

bool TRandomGenerator::HasVectorFill()
{
    return false;
}

void TRandomGenerator::Fill(std::uint64_t* Words, std::size_t Rounds)
{
    FillPortable(Words, Rounds);
}

TRandomGenerator& ProgramRandom()
{
    static TRandomGenerator Generator;
    return Generator;
}

void ReseedRandom()
{
    ProgramRandom().Seed(ClockSeed());
}

std::uint32_t RandomBelow(std::uint32_t N)
{
    return ProgramRandom().Below(N);
}
