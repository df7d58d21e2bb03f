// The run plan: a TQueueSimInput decoded once into what every part of a run needs, the two draws'
// ranges, the wait rule, the service draw that gives a service time of 0, and which of the three forms
// of the per-minute work (PairTableMinutes.h, ServiceTableMinutes.h, ComputedMinutes.h) can run it.
// The forms are built from the plan and the drawers read its ranges, and the pair table's indexing
// (TPairIndexing); nothing decodes the input again.
#pragma once

#include "models/QueueSimInput.h"
#include "models/engine/wait/WaitRule.h"

#include <cstddef>
#include <cstdint>

// What the two draws of a minute are: Arrivals = RandomBelow(ArrivalBound) and ServiceTime =
// MinServiceTime + RandomBelow(ServiceBound), all wrapping.
struct TDrawRanges
{
    static constexpr std::uint32_t NoIndex = 0xFFFFFFFFu; // a draw never returns this

    explicit TDrawRanges(const TQueueSimInput& Input);

    std::uint32_t ArrivalBound; // MaxArrivals + 1
    std::uint32_t ServiceBound; // MaxServiceTime - MinServiceTime
    std::uint64_t ArrivalValues; // how many values the arrival draw takes: ArrivalBound, or 1 for 0
    std::uint64_t ServiceValues; // likewise for the service draw
    std::uint32_t ZeroServiceIndex; // the service draw that gives a service time of 0, or NoIndex
    std::int32_t DeskCount;
};

// How a pair table's indices stand for minutes; what a drawer needs to hand them over.
//
// A minute's pair index is Arrivals * ServiceValues + ServiceIndex, below Pairs = ArrivalValues *
// ServiceValues. With few pairs (Pairs^2 <= TRunPlan::TwoMinuteLimit) and a queue that climbs on average, one
// index stands for the pair indices First and Second of two minutes in a row, as First * Pairs +
// Second, so that a queue far from every limit costs one lookup per two minutes and a draw gives two
// minutes at once. MinutesPerIndex is 2 then and 1 otherwise, and the indices run over 0 to
// IndexValues - 1 (Pairs^MinutesPerIndex). A uniform index below Pairs^2 is a uniform First and an
// independent uniform Second below Pairs, since the map (First, Second) -> First * Pairs + Second is
// one to one onto [0, Pairs^2).
struct TPairIndexing
{
    std::uint64_t ServiceValues = 1;
    std::uint32_t Pairs = 1;
    std::size_t MinutesPerIndex = 1;
    std::uint32_t IndexValues = 1;

    // A minute's pair index from its two draws.
    std::uint32_t PairIndex(std::uint32_t Arrivals, std::uint32_t ServiceIndex) const
    {
        return static_cast<std::uint32_t>(Arrivals * ServiceValues + ServiceIndex);
    }
    // The index of two minutes in a row from their pair indices.
    std::uint32_t TwoMinuteIndex(std::uint32_t First, std::uint32_t Second) const { return First * Pairs + Second; }
    // The pair index of a minute of an index: Which is 0 for the first minute, 1 for the second.
    std::uint32_t MinuteOfIndex(std::uint32_t Index, std::size_t Which) const
    {
        if (MinutesPerIndex == 1) {
            return Index;
        }
        return Which == 0 ? Index / Pairs : Index % Pairs;
    }
    // How many indices Count minutes take: an odd last minute takes an index of its own, whose second
    // minute is never run.
    std::size_t IndicesFor(std::size_t Count) const { return (Count + MinutesPerIndex - 1) / MinutesPerIndex; }
};

// A zero service time: DeskCount / 0 in step c.
[[noreturn]] void FailOnZeroServiceTime(std::int32_t DeskCount);

enum class TMinuteForm {
    PairTable, // one entry per (arrivals, service time) pair; the draws come as one combined index
    ServiceTable, // one entry per service time
    Computed, // no table
};

inline constexpr TMinuteForm AllMinuteForms[]
    = {TMinuteForm::PairTable, TMinuteForm::ServiceTable, TMinuteForm::Computed};

