/*
 * Fills a block from what the last batch left over, then with whole batches written straight into
 * it, then with one batch drawn into a buffer whose surplus waits for the next call. The paths
 * share one reservoir and take whole batches from it, so between calls FReservoirUsed stays a
 * multiple of BufferWords. BeginAhead only reads that position and FinishAhead moves it on, so no
 * other draw may come between the two. Leftover stream values carry no record of their bound: a
 * drawer has to keep to the same ranges while any remain.
 */
#include "models/engine/draws/GeneratorDrawer.h"

#include "models/engine/CpuDispatch.h"
#include "models/engine/draws/ValueScan.h"
#include "models/engine/draws/WidePairKernels.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// One uniform index stands for the arrival and service draws together, so IndexValues alone bounds
// the values and Ranges goes unread. A single possible index costs no words.
void TGeneratorDrawer::DrawPairIndices(const TDrawRanges&, const TPairIndexing& Indexing, std::uint32_t* PairIndices,
                                       std::size_t MinuteCount)
{
    std::size_t Count = Indexing.IndicesFor(MinuteCount);
    if (Indexing.IndexValues == 1) {
        std::fill(PairIndices, PairIndices + Count, 0u);
        return;
    }
    // Pending digits are uniform below the old base only, so a new base drops them. FPlan starts
    // with base 0, so the first plan is made here too.
    if (FPlan.Base != Indexing.IndexValues) {
        FPlan = DrawKernels::PlanDigits(Indexing.IndexValues);
        FPendingCount = FPendingUsed = 0;
    }
    // The most digits one batch can give: two halves a word, FPlan.Digits a half. For 128 words
    // and 3 digits that is 768; rejections lower it, which is why the loop advances by the count
    // the kernel returns.
    const std::size_t BatchSize = BatchGroups * 2 * DrawKernels::GroupWords * FPlan.Digits;
    while (Count > 0) {
        if (FPendingUsed < FPendingCount) {
            const std::size_t Taken = std::min(Count, FPendingCount - FPendingUsed);
            std::memcpy(PairIndices, FPending + FPendingUsed, Taken * sizeof(std::uint32_t));
            FPendingUsed += Taken;
            PairIndices += Taken;
            Count -= Taken;
            continue;
        }
        if (Count >= BatchSize) {
            std::size_t Batches = Count / BatchSize;
            // With 2000 indices wanted and 768 a batch, Batches goes in as 2 and comes back as 1
            // if the reservoir has one batch left. The kernel call has to use the lowered value.
            const std::uint64_t* Words = NextWords(Batches);
            const std::size_t Written = DrawKernels::BatchDigits(Words, Batches * BatchGroups, FPlan, PairIndices);
            PairIndices += Written;
            Count -= Written;
        } else {
            FPendingCount = DrawKernels::BatchDigits(NextWords(), BatchGroups, FPlan, FPending);
            FPendingUsed = 0;
        }
    }
}

void TGeneratorDrawer::FillBelow(TStream& Stream, std::uint32_t Bound, std::uint32_t* Out, std::size_t Count)
{
    if (Bound <= 1) {
        std::fill(Out, Out + Count, 0u); // a bound of 0 or 1 has the single value 0
        return;
    }
    // The threshold depends on Bound alone, so one computation serves every batch of the call.
    const std::uint32_t Reject = DrawKernels::StreamReject(Bound);
    while (Count > 0) {
        if (Stream.Used == Stream.Count) {
            if (Count >= std::size(Stream.Values)) {
                // Room for whole batches: straight into Out.
                std::size_t Batches = BatchesWithRoom(Count, 2);
                const std::uint64_t* Words = NextWords(Batches);
                const std::size_t Written = DrawKernels::ValuesBelow(Words, Batches * BufferWords, Bound, Reject, Out);
                Out += Written;
                Count -= Written;
                continue;
            }
            // Stream.Count is what survived rejection; were it 0, Used would equal it again and
            // the loop would draw another batch.
            Stream.Count = DrawKernels::ValuesBelow(NextWords(), BufferWords, Bound, Reject, Stream.Values);
            Stream.Used = 0;
        }
        const std::size_t Taken = std::min(Count, Stream.Count - Stream.Used);
        std::memcpy(Out, Stream.Values + Stream.Used, Taken * sizeof(std::uint32_t));
        Stream.Used += Taken;
        Out += Taken;
        Count -= Taken;
    }
}

void TGeneratorDrawer::FillPairs(const TDrawRanges& Ranges, TPairKernel Kernel, std::size_t PairsPerWord,
                                 std::uint32_t* Arrivals, std::uint32_t* ServiceIndices, std::size_t Count)
{
    // FServiceStream lends only its Values here. Both arrays must be copied from the same offset,
    // or an arrival would be matched with another minute's service draw.
    TStream& Pending = FArrivalStream; // its Used and Count stand for both streams
    while (Count > 0) {
        if (Pending.Used == Pending.Count) {
            if (Count >= std::size(Pending.Values)) {
                // Room for whole batches: straight into the block.
                std::size_t Batches = BatchesWithRoom(Count, PairsPerWord);
                const std::uint64_t* Words = NextWords(Batches);
                const std::size_t Written = Kernel(Words, Batches * BufferWords, Ranges, Arrivals, ServiceIndices);
                Arrivals += Written;
                ServiceIndices += Written;
                Count -= Written;
                continue;
            }
            Pending.Count = Kernel(NextWords(), BufferWords, Ranges, Pending.Values, FServiceStream.Values);
            Pending.Used = 0;
        }
        const std::size_t Taken = std::min(Count, Pending.Count - Pending.Used);
        std::memcpy(Arrivals, Pending.Values + Pending.Used, Taken * sizeof(std::uint32_t));
        std::memcpy(ServiceIndices, FServiceStream.Values + Pending.Used, Taken * sizeof(std::uint32_t));
        Pending.Used += Taken;
        Arrivals += Taken;
        ServiceIndices += Taken;
        Count -= Taken;
    }
}

