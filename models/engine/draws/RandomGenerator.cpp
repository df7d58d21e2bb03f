#include "models/engine/draws/RandomGenerator.h"

#include "models/engine/CpuDispatch.h"

namespace {

std::uint64_t SplitMix64(std::uint64_t& Counter)
{
    std::uint64_t Z = (Counter += 0x9E3779B97F4A7C15u);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9u;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBu;
    return Z ^ (Z >> 31);
}

#if defined(BANKQUEUE_AVX2)

// Four streams' words: TFourLanes in a register, TStoredLanes in memory, loaded and stored in place
// at any 8-byte alignment. The alignment is lowered on a typedef of its own: written on the vector's
// typedef, clang applies aligned(8) to the element and keeps the vector's 32, and would then assume
// 32-byte aligned buffers. A type deduced from TStoredLanes (a template parameter, auto) loses the
// lowered alignment, so XoshiroStep works on register values only and the pointers are declared with
// their type.
typedef std::uint64_t TFourLanes __attribute__((vector_size(32)));
typedef TFourLanes TStoredLanes __attribute__((aligned(8), may_alias));
static_assert(alignof(TStoredLanes) == 8);

// Eight streams at a time, four to a register, each stepped by XoshiroStep as in FillPortable: two
// registers are as many as AVX2's sixteen hold with the step's temporaries; the next eight streams'
// words go into their own places of the same rounds.
__attribute__((target("avx2"))) void FillAvx2(std::uint64_t (&State)[4][TRandomGenerator::Streams],
                                              std::uint64_t* Words, std::size_t Rounds)
{
    constexpr std::size_t Streams = TRandomGenerator::Streams;
    for (std::size_t First = 0; First < Streams; First += 8) {
        const auto Row = [&](std::size_t I, std::size_t Half) {
            return reinterpret_cast<TStoredLanes*>(&State[I][First + 4 * Half]);
        };
        TFourLanes S0a = *Row(0, 0), S0b = *Row(0, 1), S1a = *Row(1, 0), S1b = *Row(1, 1);
        TFourLanes S2a = *Row(2, 0), S2b = *Row(2, 1), S3a = *Row(3, 0), S3b = *Row(3, 1);
        for (std::size_t R = 0; R < Rounds; ++R) {
            TFourLanes OutA;
            TFourLanes OutB;
            XoshiroStep(OutA, S0a, S1a, S2a, S3a);
            XoshiroStep(OutB, S0b, S1b, S2b, S3b);
            TStoredLanes* Out = reinterpret_cast<TStoredLanes*>(Words + R * Streams + First);
            Out[0] = OutA;
            Out[1] = OutB;
        }
        *Row(0, 0) = S0a, *Row(0, 1) = S0b, *Row(1, 0) = S1a, *Row(1, 1) = S1b;
        *Row(2, 0) = S2a, *Row(2, 1) = S2b, *Row(3, 0) = S3a, *Row(3, 1) = S3b;
    }
}

#if defined(BANKQUEUE_AVX512)

// Eight streams' words, as TFourLanes for AVX-512.
typedef std::uint64_t TEightLanes __attribute__((vector_size(64)));
typedef TEightLanes TStoredEight __attribute__((aligned(8), may_alias));

// All 32 streams at once, eight to a register: four registers stepped side by side, so that each
// step's wait on the last one is filled by the others'. The rotations become single instructions.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) void
FillAvx512(std::uint64_t (&State)[4][TRandomGenerator::Streams], std::uint64_t* Words, std::size_t Rounds)
{
    constexpr std::size_t Streams = TRandomGenerator::Streams;
    constexpr std::size_t Registers = Streams / 8;
    static_assert(Registers == 4);
    const auto Row
        = [&](std::size_t I, std::size_t Part) { return reinterpret_cast<TStoredEight*>(&State[I][8 * Part]); };
    TEightLanes S0[Registers], S1[Registers], S2[Registers], S3[Registers];
    for (std::size_t Part = 0; Part < Registers; ++Part) {
        S0[Part] = *Row(0, Part), S1[Part] = *Row(1, Part), S2[Part] = *Row(2, Part), S3[Part] = *Row(3, Part);
    }
    for (std::size_t R = 0; R < Rounds; ++R) {
        TStoredEight* Out = reinterpret_cast<TStoredEight*>(Words + R * Streams);
        for (std::size_t Part = 0; Part < Registers; ++Part) {
            TEightLanes Word;
            XoshiroStep(Word, S0[Part], S1[Part], S2[Part], S3[Part]);
            Out[Part] = Word;
        }
    }
    for (std::size_t Part = 0; Part < Registers; ++Part) {
        *Row(0, Part) = S0[Part], *Row(1, Part) = S1[Part], *Row(2, Part) = S2[Part], *Row(3, Part) = S3[Part];
    }
}

#endif

#endif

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
    for (std::size_t R = 0; R < Rounds; ++R) {
        std::uint64_t* Out = Words + R * Streams;
        for (std::size_t K = 0; K < Streams; ++K) {
            XoshiroStep(Out[K], State[0][K], State[1][K], State[2][K], State[3][K]);
        }
    }
}

bool TRandomGenerator::HasVectorFill()
{
    return ProcessorHasAvx2();
}

void TRandomGenerator::Fill(std::uint64_t* Words, std::size_t Rounds)
{
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        FillAvx512(State, Words, Rounds);
        return;
    }
#endif
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        FillAvx2(State, Words, Rounds);
        return;
    }
#endif
    FillPortable(Words, Rounds);
}
