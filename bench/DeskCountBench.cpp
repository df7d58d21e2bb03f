#include "bench/DeskCountBench.h"

#include "models/RequiredDeskCount.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr TDeskCountInput LongestCountUp {1, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max()};
constexpr double Reports
    = static_cast<double>(DeskNeed(LongestCountUp)) - static_cast<double>(LongestCountUp.DeskCount);
constexpr double MaxSeconds = 1.5;

const std::string LatestName = "RequiredDeskCount/latest_kept";
const std::string VolatileName = "RequiredDeskCount/volatile_per_report";

void CheckCount(benchmark::State& State, std::int32_t Result, std::int32_t Shown)
{
    const std::int32_t Need = DeskNeed(LongestCountUp);
    if (Result != Need || Shown != Need) {
        State.SkipWithError("the count-up did not end at the need");
    }
}

void CountReports(benchmark::State& State)
{
    State.counters["per_report"]
        = benchmark::Counter(Reports, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The window's observer keeps the latest count and writes the field text once the count has settled.
// DoNotOptimize makes every report's value exist, so the compiler cannot skip to the last one; it
// asks for the value in a register, not for a store, which is all the window's observer does.
void TimeLatestKept(benchmark::State& State)
{
    std::int32_t Result = 0;
    std::int32_t Latest = 0;
    for (auto _ : State) {
        Result = RequiredDeskCount(LongestCountUp, [&Latest](std::int32_t Count) {
            Latest = Count;
            benchmark::DoNotOptimize(static_cast<const std::int32_t&>(Latest));
        });
        std::string FieldText = std::to_string(Latest);
        benchmark::DoNotOptimize(FieldText.data());
        benchmark::ClobberMemory();
    }
    CheckCount(State, Result, Latest);
    CountReports(State);
}

// Every report stored to memory: the honest cost of an observer that does some real work per call.
void TimeVolatilePerReport(benchmark::State& State)
{
    std::int32_t Result = 0;
    volatile std::int32_t Shown = 0;
    for (auto _ : State) {
        Result = RequiredDeskCount(LongestCountUp, [&Shown](std::int32_t Count) { Shown = Count; });
    }
    CheckCount(State, Result, Shown);
    CountReports(State);
}

TSummaryRow CountRow(const TRunLog& Log, const std::string& Name, const std::string& Label, bool HasTarget)
{
    TSummaryRow Row;
    Row.Label = Label;
    Row.Target = HasTarget ? "< " + Fixed(MaxSeconds, 1) + " s" : "";
    const TRunRecord* Run = Log.Find(Name);
    if (!RunCompleted(Run, Row)) {
        return Row;
    }
    Row.Project = Fixed(Run->RealSeconds, 3) + " s (" + Fixed(Run->Counter("per_report").value_or(0.0) * 1e9, 3)
        + " ns/report)";
    if (HasTarget) {
        Row.Mark = Run->RealSeconds < MaxSeconds ? TMark::Pass : TMark::Fail;
    }
    return Row;
}

} // namespace

void RegisterDeskCountBenchmarks()
{
    benchmark::RegisterBenchmark(LatestName.c_str(), TimeLatestKept)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(VolatileName.c_str(), TimeVolatilePerReport)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

void AddDeskCountRows(const TRunLog& Log, TSummary& Summary)
{
    Summary.Rows.push_back(CountRow(Log, LatestName, "desk count, latest kept", true));
    Summary.Rows.push_back(CountRow(Log, VolatileName, "desk count, volatile store", false));
    Summary.Notes.push_back("desk count: DeskCount -2147483648, ServiceTime 1, ArrivalsPerMinute 2147483647, "
                            "so "
                            + Fixed(Reports, 0)
                            + " reports; \"latest kept\" is the window's observer, \"volatile store\" "
                              "writes every report to memory.");
}