#if defined(BANKQUEUE_AVX512)

bool TGeneratorDrawer::DrawsAhead(const TDrawRanges& Ranges) const
{
    // The two range tests mirror the order of DrawMinutes, so ranges that suit both kernels go to
    // PairsBelow on either path.
    return ProcessorHasAvx512() && !DrawKernels::DrawsPairsAtOnce(Ranges) && DrawKernels::DrawsWidePairs(Ranges);
}

TWidePairsAhead TGeneratorDrawer::BeginAhead(const TDrawRanges& Ranges, std::uint32_t* Arrivals,
                                             std::uint32_t* ServiceIndices, std::size_t Count)
{
    // The pairs the last batch left come first.
    TStream& Pending = FArrivalStream;
    const std::size_t Taken = std::min(Count, Pending.Count - Pending.Used);
    std::memcpy(Arrivals, Pending.Values + Pending.Used, Taken * sizeof(std::uint32_t));
    std::memcpy(ServiceIndices, FServiceStream.Values + Pending.Used, Taken * sizeof(std::uint32_t));
    Pending.Used += Taken;
    std::size_t Written = Taken;
    // The steps take the reservoir's words, as the chain cannot stop to fill it. Where few are left, and
    // the block has room for all they give (so no pair is left over from before), they are drawn here
    // first and the reservoir filled again.
    const std::size_t Left = ReservoirWords - FReservoirUsed;
    // A word gives at most one pair, and 8 places are spare for the kernel's stores. With 512
    // words left and nothing written yet, Count must be at least 520. The old words have to be
    // drawn before Fill overwrites them.
    if (Left <= ReservoirWords / 2 && Written + Left + 8 <= Count) {
        Written += DrawKernels::WidePairsBelow(FReservoir + FReservoirUsed, Left, Ranges, Arrivals + Written,
                                               ServiceIndices + Written);
        FGenerator.Fill(FReservoir, ReservoirRounds);
        FReservoirUsed = 0;
    }
    const std::uint64_t Reject = DrawKernels::WidePairReject(Ranges);
    return {FReservoir + FReservoirUsed,
            FReservoir + ReservoirWords,
            Arrivals,
            ServiceIndices,
            Written,
            Count,
            static_cast<std::uint32_t>(Ranges.ArrivalValues),
            static_cast<std::uint32_t>(Ranges.ServiceValues),
            Reject,
            DrawKernels::WidePairsRejectRarely(Reject)};
}

void TGeneratorDrawer::FinishAhead(const TDrawRanges& Ranges, TWidePairsAhead& Ahead)
{
    // The steps took words a register at a time; the rest of the batch they began gives the next pairs
    // to come, so that the batches stay whole.
    const auto Used = static_cast<std::size_t>(Ahead.Words - FReservoir);
    // Rounds up to a whole batch: 300 words used give 384, so 84 words become leftovers; 256 used
    // stay 256 and leave none.
    const std::size_t BatchEnd = (Used + BufferWords - 1) / BufferWords * BufferWords;
    if (Used < BatchEnd) {
        FArrivalStream.Count = DrawKernels::WidePairsBelow(FReservoir + Used, BatchEnd - Used, Ranges,
                                                           FArrivalStream.Values, FServiceStream.Values);
        FArrivalStream.Used = 0;
    }
    // Must be set before FillPairs, which may call NextWords and would otherwise hand out words
    // the steps already used. FillPairs takes the leftovers stored above first, then fresh
    // batches.
    FReservoirUsed = BatchEnd;
    FillPairs(Ranges, &DrawKernels::WidePairsBelow, 1, Ahead.Arrivals + Ahead.Written,
              Ahead.ServiceIndices + Ahead.Written, Ahead.Wanted - Ahead.Written);
    // Looks through all the minutes wanted, including those written by BeginAhead and by the
    // steps.
    FailOnAZeroServiceDraw(Ranges, Ahead.ServiceIndices, Ahead.Wanted);
}

#endif

void TGeneratorDrawer::DrawMinutes(const TDrawRanges& Ranges, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                                   std::size_t Count)
{
    if (DrawKernels::DrawsPairsAtOnce(Ranges)) {
        FillPairs(Ranges, &DrawKernels::PairsBelow, 2, Arrivals, ServiceIndices, Count);
    } else if (DrawKernels::DrawsWidePairs(Ranges)) {
        FillPairs(Ranges, &DrawKernels::WidePairsBelow, 1, Arrivals, ServiceIndices, Count);
    } else {
        // Here each column has its own leftovers and counters, as rejection can leave the two
        // streams with different numbers of values.
        FillBelow(FArrivalStream, Ranges.ArrivalBound, Arrivals, Count);
        FillBelow(FServiceStream, Ranges.ServiceBound, ServiceIndices, Count);
    }
    FailOnAZeroServiceDraw(Ranges, ServiceIndices, Count);
}

// Runs once a block is complete, so the words of minutes after the failing one are already spent.
void TGeneratorDrawer::FailOnAZeroServiceDraw(const TDrawRanges& Ranges, const std::uint32_t* ServiceIndices,
                                              std::size_t Count)
{
    // No draw is NoIndex, so there is nothing to look for when no service draw gives 0.
    if (Ranges.ZeroServiceIndex != TDrawRanges::NoIndex
        && ContainsValue(ServiceIndices, Count, Ranges.ZeroServiceIndex)) {
        FailOnZeroServiceTime(Ranges.DeskCount);
    }
}