struct TRunPlan
{
    static constexpr std::uint64_t PairTableLimit = 65536;
    static constexpr std::uint64_t TwoMinuteLimit = 2048; // most values of a two-minute index
    // Past 2048 service times the computed form runs long runs faster than the service table: at 2049,
    // 10^7 minutes, 3 desks and 16 to 2*10^9 arrivals, medians of five, it took 0.91 to 0.97 of the
    // table's time; at 4097 0.85 to 0.87, at 1025 1.01 to 1.08.
    static constexpr std::uint64_t ServiceTableLimit = 2048;
    // Past 256 service times the computed form is the faster but where the queue climbs fast, so that
    // it wraps every few hundred minutes and the computed form's chain goes minute after minute: by
    // ClimbPerServiceTime a minute for each service time or more (MeanClimb). Measured on 10^7
    // minutes, the forms alternated, medians of nine, the table's time over the computed form's, 3
    // desks unless said: 100 or 10^6 arrivals 0.86 to 0.88 at 128 service times, 0.98 to 1.04 at 256,
    // 1.08 to 1.11 at 512, 1.16 to 1.21 at 1024, 1.28 to 1.32 at 2048; queues that empty (100 arrivals,
    // 10^5 desks) 1.45 at 1024 and 2048. Climbing 10^7, 1.5 * 10^7 and 5 * 10^7 a minute: 0.98 to
    // 0.99, 0.86 to 0.94 and 0.83 to 0.90 at 512; 1.06, 1.02 and 0.91 at 1024; 1.05 to 1.13, 1.07 to
    // 1.08 and 0.95 to 1.02 at 2048; climbing 2.1 * 10^7 (10^8 arrivals, 2^31 - 1 desks) 0.89 to 0.95
    // at 512, 4.1 * 10^7 0.97 to 1.02 at 2048.
    static constexpr std::uint64_t SmallServiceTable = 256;
    static constexpr double ClimbPerServiceTime = 16384.0;
    static constexpr std::uint64_t MixedPairTableLimit = 4096; // the fastest choice only up to here

    // A table pays for itself only over a run long enough: filling an entry costs some of the
    // computed form's minutes, and each minute then saves a fraction of a nanosecond. So a table is
    // taken only for runs of at least so many minutes per entry it fills, where the forms were
    // measured to cross (best of five runs on each side, some forty inputs per size, medians): the
    // service table at 16 minutes an entry took 1.11 to 1.29 times the computed form's time (256 to
    // 4096 service times), at 32 0.95 for 1024 and 4096 and 1.07 for 256, at 64 0.87 to 0.94. The
    // pair table crossed the better of the other two at 4 to 8 minutes an entry up to 16384 entries,
    // at about 16 for 65536, whose entries no longer stay in the nearest caches (median 1.04 to
    // 1.22 there, 0.80 to 0.89 at 32).
    static constexpr std::uint64_t MinutesPerServiceEntry = 32;
    static constexpr std::uint64_t LargePairTable = 16384; // entries
    static constexpr std::uint64_t MinutesPerPairEntry(std::uint64_t Entries)
    {
        return Entries <= LargePairTable ? 8 : 32;
    }

    explicit TRunPlan(const TQueueSimInput& Input);

    // Whether the form can run the input. A table needs desks and must be small enough; the pair table
    // is only for inputs that cannot draw a zero service time, so that its draws need no check. The
    // computed form runs every input.
    bool Supports(TMinuteForm Form) const;
    // The supported form that runs fastest. With AVX-512 that is the computed form wherever the service
    // times run through the 32-bit wrap (ServiceTimesThroughTheWrap), whose queue the computed form
    // chains in segments side by side, and whose table entries would carry offsets: on the 74 of the
    // benchmark sampler's 1500 inputs (seed 988251) where a table was taken, 10^7 minutes, medians of
    // five alternated, the computed form ran 1.24 times as fast in the median and 0.96 at the least.
    // With AVX2 the tables stay: there they were the faster on 71 of those 74 inputs.
    TMinuteForm FastestForm() const;
    // Whether the service times hold both signs but not 0, which only a range through the 32-bit wrap
    // does, and there are desks.
    bool ServiceTimesThroughTheWrap() const;
    // How much the queue climbs a minute at least, on average: the mean arrivals less the most the
    // desks serve on average, the mean of |DeskCount / ServiceTime|.
    double MeanClimb() const;

    TDrawRanges Ranges;
    std::int32_t MinServiceTime;
    std::int32_t SimulationTime;
    TWaitRule Rule; // only used when Ranges.DeskCount is not 0
    // Whether there are desks and every service time but 0 makes the wait move the same way with the
    // queue: the tables then count with one comparison a minute, otherwise with an offset per entry
    // (TServiceEntries).
    bool WaitMovesAlike;
};
