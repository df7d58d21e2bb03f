/*
 * Registers one benchmark per press case and later turns the logged runs into summary rows.
 * Registration must come before the benchmarks run and the rows after, since they look up finished
 * runs in the log by name.
 */
#include "bench/PressBench.h"

#include "bench/QueueCases.h"
#include "models/RandomSource.h"
#include "models/SimulateQueue.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr double MicrosecondsPerSecond = 1e6;
// Enough presses that the mean of a few microseconds each is steady, and few enough to take
// well under a second together.
constexpr int Presses = 5000;

// Registration and lookup both build the name here, so they cannot drift apart.
std::string PressName(const TPressCase& Case)
{
    return std::string("SimulateQueue/press/") + Case.Name;
}

void TimePress(benchmark::State& State, TQueueSimInput Input)
{
    double Share = 0.0;
    for (auto _ : State) {
        ReseedRandom();
        Share = SimulateQueue(Input);
        benchmark::DoNotOptimize(Share);
    }
    // Only the last press's share is checked; the negated form also catches NaN, which fails both
    // comparisons.
    if (!(Share >= 0.0 && Share <= 1.0)) {
        State.SkipWithError("the share of bad minutes is outside 0 to 1");
    }
}

} // namespace

void RegisterPressBenchmarks()
{
    for (const TPressCase& Case : PressCases) {
        benchmark::RegisterBenchmark(PressName(Case).c_str(), TimePress, Case.Input)
            ->Iterations(Presses)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

void AddPressRows(const TRunLog& Log, TSummary& Summary)
{
    for (const TPressCase& Case : PressCases) {
        TSummaryRow Row;
        Row.Label = Case.Label;
        Row.Target = "< " + Fixed(MaxPressSeconds * MicrosecondsPerSecond, 0) + " us";
        const TRunRecord* Run = Log.Find(PressName(Case));
        // The row is added even without a completed run, so the table keeps its place for every
        // case.
        if (RunCompleted(Run, Row)) {
            Row.Project = Fixed(Run->RealSeconds * MicrosecondsPerSecond, 2) + " us";
            Row.Mark = Run->RealSeconds < MaxPressSeconds ? TMark::Pass : TMark::Fail;
        }
        Summary.Rows.push_back(Row);
    }
}
