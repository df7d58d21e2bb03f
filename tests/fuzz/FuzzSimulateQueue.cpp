// SimulateQueue on arbitrary inputs against the step-for-step definition, in two ways:
//
// - Scripted: every form of the engine that can run the input, and SimulateQueue(Input, Source), fed
//   the same scripted draws as the definition. Every form is checked, not only the fastest, since which
//   one the program picks depends on the ranges alone.
// - The program's path: every form run on the program's own drawer (TGeneratorDrawer: vector batches,
//   rejection, leftover buffers between blocks) over a generator seeded from the input, its draws
//   recorded and replayed on the definition; and SimulateQueue(Input) itself on that seed, which must
//   end as the fastest form did (for a run whose draws have one value each, SimulateQueue counts in
//   closed form, DeterminedQueue.h, and for one whose share no queue can change it only draws to find
//   a service time of 0, QueueFreeAnswer.h, so the minute loop checks both). These runs may be long, so
//   that large counters and many blocks are reached.
//
// The same draws also give a few minutes of their own whose queues lie at the crossing, where the exact
// wait equals AllowedWait, or up to four units beside it: there the computed form's vector count of bad
// minutes and its wait (BadMinuteCount.h, WaitLanes.h) are checked against the rule on the x87 unit
// minute by minute, and its vector steps (ServedSteps.h) against the definition's Served, with the
// input's desks and wait and every size of product up to 2^62.
//
// UBSan aborts on any signed overflow or real division by zero inside the model; the only errors
// allowed out are EZeroDivide and EInvalidOp, the same kind from both; a share must be bit for bit the
// same, in [0, 1], and negative zero only when no minute ran.
//
// Input: six int32 in TQueueSimInput order, then the scripted draws, whose first eight bytes also seed
// the program's generator. Zero and negative SimulationTime stay, as they are cases of their own. A
// larger one is folded by its bits 8 to 10: 7 gives a few minutes around the engine's block of 2048 for
// both ways, so the hand-over between blocks is crossed; 6 gives the program's path up to 2^20 minutes,
// the low 20 bits shifted right by bits 20 to 22 so that most such runs are shorter (the scripted way
// then runs 1 to 64); anything else 1 to 64 minutes for both.
#include "models/FloatErrors.h"
#include "models/QueueModelDefinition.h"
#include "models/RandomSource.h"
#include "models/SimulateQueue.h"
#include "models/engine/RunPlan.h"
#include "models/engine/RunQueueModel.h"
#include "models/engine/SimulateFromSource.h"
#include "models/engine/draws/GeneratorDrawer.h"
#include "models/engine/draws/ProgramRandom.h"
#include "models/engine/served/ServedSteps.h"
#include "models/engine/wait/BadMinuteCount.h"
#include "models/engine/wait/WaitLanes.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/DrawRecorder.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t LongestRun = 64;
constexpr std::int32_t AroundBlock = 2048 - 4;
constexpr std::int32_t LongestProgramRun = 1 << 20;

// Plays back draws from the fuzz input, four bytes each, zeros once it runs out. A draw below 0 or 1
// has only one possible value and consumes nothing, so the two models stay in step even if one of them
// skips a draw whose value it already knows.
class TScriptedSource
{
public:
    TScriptedSource(const std::uint8_t* Data, std::size_t Size)
        : FData(Data)
        , FSize(Size)
    {
    }

    std::uint32_t RandomBelow(std::uint32_t N)
    {
        if (N <= 1)
            return 0;
        std::uint32_t Raw = 0;
        for (int Byte = 0; Byte < 4; ++Byte, ++FNext)
            Raw = Raw << 8 | (FNext < FSize ? FData[FNext] : 0u);
        Draws.push_back(N);
        return Raw % N;
    }

    std::vector<std::uint32_t> Draws; // the bound of every draw that consumed input, in order

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FNext = 0;
};

enum class TOutcome { Share, ZeroDivide, InvalidOp };

template <class TRun> TOutcome Run(TRun&& Simulate, double& Share)
{
    try {
        Share = Simulate();
        return TOutcome::Share;
    } catch (const EZeroDivide& Error) {
        FUZZ_CHECK(Error.Message() == u"Floating point division by zero");
        return TOutcome::ZeroDivide;
    } catch (const EInvalidOp& Error) {
        FUZZ_CHECK(Error.Message() == u"Invalid floating point operation");
        return TOutcome::InvalidOp;
    }
}

