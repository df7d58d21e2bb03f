/*
 * Draws a seeded set of inputs, registers each as a reference run and a project run, and later
 * turns the logged runs into summary rows. Registration fills one shared state that the row
 * building reads, so it has to come first. The two halves meet only through run names, rebuilt
 * from an input's index. Row building ranks the inputs by speed-up, then calls the model again on
 * a few of them, so it costs running time of its own after the benchmarks have ended.
 */
#include "bench/SamplerBench.h"

#include "bench/QueueTimings.h"
#include "models/FloatErrors.h"
#include "models/RandomSource.h"
#include "models/SimulateQueue.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t SampleMinutes = 1'000'000;
constexpr double MinSpeedUp = 10.0;
constexpr std::size_t SlowestShown = 10;
// A double, so the estimates multiply without conversion. With the target of 3.0 seconds below, an
// input has to stay under about 1.4 ns per minute.
constexpr double LargestPress = 2147483647.0; // minutes
constexpr double LargestPressTarget = 3.0; // seconds, as for the named largest presses
constexpr std::size_t RetimedLongest = 5;
constexpr std::int32_t RetimedMinutes = 10'000'000;
const std::string SamplePrefix = "SimulateQueue/sample/";

struct TSampling
{
    TSamplerOptions Options;
    std::vector<TQueueSimInput> Inputs;
};

TSampling& Sampling()
{
    // Built on the first call and kept until the program ends, so registration and row building
    // see the same object.
    static TSampling State;
    return State;
}

std::string SampleName(std::size_t Number, const char* Side)
{
    // This text is also the key in the run log: number 3 with side "project" gives
    // "SimulateQueue/sample/3/project". A change here reaches registration and lookup together.
    return SamplePrefix + std::to_string(Number) + "/" + Side;
}

// Built in a stream: GCC 12 warns falsely (-Wrestrict) on some chains of std::string additions.
std::string Describe(const TQueueSimInput& Input)
{
    std::ostringstream Text;
    Text << "(" << Input.MaxServiceTime << ", " << Input.MinServiceTime << ", " << Input.MaxArrivals << ", "
         << Input.SimulationTime << ", " << Input.AllowedWait << ", " << Input.DeskCount << ")";
    return Text.str();
}

std::string SampleLabel(std::size_t Number, const TQueueSimInput& Input)
{
    std::ostringstream Text;
    Text << "sample " << Number << " " << Describe(Input);
    return Text.str();
}

// The program's seconds per minute on Input at RetimedMinutes, the median of three runs, each after
// the reseeding the window does; none where a run ends in an error.
std::optional<double> RetimedSecondsPerMinute(TQueueSimInput Input)
{
    // Input is a by-value copy, so the stored sample keeps its own SimulationTime.
    Input.SimulationTime = RetimedMinutes;
    std::vector<double> Times;
    for (int Run = 0; Run < 3; ++Run) {
        ReseedRandom();
        const auto Start = std::chrono::steady_clock::now();
        try {
            // DoNotOptimize counts the result as used; otherwise the compiler could drop the call
            // being timed.
            benchmark::DoNotOptimize(SimulateQueue(Input));
        } catch (const EError&) {
            // One failed run discards the times already taken, and the caller falls back on the
            // figure from the benchmark run.
            return std::nullopt;
        }
        const std::chrono::duration<double> Taken = std::chrono::steady_clock::now() - Start;
        Times.push_back(Taken.count() / RetimedMinutes);
    }
    std::sort(Times.begin(), Times.end());
    // Index 1 is the median because exactly three times are present here. Runs of 0.029, 0.031 and
    // 0.090 s give 3.1 ns per minute, and the slow one has no pull on it.
    return Times[1];
}

std::string RerunHint(std::uint64_t Seed, int Count)
{
    std::ostringstream Text;
    Text << "--sample_seed=" << Seed << " --sample_count=" << Count;
    return Text.str();
}

} // namespace

bool IsSampledRun(const std::string& Name)
{
    // A name shorter than the prefix simply compares unequal.
    return Name.compare(0, SamplePrefix.size(), SamplePrefix) == 0;
}

