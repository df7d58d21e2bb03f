// SimulateQueue on arbitrary inputs against the step-for-step model, both fed the same scripted draws.
// UBSan aborts on any signed overflow or real division by zero inside the model; the only errors allowed
// out are EZeroDivide and EInvalidOp, the same kind from both; a share must be bit for bit the same, in
// [0, 1], and negative zero only when no minute ran.
//
// Every form of the per-minute core that can run the input is checked, not only the fastest, since
// which one the program picks depends on the ranges alone.
//
// Input: six int32 in TQueueSimInput order, then the draws. SimulationTime above 64 is folded into
// 1..64 so every run is short, or, for one value in eight, into a few minutes around the core's block of
// 2048 so the hand-over between blocks is crossed; zero and negative values stay, as they are cases
// of their own.
#include "models/FloatErrors.h"
#include "models/engine/QueueMinutes.h"
#include "models/SimulateQueue.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"
#include "models/QueueModelDefinition.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t LongestRun = 64;
constexpr std::int32_t AroundBlock = 2048 - 4;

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
    if (Input.SimulationTime > LongestRun) {
        Input.SimulationTime = (Input.SimulationTime & 0x700) == 0x700 ? AroundBlock + Input.SimulationTime % 9
                                                                       : Input.SimulationTime % LongestRun + 1;
    }

    TScriptedSource DirectSource(Data + 24, Size - 24);
    double DirectShare = 0;
    const TOutcome Direct = Run([&] { return SimulateQueueAsDefined(Input, DirectSource); }, DirectShare);
    if (Input.SimulationTime == 0)
        FUZZ_CHECK(Direct == TOutcome::InvalidOp);
    if (Input.SimulationTime > 0 && Input.DeskCount == 0)
        FUZZ_CHECK(Direct != TOutcome::Share);
    if (Direct == TOutcome::Share) {
        FUZZ_CHECK(DirectShare >= 0 && DirectShare <= 1);
        FUZZ_CHECK(std::signbit(DirectShare) == (Input.SimulationTime < 0));
    }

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
    for (TMinuteForm Form : {TMinuteForm::PairTable, TMinuteForm::ServiceTable, TMinuteForm::Computed}) {
        if (!TQueueMinutes::Supports(Form, Input))
            continue;
        Compare([&](TScriptedSource& Source) {
            TSourceDrawer<TScriptedSource> Drawer(Source);
            return RunQueueModel(Input, Drawer, Form);
        });
    }
    return 0;
}
