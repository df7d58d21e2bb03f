#include "models/engine/forms/ChainInSegments.h"

#include "models/engine/CpuDispatch.h"
#include "models/engine/forms/MinuteLoop.h"

namespace {

// The minutes after First, one after another from Queue.
SCALAR_LOOPS std::uint32_t ChainFrom(std::uint32_t Queue, const std::uint32_t* Steps, std::uint32_t* Queues,
                                     std::size_t First, std::size_t End)
{
    for (std::size_t Minute = First; Minute < End; ++Minute) {
        Queue = AdvanceQueue(Queue, Steps[Minute]);
        Queues[Minute] = Queue;
    }
    return Queue;
}

// Each segment after the first, run from 0, carried on from the true end of the one before until the
// two queues meet. Returns the minutes run again.
std::size_t MendSegments(const std::uint32_t* Steps, std::uint32_t* Queues, std::size_t Segments,
                         std::size_t Length)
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

#define SEGMENTS_TARGET __attribute__((target("avx512f")))

// GCC 12's AVX-512 intrinsics fill the lanes they leave undefined from a self-initialised variable,
// which -Wmaybe-uninitialized reports in every function that inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

constexpr std::size_t Lanes = 16;

// Transposes the 16 x 16 matrix whose rows are Rows, in the four rounds that cost least: the
// elements, then their pairs, are interleaved within each 128-bit quarter, and the quarters are then
// gathered twice. After the second round, row 4 R + M holds, in its quarter Q, column 4 Q + M of rows
// 4 R to 4 R + 3; the last two rounds put the four quarters of each column in one row.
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

TSegmentedChain ChainInSegments(std::uint32_t Queue, const std::uint32_t* Steps, std::uint32_t* Queues,
                                std::size_t Minutes)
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
    return {ChainFrom(Queue, Steps, Queues, Done, Minutes), Mended};
}
