#include "models/RandomSource.h"

#include <chrono>
#include <ctime>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace {

// The eight streams side by side, four to a 256-bit register: the same steps as FillPortable.
template <int K> __attribute__((target("avx2"))) __m256i RotlAvx2(__m256i X)
{
    return _mm256_or_si256(_mm256_slli_epi64(X, K), _mm256_srli_epi64(X, 64 - K));
}

__attribute__((target("avx2"))) __m256i StepAvx2(__m256i& S0, __m256i& S1, __m256i& S2, __m256i& S3)
{
    const __m256i Result = _mm256_add_epi64(RotlAvx2<23>(_mm256_add_epi64(S0, S3)), S0);
    const __m256i Shifted = _mm256_slli_epi64(S1, 17);
    S2 = _mm256_xor_si256(S2, S0);
    S3 = _mm256_xor_si256(S3, S1);
    S1 = _mm256_xor_si256(S1, S2);
    S0 = _mm256_xor_si256(S0, S3);
    S2 = _mm256_xor_si256(S2, Shifted);
    S3 = RotlAvx2<45>(S3);
    return Result;
}

__attribute__((target("avx2"))) void FillAvx2(std::uint64_t (&State)[4][TRandomGenerator::Streams],
                                              std::uint64_t* Words, std::size_t Rounds)
{
    auto* Rows = reinterpret_cast<__m256i*>(&State[0][0]); // row I, half H at Rows[2 * I + H]
    __m256i S0a = _mm256_load_si256(Rows + 0), S0b = _mm256_load_si256(Rows + 1);
    __m256i S1a = _mm256_load_si256(Rows + 2), S1b = _mm256_load_si256(Rows + 3);
    __m256i S2a = _mm256_load_si256(Rows + 4), S2b = _mm256_load_si256(Rows + 5);
    __m256i S3a = _mm256_load_si256(Rows + 6), S3b = _mm256_load_si256(Rows + 7);
    for (std::size_t R = 0; R < Rounds; ++R) {
        auto* Out = reinterpret_cast<__m256i*>(Words + R * TRandomGenerator::Streams);
        _mm256_storeu_si256(Out, StepAvx2(S0a, S1a, S2a, S3a));
        _mm256_storeu_si256(Out + 1, StepAvx2(S0b, S1b, S2b, S3b));
    }
    _mm256_store_si256(Rows + 0, S0a), _mm256_store_si256(Rows + 1, S0b);
    _mm256_store_si256(Rows + 2, S1a), _mm256_store_si256(Rows + 3, S1b);
    _mm256_store_si256(Rows + 4, S2a), _mm256_store_si256(Rows + 5, S2b);
    _mm256_store_si256(Rows + 6, S3a), _mm256_store_si256(Rows + 7, S3b);
}

bool ProcessorHasAvx2()
{
    static const bool Has = __builtin_cpu_supports("avx2");
    return Has;
}

} // namespace

bool TRandomGenerator::HasVectorFill()
{
    return ProcessorHasAvx2();
}

void TRandomGenerator::Fill(std::uint64_t* Words, std::size_t Rounds)
{
    if (ProcessorHasAvx2()) {
        FillAvx2(State, Words, Rounds);
    } else {
        FillPortable(Words, Rounds);
    }
}

#else

bool TRandomGenerator::HasVectorFill()
{
    return false;
}

void TRandomGenerator::Fill(std::uint64_t* Words, std::size_t Rounds)
{
    FillPortable(Words, Rounds);
}

#endif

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
