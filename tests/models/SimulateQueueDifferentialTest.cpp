// The fast queue model against the step-for-step reference, both fed the same draws, over many
// thousands of inputs weighted to the edges: 32-bit limits and their neighbours, 0 and +-1, reversed
// bounds, negative desks and waits, wrap-around of the queue, queues steered onto the bad-minute
// threshold, short and non-positive run lengths. Every share must agree bit for bit and every error
// in kind, and both runs must make the same calls in the same order. Each comparison runs under every
// vector unit the processor has.

#include "models/QueueModelDefinition.h"
#include "models/RandomSource.h"
#include "models/engine/RunPlan.h"
#include "models/engine/RunQueueModel.h"
#include "models/engine/draws/GeneratorDrawer.h"
#include "models/engine/draws/SourceDrawer.h"
#include "models/engine/forms/PairTableMinutes.h"
#include "tests/models/Int32Limits.h"
#include "tests/models/RunOutcome.h"
#include "tests/models/ScriptedSource.h"
#include "tests/support/DrawRecorder.h"
#include "tests/support/VectorUnits.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using TRandom = std::mt19937_64;

std::int32_t Wrapped(std::int64_t Value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value));
}

std::int64_t Uniform(TRandom& Random, std::int64_t Low, std::int64_t High)
{
    return std::uniform_int_distribution<std::int64_t>(Low, High)(Random);
}

bool Chance(TRandom& Random, double Probability)
{
    return std::bernoulli_distribution(Probability)(Random);
}

std::int32_t EdgeValue(TRandom& Random)
{
    static constexpr std::int32_t Edges[]
        = {Min32, Min32 + 1, Min32 + 2, -65536, -1000, -3,    -2,      -1,        0,         1,    2,
           3,     4,         5,         7,      1000,  65536, 1 << 30, Max32 - 2, Max32 - 1, Max32};
    switch (Uniform(Random, 0, 3)) {
        case 0:
            return Edges[Uniform(Random, 0, std::size(Edges) - 1)];
        case 1:
            return static_cast<std::int32_t>(Uniform(Random, -10, 20));
        case 2:
            return Wrapped(Edges[Uniform(Random, 0, std::size(Edges) - 1)] + Uniform(Random, -3, 3));
        default:
            return Wrapped(static_cast<std::int64_t>(Random()));
    }
}

TQueueSimInput RandomInput(TRandom& Random)
{
    TQueueSimInput Input;
    Input.MinServiceTime = EdgeValue(Random);
    switch (Uniform(Random, 0, 4)) {
        case 0: // a few service times, possibly through the wrap
            Input.MaxServiceTime = Wrapped(std::int64_t {Input.MinServiceTime} + Uniform(Random, 0, 12));
            break;
        case 1: // reversed by a little: almost every 32-bit value
            Input.MaxServiceTime = Wrapped(std::int64_t {Input.MinServiceTime} - Uniform(Random, 1, 5));
            break;
        case 2: // around the size of the service table, and of the pair table with a few arrivals
            Input.MaxServiceTime
                = Wrapped(std::int64_t {Input.MinServiceTime}
                          + (Chance(Random, 0.8) ? Uniform(Random, 900, 1100) : Uniform(Random, 4090, 4100)));
            break;
        default:
            Input.MaxServiceTime = EdgeValue(Random);
            break;
    }
    Input.MaxArrivals = Chance(Random, 0.5) ? static_cast<std::int32_t>(Uniform(Random, -3, 40)) : EdgeValue(Random);
    Input.AllowedWait = Chance(Random, 0.5) ? static_cast<std::int32_t>(Uniform(Random, -3, 10)) : EdgeValue(Random);
    Input.DeskCount = Chance(Random, 0.5) ? static_cast<std::int32_t>(Uniform(Random, -8, 12)) : EdgeValue(Random);
    Input.SimulationTime = Chance(Random, 0.05) ? static_cast<std::int32_t>(Uniform(Random, -2, 0))
        : Chance(Random, 0.01)                  ? Min32
                                                : static_cast<std::int32_t>(Uniform(Random, 1, 120));
    return Input;
}