// What the definition's own outcome must be, whatever the draws.
void CheckDefinedOutcome(const TQueueSimInput& Input, TOutcome Outcome, double Share)
{
    if (Input.SimulationTime == 0)
        FUZZ_CHECK(Outcome == TOutcome::InvalidOp);
    if (Input.SimulationTime > 0 && Input.DeskCount == 0)
        FUZZ_CHECK(Outcome != TOutcome::Share);
    if (Outcome == TOutcome::Share) {
        FUZZ_CHECK(Share >= 0 && Share <= 1);
        FUZZ_CHECK(std::signbit(Share) == (Input.SimulationTime < 0));
    }
}

// Up to eight bytes, little-endian, missing ones 0.
std::uint64_t ReadSeed(const std::uint8_t* Data, std::size_t Size)
{
    std::uint64_t Seed = 0;
    for (std::size_t Byte = 0; Byte < 8 && Byte < Size; ++Byte)
        Seed |= std::uint64_t {Data[Byte]} << (8 * Byte);
    return Seed;
}

// Each form on the program's drawer, its draws replayed on the definition: the same outcome, every
// draw in its call's range and every one used. Then the program's own door on the same seed.
void CheckProgramPath(const TQueueSimInput& Input, std::uint64_t Seed)
{
    const TRunPlan Plan(Input);
    double FastestShare = 0;
    TOutcome Fastest = TOutcome::Share;
    for (TMinuteForm Form : AllMinuteForms) {
        if (!Plan.Supports(Form))
            continue;
        TRandomGenerator Generator(Seed);
        TGeneratorDrawer Program(Generator);
        TRecordingDrawer Recorder(Program);
        double Share = 0;
        const TOutcome Outcome = Run([&] { return RunQueueModel(Plan, Recorder, Form); }, Share);
        TReplaySource Replay(Recorder.Log());
        double DefinedShare = 0;
        const TOutcome Defined = Run([&] { return SimulateQueueAsDefined(Input, Replay); }, DefinedShare);
        FUZZ_CHECK(Replay.Faithful());
        CheckDefinedOutcome(Input, Defined, DefinedShare);
        FUZZ_CHECK(Outcome == Defined);
        FUZZ_CHECK(std::memcmp(&Share, &DefinedShare, sizeof Share) == 0);
        if (Form == Plan.FastestForm()) {
            Fastest = Outcome;
            FastestShare = Share;
        }
    }
    ProgramRandom().Seed(Seed);
    double Share = 0;
    FUZZ_CHECK(Run([&] { return SimulateQueue(Input); }, Share) == Fastest);
    FUZZ_CHECK(std::memcmp(&Share, &FastestShare, sizeof Share) == 0);
}