void RegisterSamplerBenchmarks(const TSamplerOptions& Options)
{
    TSampling& State = Sampling();
    State.Options = Options;
    State.Inputs = SampleInputs(Options.Seed, Options.Count, SampleMinutes);
    // Printed before any benchmark runs, so the seed is on the console even if a later run stops
    // the program.
    std::cout << "Sampling " << Options.Count << " inputs of " << SampleMinutes << " minutes with seed " << Options.Seed
              << " (" << RerunHint(Options.Seed, Options.Count) << " runs them again)\n";
    // The reference once, the program three times: the reference's run is tens of milliseconds, the
    // program's a few, and their mean is steadier.
    for (std::size_t Number = 0; Number < State.Inputs.size(); ++Number) {
        benchmark::RegisterBenchmark(SampleName(Number, "reference").c_str(), TimeReference, State.Inputs[Number])
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(SampleName(Number, "project").c_str(), TimeProject, State.Inputs[Number])
            ->Iterations(3)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

void AddSamplerRows(const TRunLog& Log, TSummary& Summary)
{
    const TSampling& State = Sampling();
    // Pairs of speed-up and input index: sorting goes by speed-up, and equal speed-ups fall back
    // on the index.
    std::vector<std::pair<double, std::size_t>> Ratios;
    std::size_t Failed = 0;
    std::size_t Ran = 0;
    for (std::size_t Number = 0; Number < State.Inputs.size(); ++Number) {
        const TRunRecord* Reference = Log.Find(SampleName(Number, "reference"));
        const TRunRecord* Project = Log.Find(SampleName(Number, "project"));
        // An input needs both runs, so one left out by a benchmark filter is skipped and not
        // counted in Ran.
        if (Reference == nullptr || Project == nullptr) {
            continue;
        }
        ++Ran;
        if (!Reference->Error.empty() || !Project->Error.empty()) {
            // A wrong share: shown, and the run exits with an error.
            Summary.Rows.push_back(
                SpeedUpRow(SampleLabel(Number, State.Inputs[Number]), Reference, Project, MinSpeedUp));
            continue;
        }
        // Every input counted in Ran ends in one of three places: an error row above, Ratios, or
        // the Failed count that the last note reports.
        if (const auto Ratio = SpeedUp(Reference, Project)) {
            Ratios.emplace_back(*Ratio, Number);
        } else {
            ++Failed;
        }
    }
    // With no sampled pair in the log the table gets neither rows nor a note from here.
    if (Ran == 0) {
        return;
    }
    // Ascending, so the front is the lowest speed-up. The rows of the slowest, the lowest row and
    // the median below all rely on this order.
    std::sort(Ratios.begin(), Ratios.end());
    for (std::size_t Rank = 0; Rank < Ratios.size() && Rank < SlowestShown; ++Rank) {
        const std::size_t Number = Ratios[Rank].second;
        // Non-null, because each number in Ratios passed the null check in the first loop and Log
        // is not changed here.
        const TRunRecord* Project = Log.Find(SampleName(Number, "project"));
        TSummaryRow Row = SpeedUpRow(SampleLabel(Number, State.Inputs[Number]),
                                     Log.Find(SampleName(Number, "reference")), Project, MinSpeedUp);
        // What the same input would cost at the largest press, from its ns per minute.
        const double PressSeconds = Project->Counter("per_minute").value_or(0.0) * LargestPress;
        Row.Project += " (largest press ~" + Fixed(PressSeconds, 2) + " s)";
        Summary.Rows.push_back(Row);
    }
    // The input whose largest press would take longest, whatever its speed-up. The longest few at 10^6
    // minutes, a few milliseconds each, are timed again on longer runs, so that a pause of the machine
    // in one short run does not pick the row.
    std::vector<std::pair<double, std::size_t>> Longest;
    for (const auto& Entry : Ratios) {
        const std::size_t Number = Entry.second;
        Longest.emplace_back(Log.Find(SampleName(Number, "project"))->Counter("per_minute").value_or(0.0), Number);
    }
    // Sorting through reverse iterators leaves the vector in descending order, the longest first.
    std::sort(Longest.rbegin(), Longest.rend());
    Longest.resize(std::min(Longest.size(), RetimedLongest));
    for (auto& [SecondsPerMinute, Number] : Longest) {
        // The binding is a reference, so the new figure replaces the old one inside Longest. If
        // the longer runs fail, the short run's figure stays.
        SecondsPerMinute = RetimedSecondsPerMinute(State.Inputs[Number]).value_or(SecondsPerMinute);
    }
    // The new figures can change the order: inputs at 1.9 and 1.8 ns that retime to 1.3 and 1.6 ns
    // swap places, and the row then shows 1.6 ns, about 3.44 s, a miss.
    std::sort(Longest.rbegin(), Longest.rend());
    if (!Longest.empty()) {
        const auto [SecondsPerMinute, Number] = Longest.front();
        const double Seconds = SecondsPerMinute * LargestPress;
        TSummaryRow Row;
        Row.Label = "sampler, longest largest press: " + SampleLabel(Number, State.Inputs[Number]);
        Row.Project = NsPerMinute(SecondsPerMinute) + " (~" + Fixed(Seconds, 2) + " s est.)";
        Row.Target = "< " + Fixed(LargestPressTarget, 1) + " s";
        Row.Mark = Seconds < LargestPressTarget ? TMark::Pass : TMark::Fail;
        Summary.Rows.push_back(Row);
    }
    TSummaryRow Lowest;
    Lowest.Label = "sampler, lowest of " + std::to_string(Ratios.size());
    Lowest.Target = ">= " + Fixed(MinSpeedUp, 0) + "x";
    if (!Ratios.empty()) {
        Lowest.SpeedUp = Fixed(Ratios.front().first, 1) + "x";
        Lowest.Mark = Ratios.front().first >= MinSpeedUp ? TMark::Pass : TMark::Fail;
        // For an even count this takes the upper of the two middle values: of 10 ratios, the sixth
        // lowest.
        Lowest.Project = "median " + Fixed(Ratios[Ratios.size() / 2].first, 1) + "x";
    } else {
        Lowest.Mark = TMark::NotRun;
    }
    Summary.Rows.push_back(Lowest);
    std::ostringstream Note;
    Note << "sampler: " << Ran << " inputs (MaxServiceTime, MinServiceTime, MaxArrivals, SimulationTime, "
         << "AllowedWait, DeskCount) drawn with seed " << State.Options.Seed << "; the slowest "
         << std::min(SlowestShown, Ratios.size()) << " are shown. Run them again with "
         << RerunHint(State.Options.Seed, State.Options.Count) << " or BANKQUEUE_SAMPLE_SEED=" << State.Options.Seed
         << ".";
    Summary.Notes.push_back(Note.str());
    if (Failed > 0) {
        Summary.Notes.push_back("sampler: " + std::to_string(Failed)
                                + " runs drew a zero service time and ended in the model's division error; they are "
                                  "not timings and are left out.");
    }
}