// Draws that favour the ends of the range, where the arithmetic is most likely to go wrong.
std::uint32_t EdgeDraw(TRandom& Random, std::uint32_t Bound)
{
    if (Bound <= 1) {
        return 0;
    }
    switch (Uniform(Random, 0, 5)) {
        case 0:
            return 0;
        case 1:
            return Bound - 1;
        case 2:
            return static_cast<std::uint32_t>(Uniform(Random, 0, Bound < 4 ? Bound - 1 : 3));
        case 3:
            return Bound - 1 - static_cast<std::uint32_t>(Uniform(Random, 0, Bound < 4 ? Bound - 1 : 3));
        default:
            return static_cast<std::uint32_t>(Uniform(Random, 0, Bound - 1));
    }
}

// Picks each minute's draws so that the queue lands next to where the exact wait crosses AllowedWait,
// the queues at which a rounding or comparison fault would show. It mirrors the queue with a Served of
// its own; should that ever disagree with the model, the draws are merely less well aimed.
class TThresholdSteering
{
public:
    TThresholdSteering(const TQueueSimInput& Input, TRandom& Random)
        : FInput(Input)
        , FRanges(Input)
        , FRandom(Random)
    {
    }

    std::uint32_t operator()(std::uint32_t Bound)
    {
        if (FServicePending) {
            FServicePending = false;
            return FServiceIndex;
        }
        FServiceIndex = EdgeDraw(FRandom, FRanges.ServiceBound);
        // Mostly away from a zero service time, where the range has another to go to.
        if (FServiceIndex == FRanges.ZeroServiceIndex && FRanges.ServiceValues > 1 && Chance(FRandom, 0.9)) {
            FServiceIndex = FServiceIndex == 0 ? 1 : FServiceIndex - 1;
        }
        FServicePending = true;
        const auto ServiceTime = Wrapped(std::int64_t {FInput.MinServiceTime} + FServiceIndex);
        if (ServiceTime == 0 || FInput.DeskCount == 0) {
            return EdgeDraw(FRandom, Bound);
        }
        const auto Served = Wrapped(std::llrint(static_cast<long double>(FInput.DeskCount) / ServiceTime));
        // The exact wait ServiceTime * Queue / DeskCount equals AllowedWait at this queue.
        const long double Crossing
            = static_cast<long double>(FInput.AllowedWait) * FInput.DeskCount / static_cast<long double>(ServiceTime);
        const std::int64_t Offset = Chance(FRandom, 0.4) ? 0 : (Chance(FRandom, 0.5) ? 1 : Uniform(FRandom, -2, 2));
        std::int64_t Target = static_cast<std::int64_t>(std::floor(Crossing)) + Offset;
        Target = Target < 0 ? Uniform(FRandom, 0, 2) : (Target > Max32 ? Max32 - Uniform(FRandom, 0, 2) : Target);
        const auto Arrivals = static_cast<std::uint32_t>(Target - FQueue + Served);
        const std::uint32_t Draw = (FRanges.ArrivalBound == 0 || Arrivals < FRanges.ArrivalBound)
            ? (FRanges.ArrivalBound == 0 ? 0 : Arrivals)
            : EdgeDraw(FRandom, Bound);
        const auto Next = Wrapped(std::int64_t {FQueue} + static_cast<std::int32_t>(Draw) - Served);
        FQueue = Next < 0 ? 0 : Next;
        return Draw;
    }

private:
    TQueueSimInput FInput;
    TDrawRanges FRanges;
    TRandom& FRandom;
    std::int32_t FQueue = 0;
    bool FServicePending = false;
    std::uint32_t FServiceIndex = 0;
};

std::string Describe(const TQueueSimInput& Input)
{
    std::ostringstream Out;
    Out << "{MaxServiceTime " << Input.MaxServiceTime << ", MinServiceTime " << Input.MinServiceTime << ", MaxArrivals "
        << Input.MaxArrivals << ", SimulationTime " << Input.SimulationTime << ", AllowedWait " << Input.AllowedWait
        << ", DeskCount " << Input.DeskCount << "}";
    return Out.str();
}

const char* FormName(TMinuteForm Form)
{
    switch (Form) {
        case TMinuteForm::PairTable:
            return "pair table";
        case TMinuteForm::ServiceTable:
            return "service table";
        case TMinuteForm::Computed:
            return "computed";
    }
    return "?";
}

