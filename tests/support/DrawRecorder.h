// Holding the program's own draws to the definition: TRecordingDrawer logs what a drawer hands the
// engine as the RandomBelow calls the definition would have made for the same minutes, and
// TReplaySource answers those calls from the log, so that SimulateQueueAsDefined can run the very
// minutes the engine ran. Used by the differential test and the fuzz target of the program's path.
#pragma once

#include "models/QueueModelDefinition.h"
#include "models/engine/RunQueueModel.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Two values a minute, its arrivals and its service draw. On a zero service time the log ends with
// that minute, the last the definition draws.
template <QueueDrawer TInner> class TRecordingDrawer
{
public:
    explicit TRecordingDrawer(TInner& Inner)
        : FInner(Inner)
    {
    }

    void DrawPairIndices(const TDrawRanges& Ranges, const TPairIndexing& Indexing, std::uint32_t* PairIndices,
                         std::size_t Count)
    {
        FInner.DrawPairIndices(Ranges, Indexing, PairIndices, Count);
        const std::size_t PerIndex = Indexing.MinutesPerIndex;
        for (std::size_t Minute = 0; Minute < Count; ++Minute) {
            const std::uint32_t Pair = Indexing.MinuteOfIndex(PairIndices[Minute / PerIndex], Minute % PerIndex);
            FLog.push_back(static_cast<std::uint32_t>(Pair / Ranges.ServiceValues));
            FLog.push_back(static_cast<std::uint32_t>(Pair % Ranges.ServiceValues));
        }
    }

    void DrawMinutes(const TDrawRanges& Ranges, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                     std::size_t Count)
    {
        const auto Record = [&] {
            for (std::size_t Minute = 0; Minute < Count; ++Minute) {
                FLog.push_back(Arrivals[Minute]);
                FLog.push_back(ServiceIndices[Minute]);
                if (ServiceIndices[Minute] == Ranges.ZeroServiceIndex) {
                    break;
                }
            }
        };
        try {
            FInner.DrawMinutes(Ranges, Arrivals, ServiceIndices, Count);
        } catch (...) {
            Record();
            throw;
        }
        Record();
    }

    const std::vector<std::uint32_t>& Log() const { return FLog; }

private:
    TInner& FInner;
    std::vector<std::uint32_t> FLog;
};

// Answers RandomBelow calls with a log's values in order, noting any value outside its call's range
// and any call past the log's end.
class TReplaySource
{
public:
    explicit TReplaySource(std::vector<std::uint32_t> Values)
        : FValues(std::move(Values))
    {
    }

    std::uint32_t RandomBelow(std::uint32_t N)
    {
        if (FNext >= FValues.size()) {
            FFaithful = false;
            return 0;
        }
        const std::uint32_t Value = FValues[FNext++];
        FFaithful = FFaithful && (N == 0 ? Value == 0 : Value < N);
        return Value;
    }

    // Every call answered from the log within its range, and the whole log used.
    bool Faithful() const { return FFaithful && FNext == FValues.size(); }

private:
    std::vector<std::uint32_t> FValues;
    std::size_t FNext = 0;
    bool FFaithful = true;
};
