// How the program's own run draws its minutes from a TRandomGenerator: batches of the generator's
// words turned into draws by the kernels of DrawKernels.h, and the values a batch leaves over kept for
// the next block, so that the minutes take the words in order.
#pragma once

#include "models/engine/RunPlan.h"
#include "models/engine/draws/DrawKernels.h"
#include "models/engine/draws/RandomGenerator.h"
#include "models/engine/draws/WidePairsAhead.h"

#include <cstddef>
#include <cstdint>

class TGeneratorDrawer
{
public:
    explicit TGeneratorDrawer(TRandomGenerator& Generator)
        : FGenerator(Generator)
    {
    }

    // The indices of MinuteCount minutes (Indexing.IndicesFor), each uniform below Indexing.IndexValues.
    void DrawPairIndices(const TDrawRanges& Ranges, const TPairIndexing& Indexing, std::uint32_t* PairIndices,
                         std::size_t MinuteCount);
    void DrawMinutes(const TDrawRanges& Ranges, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                     std::size_t Count);

    // A range of one value takes no words (RunQueueModel.h).
    static constexpr bool SkipsOneValueDraws = true;

#if defined(BANKQUEUE_AVX512)
    // The next Count minutes drawn beside the computed form's chain (WidePairsAhead.h), where each
    // minute's pair comes from a whole word and the processor has AVX-512: BeginAhead hands over what
    // the chain's steps need, and FinishAhead draws what they left and looks for a zero service time,
    // as DrawMinutes does. Arrivals and ServiceIndices need room for Count values.
    bool DrawsAhead(const TDrawRanges& Ranges) const;
    TWidePairsAhead BeginAhead(const TDrawRanges& Ranges, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                               std::size_t Count);
    void FinishAhead(const TDrawRanges& Ranges, TWidePairsAhead& Ahead);
#endif

    // Every batch of draws takes the words of BufferRounds rounds of the generator, in order. They come
    // from a reservoir filled ReservoirRounds rounds at a time: a fill reloads and stores the streams'
    // states, which a long fill pays once for many rounds (with AVX-512 a word costs about six times
    // less in a fill of 64 rounds than in one of a round). The words are the same either way. A batch
    // of 4 rounds (128 words) drew 12-15 % faster than one of a round, and 8 rounds no faster than 4.
    static constexpr std::size_t BufferRounds = 4;
    static constexpr std::size_t BufferWords = BufferRounds * TRandomGenerator::Streams;
    static constexpr std::size_t ReservoirRounds = 64;

private:
    static constexpr std::size_t BatchGroups = BufferWords / DrawKernels::GroupWords;

    // A stream of draws below one bound, with the values left over from its last batch of words.
    struct TStream
    {
        // The kernels' room for one batch; a block with at least this many values still to draw has
        // room for a batch written straight into it.
        std::uint32_t Values[DrawKernels::OutputRoom(BufferWords)];
        std::size_t Used = 0;
        std::size_t Count = 0;
    };
    void FillBelow(TStream& Stream, std::uint32_t Bound, std::uint32_t* Out, std::size_t Count);
    // Likewise the pairs of DrawsPairsAtOnce or DrawsWidePairs, with the arrivals in FArrivalStream and
    // the service draws in FServiceStream, kept in step. Kernel turns batches of words into pairs, at
    // most PairsPerWord a word: DrawKernels::PairsBelow (two, from the halves) or
    // DrawKernels::WidePairsBelow (one), whose room for a batch OutputRoom(BufferWords) covers.
    using TPairKernel = std::size_t (*)(const std::uint64_t* Words, std::size_t WordCount, const TDrawRanges& Ranges,
                                        std::uint32_t* Arrivals, std::uint32_t* ServiceIndices);
    void FillPairs(const TDrawRanges& Ranges, TPairKernel Kernel, std::size_t PairsPerWord, std::uint32_t* Arrivals,
                   std::uint32_t* ServiceIndices, std::size_t Count);
    // How many whole batches a kernel writing at most ValuesPerWord values a word has room for in Count
    // values, Count at least OutputRoom(BufferWords): the kernels store up to 8 values past what they
    // write (OutputRoom, WidePairRoom).
    static std::size_t BatchesWithRoom(std::size_t Count, std::size_t ValuesPerWord)
    {
        return (Count - 8) / (ValuesPerWord * BufferWords);
    }

    // Fails as step c does where one of Count service draws gives a service time of 0.
    static void FailOnAZeroServiceDraw(const TDrawRanges& Ranges, const std::uint32_t* ServiceIndices,
                                       std::size_t Count);

    // The words of the next Batches batches, BufferWords each, or of as many as the reservoir holds
    // (at least one), to which Batches is then lowered. A kernel called once for several batches gives
    // what it gives called for each in turn, and saves the setting up of every call: 0.05 ns a word
    // with 128-word calls on the wide pairs.
    const std::uint64_t* NextWords(std::size_t& Batches)
    {
        if (FReservoirUsed == ReservoirWords) {
            FGenerator.Fill(FReservoir, ReservoirRounds);
            FReservoirUsed = 0;
        }
        const std::size_t Left = (ReservoirWords - FReservoirUsed) / BufferWords;
        Batches = Batches < Left ? Batches : Left;
        const std::uint64_t* Words = FReservoir + FReservoirUsed;
        FReservoirUsed += Batches * BufferWords;
        return Words;
    }
    const std::uint64_t* NextWords()
    {
        std::size_t One = 1;
        return NextWords(One);
    }

    static constexpr std::size_t ReservoirWords = ReservoirRounds * TRandomGenerator::Streams;

    TRandomGenerator& FGenerator;
    std::uint64_t FReservoir[ReservoirWords];
    std::size_t FReservoirUsed = ReservoirWords; // empty
    DrawKernels::TDigitPlan FPlan {0, 0, 0};
    std::uint32_t FPending[BatchGroups * DrawKernels::MaxGroupDigits] = {};
    std::size_t FPendingUsed = 0;
    std::size_t FPendingCount = 0;
    TStream FArrivalStream;
    TStream FServiceStream;
};