// Runs the reference on Policy's draws, then every form of the fast core on a replay of them.
template <class TPolicy> int CompareOnDraws(const TQueueSimInput& Input, TPolicy Policy)
{
    TRecordingSource<TPolicy> Recorder(std::move(Policy));
    const TRunOutcome Expected = OutcomeOf([&] { return SimulateQueueAsDefined(Input, Recorder); });
    int Failures = 0;
    const TRunPlan Plan(Input);
    for (const TMinuteForm Form : AllMinuteForms) {
        if (!Plan.Supports(Form)) {
            continue;
        }
        TScriptedSource Replay = ReplayOf(Recorder.Log());
        TSourceDrawer<TScriptedSource> Drawer(Replay);
        const TRunOutcome Actual = OutcomeOf([&] { return RunQueueModel(Plan, Drawer, Form); });
        const bool SameCalls = Replay.Log() == Recorder.Log();
        if (Actual != Expected || !SameCalls) {
            ADD_FAILURE() << Describe(Input) << " in the " << FormName(Form) << " form: expected " << Expected
                          << ", got " << Actual << (SameCalls ? "" : "; the draws differ");
            ++Failures;
        }
    }
    return Failures;
}

constexpr int MaxReportedFailures = 10;

TEST(SimulateQueueDifferential, EdgeWeightedDrawsOnEdgeInputs)
{
    ForEachVectorUnit([&](TVectorUnit) {
        TRandom Random(20261222);
        int Failures = 0;
        for (int Case = 0; Case < 6000 && Failures < MaxReportedFailures; ++Case) {
            const TQueueSimInput Input = RandomInput(Random);
            Failures += CompareOnDraws(Input, [&Random](std::uint32_t Bound) { return EdgeDraw(Random, Bound); });
        }
    });
}

// An input whose exact crossing is a whole queue for many service times: AllowedWait * DeskCount is a
// multiple of every service time the run draws. At such a queue the exact wait equals AllowedWait and
// only the rounding of the computed wait decides, which goes either way for moderate numbers (queue
// 25, 39 desks, service 39, allowed wait 25 is bad).
TQueueSimInput WholeCrossingInput(TRandom& Random)
{
    TQueueSimInput Input;
    Input.MinServiceTime = static_cast<std::int32_t>(Uniform(Random, -45, 40));
    Input.MaxServiceTime = Input.MinServiceTime + static_cast<std::int32_t>(Uniform(Random, 1, 6));
    std::int64_t Multiple = 1;
    for (std::int32_t ServiceTime = Input.MinServiceTime; ServiceTime < Input.MaxServiceTime; ++ServiceTime) {
        if (ServiceTime != 0) {
            Multiple = std::lcm(Multiple, std::int64_t {ServiceTime < 0 ? -ServiceTime : ServiceTime});
        }
    }
    Input.DeskCount = static_cast<std::int32_t>(Uniform(Random, 1, 60) * (Chance(Random, 0.5) ? 1 : -1));
    const std::int64_t Step = Multiple / std::gcd(Multiple, std::int64_t {Input.DeskCount});
    Input.AllowedWait = static_cast<std::int32_t>(Step * Uniform(Random, -2000 / Step - 1, 2000 / Step + 1));
    Input.MaxArrivals = -2;
    Input.SimulationTime = static_cast<std::int32_t>(Uniform(Random, 1, 60));
    return Input;
}

// Large numbers whose crossing misses a whole queue by a tiny amount: one service time S with
// |S| >= 2^20, and AllowedWait * DeskCount = S * Q + R for some queue Q and small R, so that at Q the
// exact and the computed wait differ from AllowedWait by comparable amounts.
TQueueSimInput NearCrossingInput(TRandom& Random)
{
    const std::int64_t Magnitude = Uniform(Random, std::int64_t {1} << 20, Max32);
    const std::int64_t ServiceTime = Chance(Random, 0.5) ? Magnitude : -Magnitude;
    std::int64_t Allowed = 0;
    while (std::gcd(Allowed, Magnitude) != 1) {
        Allowed = Uniform(Random, std::int64_t {1} << 20, Max32) * (ServiceTime < 0 ? -1 : 1);
    }
    // Desks = R / Allowed modulo |S|, by the extended Euclidean algorithm.
    std::int64_t OldR = ((Allowed % Magnitude) + Magnitude) % Magnitude, R = Magnitude, OldS = 1, S = 0;
    while (R != 0) {
        const std::int64_t Quotient = OldR / R;
        OldR = std::exchange(R, OldR - Quotient * R);
        OldS = std::exchange(S, OldS - Quotient * S);
    }
    const std::int64_t Inverse = ((OldS % Magnitude) + Magnitude) % Magnitude;
    const std::int64_t Remainder = Uniform(Random, -1500, 1500);
    std::int64_t Desks = static_cast<std::int64_t>(
        (static_cast<__int128>(Inverse) * (((Remainder % Magnitude) + Magnitude) % Magnitude)) % Magnitude);
    Desks = Desks == 0 ? Magnitude : Desks;
    TQueueSimInput Input;
    Input.MinServiceTime = static_cast<std::int32_t>(ServiceTime);
    Input.MaxServiceTime = static_cast<std::int32_t>(ServiceTime + 1);
    Input.AllowedWait = static_cast<std::int32_t>(Allowed);
    Input.DeskCount = static_cast<std::int32_t>(Desks);
    Input.MaxArrivals = -2;
    Input.SimulationTime = static_cast<std::int32_t>(Uniform(Random, 1, 60));
    return Input;
}