// Up to 16 minutes: each 32-bit draw gives a service index (its upper 29 bits, below the input's
// range) and an offset from the crossing (its low 3 bits, -4 to 3).
void CheckMinutesAtTheCrossing(const TQueueSimInput& Input, const std::uint8_t* Data, std::size_t Size)
{
    const TDrawRanges Ranges(Input);
    if (Input.DeskCount == 0) {
        return;
    }
    constexpr std::size_t MaxMinutes = 16;
    std::uint32_t Queues[MaxMinutes];
    std::uint32_t Indices[MaxMinutes];
    std::int32_t ServiceTimes[MaxMinutes];
    std::uint32_t Served[MaxMinutes];
    std::uint32_t Bad = 0;
    std::size_t Count = 0;
    for (std::size_t At = 0; At + 4 <= Size && Count < MaxMinutes; At += 4) {
        const auto Word = static_cast<std::uint32_t>(ReadInt(Data + At));
        const auto Index = static_cast<std::uint32_t>((Word >> 3) % Ranges.ServiceValues);
        const auto ServiceTime = static_cast<std::int32_t>(static_cast<std::uint32_t>(Input.MinServiceTime) + Index);
        if (ServiceTime == 0) {
            continue;
        }
        const std::int64_t Crossing = std::int64_t {Input.AllowedWait} * Input.DeskCount / ServiceTime;
        const std::int64_t Queue = Crossing + static_cast<std::int64_t>(Word & 7) - 4;
        Queues[Count] = static_cast<std::uint32_t>(Queue < 0 ? 0 : (Queue > 0x7FFFFFFF ? 0x7FFFFFFF : Queue));
        Indices[Count] = Index;
        ServiceTimes[Count] = ServiceTime;
        const long double Quotient = static_cast<long double>(Input.DeskCount) / ServiceTime;
        Served[Count] = static_cast<std::uint32_t>(std::llrint(Quotient));
        Bad += ComputedWaitExceeds(static_cast<std::int32_t>(Queues[Count]), Input.DeskCount, ServiceTime,
                                   Input.AllowedWait)
            ? 1u
            : 0u;
        ++Count;
    }
    const TWaitRule Rule(Input.DeskCount, Input.AllowedWait);
    const std::uint32_t Counted = Input.DeskCount < 0
        ? CountBadMinutes<true>(Rule, Queues, Indices, Input.MinServiceTime, Count)
        : CountBadMinutes<false>(Rule, Queues, Indices, Input.MinServiceTime, Count);
    FUZZ_CHECK(Counted == Bad);
    double Waits[MaxMinutes];
    if (VectorWaits(Input.DeskCount, Queues, ServiceTimes, Count, Waits)) {
        for (std::size_t Minute = 0; Minute < Count; ++Minute) {
            const double Quotient = static_cast<double>(static_cast<long double>(Queues[Minute]) / Input.DeskCount);
            const double Wait = Queues[Minute] == 0
                ? 0.0
                : static_cast<double>(static_cast<long double>(ServiceTimes[Minute]) * Quotient);
            FUZZ_CHECK(std::bit_cast<std::uint64_t>(Waits[Minute]) == std::bit_cast<std::uint64_t>(Wait));
        }
    }
    std::uint32_t Steps[MaxMinutes];
    ServedSteps(Input.DeskCount, Input.MinServiceTime, Queues, Indices, Count, Steps);
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        FUZZ_CHECK(Steps[Minute] == Queues[Minute] - Served[Minute]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 24)
        return -1;
    TQueueSimInput Input;
    Input.MaxServiceTime = ReadInt(Data);
    Input.MinServiceTime = ReadInt(Data + 4);
    Input.MaxArrivals = ReadInt(Data + 8);
    Input.SimulationTime = ReadInt(Data + 12);
    Input.AllowedWait = ReadInt(Data + 16);
    Input.DeskCount = ReadInt(Data + 20);
    const std::int32_t Raw = Input.SimulationTime;
    std::int32_t ProgramTime = Raw;
    if (Raw > LongestRun) {
        const std::int32_t Fold = (Raw >> 8) & 7;
        Input.SimulationTime = Fold == 7 ? AroundBlock + Raw % 9 : Raw % LongestRun + 1;
        ProgramTime = Fold == 6 ? ((Raw % LongestProgramRun) >> ((Raw >> 20) & 7)) + 1 : Input.SimulationTime;
    }

    TScriptedSource DirectSource(Data + 24, Size - 24);
    double DirectShare = 0;
    const TOutcome Direct = Run([&] { return SimulateQueueAsDefined(Input, DirectSource); }, DirectShare);
    CheckDefinedOutcome(Input, Direct, DirectShare);

    const auto Compare = [&](auto&& Simulate) {
        TScriptedSource Source(Data + 24, Size - 24);
        double Share = 0;
        const TOutcome Outcome = Run([&] { return Simulate(Source); }, Share);
        FUZZ_CHECK(Outcome == Direct);
        if (Outcome == TOutcome::Share) {
            // A run that fails may have drawn ahead of its failing minute; one that succeeds draws each
            // minute once, in the same order.
            FUZZ_CHECK(Source.Draws == DirectSource.Draws);
            FUZZ_CHECK(std::memcmp(&Share, &DirectShare, sizeof Share) == 0);
        }
    };
    Compare([&](TScriptedSource& Source) { return SimulateQueue(Input, Source); });
    const TRunPlan Plan(Input);
    for (TMinuteForm Form : AllMinuteForms) {
        if (!Plan.Supports(Form))
            continue;
        Compare([&](TScriptedSource& Source) {
            TSourceDrawer<TScriptedSource> Drawer(Source);
            return RunQueueModel(Plan, Drawer, Form);
        });
    }

    Input.SimulationTime = ProgramTime;
    CheckProgramPath(Input, ReadSeed(Data + 24, Size - 24));
    CheckMinutesAtTheCrossing(Input, Data + 24, Size - 24);
    return 0;
}
