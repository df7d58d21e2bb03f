// SimulateQueue on arbitrary inputs against the step-for-step definition, in two ways:
//
// - Scripted: every form of the engine that can run the input, and SimulateQueue(Input, Source), fed
//   the same scripted draws as the definition. Every form is checked, not only the fastest, since which
//   one the program picks depends on the ranges alone.
// - The program's path: every form run on the program's own drawer (TGeneratorDrawer: vector batches,
//   rejection, leftover buffers between blocks) over a generator seeded from the input, its draws
//   recorded and replayed on the definition; and SimulateQueue(Input) itself on that seed, which must
//   end as the fastest form did. These runs may be long, so that large counters and many blocks are
//   reached.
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
#include "models/engine/DrawRecorder.h"
#include "models/engine/GeneratorDrawer.h"
#include "models/engine/RunQueueModel.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"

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
    return 0;
}