// Long runs whose queue keeps growing: a few desks against many arrivals, so that the queue soon lies
// above every limit; or desks that "serve" a negative number of customers (negative DeskCount over a
// positive service time), so that the queue climbs by about 2^21 a minute and wraps past 2^31 - 1
// several times.
TQueueSimInput GrowingQueueInput(TRandom& Random)
{
    TQueueSimInput Input;
    Input.MinServiceTime = static_cast<std::int32_t>(Uniform(Random, 1, 4));
    Input.MaxServiceTime = Input.MinServiceTime + static_cast<std::int32_t>(Uniform(Random, 0, 4));
    Input.MaxArrivals = static_cast<std::int32_t>(Uniform(Random, 0, 60));
    Input.AllowedWait = Chance(Random, 0.8) ? static_cast<std::int32_t>(Uniform(Random, -3, 20)) : EdgeValue(Random);
    Input.DeskCount = Chance(Random, 0.5) ? static_cast<std::int32_t>(Uniform(Random, 1, 20))
                                          : -static_cast<std::int32_t>(Uniform(Random, 1 << 20, 1 << 22));
    Input.SimulationTime = static_cast<std::int32_t>(Uniform(Random, 1500, 4000));
    return Input;
}

// Arrivals in phases of a few hundred minutes, near the most and then near none, so that the queue
// climbs far above every limit and comes back down through them, where its exact value shows.
class TPhasedDraws
{
public:
    explicit TPhasedDraws(TRandom& Random)
        : FRandom(Random)
    {
    }

    std::uint32_t operator()(std::uint32_t Bound)
    {
        FArrivalCall = !FArrivalCall;
        if (Bound <= 1) {
            return 0;
        }
        if (!FArrivalCall) {
            return static_cast<std::uint32_t>(Uniform(FRandom, 0, Bound - 1));
        }
        if (--FPhaseLeft <= 0) {
            FRising = !FRising;
            FPhaseLeft = static_cast<int>(Uniform(FRandom, 50, 400));
        }
        const auto Spread = static_cast<std::uint32_t>(Uniform(FRandom, 0, Bound / 8));
        return FRising ? Bound - 1 - Spread : Spread;
    }

private:
    TRandom& FRandom;
    bool FArrivalCall = false;
    bool FRising = false;
    int FPhaseLeft = 0;
};

TEST(SimulateQueueDifferential, LongRunsOfAGrowingQueue)
{
    ForEachVectorUnit([&](TVectorUnit) {
        TRandom Random(31337);
        int Failures = 0;
        for (int Case = 0; Case < 150 && Failures < MaxReportedFailures; ++Case) {
            const TQueueSimInput Input = GrowingQueueInput(Random);
            if (Case % 2 == 0) {
                Failures += CompareOnDraws(Input, TPhasedDraws(Random));
            } else {
                Failures += CompareOnDraws(Input, [&Random](std::uint32_t Bound) {
                    return static_cast<std::uint32_t>(Uniform(Random, 0, Bound == 0 ? 0 : Bound - 1));
                });
            }
        }
    });
}

