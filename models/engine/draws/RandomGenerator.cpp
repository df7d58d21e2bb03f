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

// The eight streams side by side, four to a register, each stepped by XoshiroStep as the portable fill steps it.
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

// All eight streams in one register, each row of the state one vector, where AVX-512 also makes each
// rotation one instruction instead of three: 0.34 ns a word against AVX2's 0.44 here.
typedef std::uint64_t TEightLanes __attribute__((vector_size(64)));
typedef TEightLanes TStoredEightLanes __attribute__((aligned(8), may_alias));
static_assert(TRandomGenerator::Streams == 8 && alignof(TStoredEightLanes) == 8);

__attribute__((target("avx512f"))) void FillAvx512(std::uint64_t (&State)[4][TRandomGenerator::Streams],
                                                   std::uint64_t* Words, std::size_t Rounds)
{
    TStoredEightLanes* Rows = reinterpret_cast<TStoredEightLanes*>(&State[0][0]); // row I at Rows[I]
    TEightLanes S0 = Rows[0], S1 = Rows[1], S2 = Rows[2], S3 = Rows[3];
    for (std::size_t R = 0; R < Rounds; ++R) {
        TEightLanes Out;
        XoshiroStep(Out, S0, S1, S2, S3);
        *reinterpret_cast<TStoredEightLanes*>(Words + R * TRandomGenerator::Streams) = Out;
    }
    Rows[0] = S0, Rows[1] = S1, Rows[2] = S2, Rows[3] = S3;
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

void TRandomGenerator::FillWith(TFillUnit Unit, std::uint64_t* Words, std::size_t Rounds)
{
    switch (Unit) {
#if defined(BANKQUEUE_AVX2)
        case TFillUnit::Avx512:
            FillAvx512(State, Words, Rounds);
            return;
        case TFillUnit::Avx2:
            FillAvx2(State, Words, Rounds);
            return;
#else
        case TFillUnit::Avx512:
        case TFillUnit::Avx2:
#endif
        case TFillUnit::Portable:
            break;
    }
    for (std::size_t R = 0; R < Rounds; ++R) {
        std::uint64_t* Out = Words + R * Streams;
        for (std::size_t K = 0; K < Streams; ++K) {
            XoshiroStep(Out[K], State[0][K], State[1][K], State[2][K], State[3][K]);
        }
    }
}

bool TRandomGenerator::Runs(TFillUnit Unit)
{
    switch (Unit) {
        case TFillUnit::Avx512:
            return ProcessorHasAvx512();
        case TFillUnit::Avx2:
            return ProcessorHasAvx2();
        case TFillUnit::Portable:
            break;
    }
    return true;
}

void TRandomGenerator::Fill(std::uint64_t* Words, std::size_t Rounds)
{
    static const TFillUnit Widest = Runs(TFillUnit::Avx512) ? TFillUnit::Avx512
        : Runs(TFillUnit::Avx2)                             ? TFillUnit::Avx2
                                                            : TFillUnit::Portable;
    FillWith(Widest, Words, Rounds);
}
