#include "models/engine/draws/GeneratorDrawer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Whether any of Count values is Value. A zero service time practically never comes, so the whole
// block is looked through without a branch per value, which the compiler turns into vector compares.
bool AnyEqual(const std::uint32_t* Values, std::size_t Count, std::uint32_t Value)
{
    std::uint32_t Found = 0;
    for (std::size_t Index = 0; Index < Count; ++Index) {
        Found |= Values[Index] == Value ? 1u : 0u;
    }
    return Found != 0;
}

} // namespace

void TGeneratorDrawer::DrawPairIndices(const TDrawRanges&, const TPairIndexing& Indexing, std::uint32_t* PairIndices,
                                       std::size_t MinuteCount)
{
    std::size_t Count = Indexing.IndicesFor(MinuteCount);
    if (Indexing.IndexValues == 1) {
        std::fill(PairIndices, PairIndices + Count, 0u);
        return;
    }
    if (FPlan.Base != Indexing.IndexValues) {
        FPlan = DrawKernels::PlanDigits(Indexing.IndexValues);
        FPendingCount = FPendingUsed = 0;
    }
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
        const std::uint64_t* Words = NextWords();
        if (Count >= BatchSize) {
            const std::size_t Written = DrawKernels::BatchDigits(Words, BatchGroups, FPlan, PairIndices);
            PairIndices += Written;
            Count -= Written;
        } else {
            FPendingCount = DrawKernels::BatchDigits(Words, BatchGroups, FPlan, FPending);
            FPendingUsed = 0;
        }
    }
}

void TGeneratorDrawer::BatchBelow(TStream& Stream, std::uint32_t Bound, std::uint32_t*& Out, std::size_t& Left)
{
    if (Stream.Used == Stream.Count) {
        const std::uint64_t* Words = NextWords();
        const std::uint32_t Reject = DrawKernels::StreamReject(Bound);
        if (Left >= std::size(Stream.Values)) {
            // Room for a whole batch: straight into Out.
            const std::size_t Written = DrawKernels::ValuesBelow(Words, BufferWords, Bound, Reject, Out);
            Out += Written;
            Left -= Written;
            return;
        }
        Stream.Count = DrawKernels::ValuesBelow(Words, BufferWords, Bound, Reject, Stream.Values);
        Stream.Used = 0;
    }
    const std::size_t Taken = std::min(Left, Stream.Count - Stream.Used);
    std::memcpy(Out, Stream.Values + Stream.Used, Taken * sizeof(std::uint32_t));
    Stream.Used += Taken;
    Out += Taken;
    Left -= Taken;
}

void TGeneratorDrawer::BatchOfPairs(const TDrawRanges& Ranges, std::uint32_t*& Arrivals, std::uint32_t*& ServiceIndices,
                                    std::size_t& Left)
{
    TStream& Pending = FArrivalStream; // its Used and Count stand for both streams
    if (Pending.Used == Pending.Count) {
        const std::uint64_t* Words = NextWords();
        if (Left >= std::size(Pending.Values)) {
            // Room for a whole batch: straight into the block.
            const std::size_t Written = DrawKernels::PairsBelow(Words, BufferWords, Ranges, Arrivals, ServiceIndices);
            Arrivals += Written;
            ServiceIndices += Written;
            Left -= Written;
            return;
        }
        Pending.Count = DrawKernels::PairsBelow(Words, BufferWords, Ranges, Pending.Values, FServiceStream.Values);
        Pending.Used = 0;
    }
    const std::size_t Taken = std::min(Left, Pending.Count - Pending.Used);
    std::memcpy(Arrivals, Pending.Values + Pending.Used, Taken * sizeof(std::uint32_t));
    std::memcpy(ServiceIndices, FServiceStream.Values + Pending.Used, Taken * sizeof(std::uint32_t));
    Pending.Used += Taken;
    Arrivals += Taken;
    ServiceIndices += Taken;
    Left -= Taken;
}

void TGeneratorDrawer::StartMinutes(const TDrawRanges& Ranges, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                                    std::size_t Count)
{
    FRequest = TRequest {};
    FRequest.Ranges = &Ranges;
    FRequest.ServiceIndices = ServiceIndices;
    FRequest.Count = Count;
    FRequest.Out = Arrivals;
    FRequest.OutServices = ServiceIndices;
    FRequest.Left = Count;
    FRequest.Pairs = DrawKernels::DrawsPairsAtOnce(Ranges);
    if (FRequest.Pairs) {
        return;
    }
    if (Ranges.ArrivalBound <= 1) {
        std::fill(Arrivals, Arrivals + Count, 0u); // a bound of 0 or 1 has the single value 0
        StartServiceDraws();
        return;
    }
    FRequest.DrawingArrivals = true;
}

void TGeneratorDrawer::StartServiceDraws()
{
    FRequest.DrawingArrivals = false;
    FRequest.Out = FRequest.OutServices;
    FRequest.Left = FRequest.Count;
    if (FRequest.Ranges->ServiceBound <= 1) {
        std::fill(FRequest.Out, FRequest.Out + FRequest.Count, 0u);
        FRequest.Left = 0;
    }
}

void TGeneratorDrawer::DrawBatch()
{
    const TDrawRanges& Ranges = *FRequest.Ranges;
    if (FRequest.Pairs) {
        BatchOfPairs(Ranges, FRequest.Out, FRequest.OutServices, FRequest.Left);
    } else if (FRequest.DrawingArrivals) {
        BatchBelow(FArrivalStream, Ranges.ArrivalBound, FRequest.Out, FRequest.Left);
        if (FRequest.Left == 0) {
            StartServiceDraws();
        }
    } else {
        BatchBelow(FServiceStream, Ranges.ServiceBound, FRequest.Out, FRequest.Left);
    }
}

void TGeneratorDrawer::FinishMinutes()
{
    while (FRequest.Left > 0) {
        DrawBatch();
    }
    const TDrawRanges& Ranges = *FRequest.Ranges;
    // No draw is NoIndex, so there is nothing to look for when no service draw gives 0.
    if (Ranges.ZeroServiceIndex != TDrawRanges::NoIndex
        && AnyEqual(FRequest.ServiceIndices, FRequest.Count, Ranges.ZeroServiceIndex)) {
        FailOnZeroServiceTime(Ranges.DeskCount);
    }
}

void TGeneratorDrawer::DrawMinutes(const TDrawRanges& Ranges, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                                   std::size_t Count)
{
    StartMinutes(Ranges, Arrivals, ServiceIndices, Count);
    FinishMinutes();
}