// Few (arrivals, service time) pairs and more arrivals than the desks serve on average: the pair
// table then takes two minutes an index, which these runs are checked to do. Odd lengths leave a last
// minute of its own; lengths past one block carry the queue over.
TQueueSimInput TwoMinuteInput(TRandom& Random)
{
    TQueueSimInput Input;
    Input.MinServiceTime = static_cast<std::int32_t>(Uniform(Random, 1, 3));
    Input.MaxServiceTime = Input.MinServiceTime + static_cast<std::int32_t>(Uniform(Random, 0, 3));
    Input.DeskCount = static_cast<std::int32_t>(Uniform(Random, 1, 3));
    // At least DeskCount + 1/2 arrivals a minute on average, at most DeskCount served; at most 15 * 3
    // pairs, whose square is below 2048.
    Input.MaxArrivals = static_cast<std::int32_t>(Uniform(Random, 2 * Input.DeskCount + 1, 2 * Input.DeskCount + 8));
    Input.AllowedWait = static_cast<std::int32_t>(Uniform(Random, -1, 30));
    Input.SimulationTime
        = static_cast<std::int32_t>(Chance(Random, 0.5) ? Uniform(Random, 1, 300) : Uniform(Random, 1500, 4500));
    return Input;
}

TEST(SimulateQueueDifferential, TwoMinuteIndicesOnRisingAndFallingQueues)
{
    ForEachVectorUnit([&](TVectorUnit) {
        TRandom Random(4242);
        int Failures = 0;
        int TwoMinuteRuns = 0;
        for (int Case = 0; Case < 200 && Failures < MaxReportedFailures; ++Case) {
            const TQueueSimInput Input = TwoMinuteInput(Random);
            TwoMinuteRuns += TPairTableMinutes(TRunPlan(Input)).Indexing().MinutesPerIndex == 2 ? 1 : 0;
            if (Case % 2 == 0) {
                Failures += CompareOnDraws(Input, TPhasedDraws(Random));
            } else {
                Failures += CompareOnDraws(Input, [&Random](std::uint32_t Bound) { return EdgeDraw(Random, Bound); });
            }
        }
        EXPECT_EQ(TwoMinuteRuns, 200);
    });
}

TEST(SimulateQueueDifferential, QueuesSteeredOntoTheThreshold)
{
    ForEachVectorUnit([&](TVectorUnit) {
        TRandom Random(4242);
        int Failures = 0;
        for (int Case = 0; Case < 6000 && Failures < MaxReportedFailures; ++Case) {
            TQueueSimInput Input;
            switch (Case % 3) {
                case 0:
                    Input = RandomInput(Random);
                    // Arrival draws that can reach any queue, and enough minutes to walk along the threshold.
                    Input.MaxArrivals = Chance(Random, 0.7) ? -2 : Input.MaxArrivals;
                    Input.SimulationTime = static_cast<std::int32_t>(Uniform(Random, 1, 60));
                    break;
                case 1:
                    Input = WholeCrossingInput(Random);
                    break;
                default:
                    Input = NearCrossingInput(Random);
                    break;
            }
            Failures += CompareOnDraws(Input, TThresholdSteering(Input, Random));
        }
    });
}

TEST(SimulateQueueDifferential, ProgramDrawsReplayedOnTheReference)
{
    ForEachVectorUnit([&](TVectorUnit) {
        TRandom Random(777);
        int Failures = 0;
        for (int Case = 0; Case < 1200 && Failures < MaxReportedFailures; ++Case) {
            TQueueSimInput Input = Case % 8 == 0 ? GrowingQueueInput(Random)
                : Case % 8 == 1                  ? TwoMinuteInput(Random)
                                                 : RandomInput(Random);
            if (Case % 8 != 0 && Chance(Random, 0.2)) {
                Input.SimulationTime = static_cast<std::int32_t>(Uniform(Random, 2049, 4500)); // more than one block
            }
            const std::uint64_t Seed = Random();
            TRandomGenerator Generator(Seed);
            TGeneratorDrawer Program(Generator);
            TRecordingDrawer Drawer(Program);
            const TRunPlan Plan(Input);
            const TRunOutcome Actual = OutcomeOf([&] { return RunQueueModel(Plan, Drawer, Plan.FastestForm()); });
            TReplaySource Replay(Drawer.Log());
            const TRunOutcome Expected = OutcomeOf([&] { return SimulateQueueAsDefined(Input, Replay); });
            // Every draw must be in range, as the definition assumes of its source, and all of them used.
            const bool InRange = Replay.Faithful();
            if (Actual != Expected || !InRange) {
                ADD_FAILURE() << Describe(Input) << " seed " << Seed << ": reference " << Expected << ", program "
                              << Actual << (InRange ? "" : "; draws out of range or not all used");
                ++Failures;
            }
        }
    });
}

} // namespace
