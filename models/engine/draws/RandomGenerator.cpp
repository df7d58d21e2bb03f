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

// The eight streams side by side, four to a register, each stepped by XoshiroStep as in FillPortable.
__attribute__((target("avx2"))) void FillAvx2(std::uint64_t (&State)[4][TRandomGenerator::Streams],
                                              std::uint64_t* Words, std::size_t Rounds)
{
    TStoredLanes* Rows = reinterpret_cast<TStoredLanes*>(&State[0][0]); // row I, half H at Rows[2 * I + H]
    TFourLanes S0a = Rows[0], S0b = Rows[1], S1a = Rows[2], S1b = Rows[3];
    TFourLanes S2a = Rows[4], S2b = Rows[5], S3a = Rows[6], S3b = Rows[7];
    for (std::size_t R = 0; R < Rounds; ++R) {
        TFourLanes OutA;
        TFourLanes OutB;
        XoshiroStep(OutA, S0a, S1a, S2a, S3a);
        XoshiroStep(OutB, S0b, S1b, S2b, S3b);
        TStoredLanes* Out = reinterpret_cast<TStoredLanes*>(Words + R * TRandomGenerator::Streams);
        Out[0] = OutA;
        Out[1] = OutB;
    }
    Rows[0] = S0a, Rows[1] = S0b, Rows[2] = S1a, Rows[3] = S1b;
    Rows[4] = S2a, Rows[5] = S2b, Rows[6] = S3a, Rows[7] = S3b;
}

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
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        FillAvx2(State, Words, Rounds);
        return;
    }
#endif
    FillPortable(Words, Rounds);
}
