#include "models/engine/forms/ChainInSegments.h"

#include "models/engine/CpuDispatch.h"
#include "models/engine/draws/WidePairsAhead.h"
#include "models/engine/forms/MinuteLoop.h"

namespace {

// Each segment after the first, run from 0, carried on from the true end of the one before until the
// two queues meet. Returns the minutes run again.
std::size_t MendSegments(const std::uint32_t* Steps, std::uint32_t* Queues, std::size_t Segments, std::size_t Length)
{
    std::size_t Mended = 0;
    for (std::size_t Segment = 1; Segment < Segments; ++Segment) {
        const std::size_t First = Segment * Length;
        const std::size_t End = First + Length;
        std::uint32_t Queue = Queues[First - 1];
        if (Queue == 0) {
            continue; // the start the segment was run from
        }
        // The true queue may fall to 0 on the way where the one from 0 wraps past 2^31 - 1, or the
        // other way round, so only equal queues end the mending.
        std::size_t Minute = First;
        for (; Minute < End; ++Minute) {
            Queue = AdvanceQueue(Queue, Steps[Minute]);
            if (Queue == Queues[Minute]) {
                break;
            }
            Queues[Minute] = Queue;
        }
        Mended += Minute - First;
    }
    return Mended;
}

#if defined(BANKQUEUE_AVX512)

#define SEGMENTS_TARGET WIDE_PAIRS_TARGET

// GCC 12's AVX-512 intrinsics fill the lanes they leave undefined from a self-initialised variable,
// which -Wmaybe-uninitialized reports in every function that inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

constexpr std::size_t Lanes = 16;

// Transposes the 16 x 16 matrix whose rows are Rows in four rounds, which cost half what rounds of
// two-source permutations did: the elements, then their pairs, are interleaved within each 128-bit
// quarter, and the quarters are then gathered twice. After the second round, row 4 R + M holds, in its quarter Q,
// column 4 Q + M of rows 4 R to 4 R + 3; the last two rounds put the four quarters of each column in one row.
SEGMENTS_TARGET inline void Transpose(__m512i (&Rows)[Lanes])
{
    __m512i Pairs[Lanes];
    for (std::size_t Row = 0; Row < Lanes; Row += 2) {
        Pairs[Row] = _mm512_unpacklo_epi32(Rows[Row], Rows[Row + 1]);
        Pairs[Row + 1] = _mm512_unpackhi_epi32(Rows[Row], Rows[Row + 1]);
    }
    for (std::size_t Row = 0; Row < Lanes; Row += 4) {
        Rows[Row] = _mm512_unpacklo_epi64(Pairs[Row], Pairs[Row + 2]);
        Rows[Row + 1] = _mm512_unpackhi_epi64(Pairs[Row], Pairs[Row + 2]);
        Rows[Row + 2] = _mm512_unpacklo_epi64(Pairs[Row + 1], Pairs[Row + 3]);
        Rows[Row + 3] = _mm512_unpackhi_epi64(Pairs[Row + 1], Pairs[Row + 3]);
    }
    // Quarters 0 and 2 of both sources (0x88), or 1 and 3 (0xdd).
    for (std::size_t Half = 0; Half < Lanes; Half += 8) {
        for (std::size_t Column = 0; Column < 4; ++Column) {
            const __m512i Upper = Rows[Half + Column];
            const __m512i Lower = Rows[Half + 4 + Column];
            Pairs[Half + Column] = _mm512_shuffle_i32x4(Upper, Lower, 0x88);
            Pairs[Half + 4 + Column] = _mm512_shuffle_i32x4(Upper, Lower, 0xdd);
        }
    }
    for (std::size_t Column = 0; Column < 8; ++Column) {
        Rows[Column] = _mm512_shuffle_i32x4(Pairs[Column], Pairs[8 + Column], 0x88);
        Rows[8 + Column] = _mm512_shuffle_i32x4(Pairs[Column], Pairs[8 + Column], 0xdd);
    }
}

// The sixteen segments of Length minutes (a multiple of 16) side by side: lane K runs the minutes
// from K Length, sixteen at a time, taken in by a transposition and put back by another. The sum
// wraps and a negative one becomes 0, as AdvanceQueue.
SEGMENTS_TARGET void ChainSideBySide(std::uint32_t Queue, const std::uint32_t* Steps, std::uint32_t* Queues,
                                     std::size_t Length)
{
    __m512i Lane = _mm512_mask_set1_epi32(_mm512_setzero_si512(), 1, static_cast<int>(Queue));
    const __m512i Zero = _mm512_setzero_si512();
    for (std::size_t First = 0; First < Length; First += Lanes) {
        __m512i Rows[Lanes];
        for (std::size_t Segment = 0; Segment < Lanes; ++Segment) {
            Rows[Segment] = _mm512_loadu_si512(Steps + Segment * Length + First);
        }
        Transpose(Rows);
        for (auto& Minute : Rows) {
            Lane = _mm512_max_epi32(_mm512_add_epi32(Lane, Minute), Zero);
            Minute = Lane;
        }
        Transpose(Rows);
        for (std::size_t Segment = 0; Segment < Lanes; ++Segment) {
            _mm512_storeu_si512(Queues + Segment * Length + First, Rows[Segment]);
        }
    }
}

// The chain where the queue seldom empties or wraps, sixteen minutes at a time: the queue after each
// minute is the queue before the sixteen plus the sum of their steps up to that minute, as long as
// every such sum, in 32 bits, has its sign bit clear. Why: with a queue Q from 0 to 2^31 - 1 before
// a minute and its step S read as signed, Q + S lies in [-2^31, 2^32 - 1), and there the one value
// with a 32-bit residue R below 2^31 is R itself (R - 2^32 is below -2^31, R + 2^32 above the
// range); so when the wrapped sum is below 2^31, Q + S is that sum, the minute neither clamped nor
// wrapped, and its queue is the sum; and so on from minute to minute.
// The first minute whose sum has the bit set is stepped alone (AdvanceQueue), and the sums start
// again after it. Only the broadcast of the last queue waits on the sixteen minutes before. Returns
// the minutes stepped alone; Queue becomes the last queue.
SEGMENTS_TARGET std::size_t ChainBySumsWide(std::uint32_t& Queue, const std::uint32_t* Steps, std::uint32_t* Queues,
                                            std::size_t Minutes, std::size_t& Done, TWidePairsAhead* Ahead)
{
    TWidePairsAhead Drawing {};
    DrawKernels::TWidePairLanes DrawingLanes {};
    if (Ahead != nullptr) {
        Drawing = *Ahead;
        DrawingLanes = DrawKernels::WidePairLanes(Drawing.ArrivalValues, Drawing.ServiceValues, Drawing.Reject);
    }
    const __m512i Zero = _mm512_setzero_si512();
    const __m512i Last = _mm512_set1_epi32(Lanes - 1);
    __m512i Carry = _mm512_set1_epi32(static_cast<int>(Queue));
    std::size_t Alone = 0;
    std::size_t Minute = 0;
    while (Minute + Lanes <= Minutes) {
        // Lane I: the sum of steps 0 to I, each lane shifted up by 1, 2, 4 and 8 and added.
        __m512i Sums = _mm512_loadu_si512(Steps + Minute);
        Sums = _mm512_add_epi32(Sums, _mm512_alignr_epi32(Sums, Zero, Lanes - 1));
        Sums = _mm512_add_epi32(Sums, _mm512_alignr_epi32(Sums, Zero, Lanes - 2));
        Sums = _mm512_add_epi32(Sums, _mm512_alignr_epi32(Sums, Zero, Lanes - 4));
        Sums = _mm512_add_epi32(Sums, _mm512_alignr_epi32(Sums, Zero, Lanes - 8));
        const __m512i Queues16 = _mm512_add_epi32(Carry, Sums);
        const __mmask16 Outside = _mm512_cmplt_epi32_mask(Queues16, Zero);
        if (Outside == 0) [[likely]] {
            _mm512_storeu_si512(Queues + Minute, Queues16);
            Carry = _mm512_permutexvar_epi32(Last, Queues16);
            Minute += Lanes;
            if (Ahead != nullptr) {
                DrawAheadStep(Drawing, DrawingLanes);
                DrawAheadStep(Drawing, DrawingLanes);
            }
            continue;
        }
        const unsigned Exact = static_cast<unsigned>(__builtin_ctz(Outside));
        _mm512_mask_storeu_epi32(Queues + Minute, static_cast<__mmask16>((1u << Exact) - 1), Queues16);
        const std::uint32_t Before
            = Exact == 0 ? static_cast<std::uint32_t>(_mm512_cvtsi512_si32(Carry)) : Queues[Minute + Exact - 1];
        const std::uint32_t After = AdvanceQueue(Before, Steps[Minute + Exact]);
        Queues[Minute + Exact] = After;
        Carry = _mm512_set1_epi32(static_cast<int>(After));
        Minute += Exact + 1;
        ++Alone;
    }
    Queue = static_cast<std::uint32_t>(_mm512_cvtsi512_si32(Carry));
    Done = Minute;
    if (Ahead != nullptr) {
        *Ahead = Drawing;
    }
    return Alone;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif

} // namespace

bool ChainsInSegments()
{
#if defined(BANKQUEUE_AVX512)
    return ProcessorHasAvx512();
#else
    return false;
#endif
}

TChainRun ChainInSegments(std::uint32_t Queue, const std::uint32_t* Steps, std::uint32_t* Queues, std::size_t Minutes)
{
    std::size_t Mended = 0;
    std::size_t Done = 0;
#if defined(BANKQUEUE_AVX512)
    if (ChainsInSegments()) {
        const std::size_t Length = Minutes / (Lanes * Lanes) * Lanes;
        if (Length > 0) {
            ChainSideBySide(Queue, Steps, Queues, Length);
            Mended = MendSegments(Steps, Queues, Lanes, Length);
            Done = Lanes * Length;
            Queue = Queues[Done - 1];
        }
    }
#endif
    return {ChainSteps(Queue, Steps, Queues, Done, Minutes), Mended};
}

TChainRun ChainBySums(std::uint32_t Queue, const std::uint32_t* Steps, std::uint32_t* Queues, std::size_t Minutes,
                      TWidePairsAhead* Ahead)
{
    std::size_t Alone = 0;
    std::size_t Done = 0;
#if defined(BANKQUEUE_AVX512)
    if (ChainsInSegments()) {
        Alone = ChainBySumsWide(Queue, Steps, Queues, Minutes, Done, Ahead);
    }
#endif
    return {ChainSteps(Queue, Steps, Queues, Done, Minutes), Alone};
}
