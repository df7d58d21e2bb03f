/*
 * Registers a reference run and a project run for each queue case, and turns the logged results
 * into rows for speed, for limits between forms and for memory. Runs and rows are tied together by
 * name alone, so registration and lookup have to build the same names. The largest run and one of
 * a tenth its length go through a wrapper that reads the process's peak memory before and after;
 * comparing their growth shows whether memory depends on the simulated length.
 */
#include "bench/SimulateQueueBench.h"

#include "bench/PeakMemory.h"
#include "bench/QueueCases.h"
#include "bench/QueueTimings.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string ReferenceName(const TQueueCase& Case)
{
    // The log holds one record per name, so two cases with the same Name would overwrite each
    // other's figures.
    return std::string("SimulateQueue/reference/") + Case.Name;
}
std::string ProjectName(const TQueueCase& Case)
{
    return std::string("SimulateQueue/project/") + Case.Name;
}
const std::string TenthName = "SimulateQueue/project/largest_run_tenth";

// As TimeProject, and records the peak resident memory of the run itself: the peak is restarted
// first, so "peak_growth" is what the run added to what the process held before it.
void TimeProjectWithMemory(benchmark::State& State, TQueueSimInput Input)
{
    // The restart has to come before the first reading, or Before would hold the peak of earlier
    // work. A refusal does not stop the run; it is passed on in "peak_restarted".
    const bool Restarted = RestartPeakResident();
    const auto Before = PeakResidentBytes();
    TimeProject(State, Input);
    const auto After = PeakResidentBytes();
    // Reported as an error because MemoryRow reads a missing counter as 0, which would look like a
    // run without growth.
    if (!Before || !After) {
        State.SkipWithError("VmHWM is not readable from /proc/self/status");
        return;
    }
    State.counters["peak"]
        = benchmark::Counter(static_cast<double>(*After), benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    // A peak only rises between restarts. Without the restart, a run that stays under an earlier
    // benchmark's peak shows a growth of zero.
    State.counters["peak_growth"] = benchmark::Counter(static_cast<double>(*After - *Before),
                                                       benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    State.counters["peak_restarted"] = Restarted ? 1.0 : 0.0;
}

// A run that kept per-minute state would add hundreds of MiB between the two lengths; a page or two
// of stack or allocator slack is not growth.
constexpr double MemorySlackBytes = 64.0 * 1024.0;

std::string Seconds(double Value)
{
    // Three decimals below ten seconds, one from there on: 2.577 gives "2.577 s", 41.23 gives
    // "41.2 s".
    return Fixed(Value, Value < 10.0 ? 3 : 1) + " s";
}
std::string KiB(double Bytes)
{
    return Fixed(Bytes / 1024.0, 0) + " KiB";
}

bool IsLargestRun(const TQueueCase& Case)
{
    // The std::string makes this a comparison of characters; == on two char pointers would compare
    // addresses.
    return std::string(Case.Name) == LargestRunName;
}

TSummaryRow CaseRow(const TRunLog& Log, const TQueueCase& Case)
{
    const TRunRecord* Reference = Log.Find(ReferenceName(Case));
    const TRunRecord* Project = Log.Find(ProjectName(Case));
    // A positive MinSpeedUp means the case is judged by its ratio to the reference; otherwise
    // MaxProjectSeconds decides.
    if (Case.MinSpeedUp > 0.0) {
        return SpeedUpRow(Case.Label, Reference, Project, Case.MinSpeedUp);
    }
    // The same row, with the wall time of the largest press as the target: the full run's own, or a
    // shorter run's scaled to LongestRun minutes.
    TSummaryRow Row = SpeedUpRow(Case.Label, Reference, Project, 0.0);
    // Set before the early return, so that a row without results still shows its target.
    Row.Target = "project < " + Fixed(Case.MaxProjectSeconds, 1) + " s";
    // The lines below dereference both pointers and rely on SpeedUp giving nothing when a run is
    // missing. The row then stays as SpeedUpRow filled it.
    if (!SpeedUp(Reference, Project)) {
        return Row;
    }
    const double ReferencePerMinute = Reference->Counter("per_minute").value_or(0.0);
    const double ProjectPerMinute = Project->Counter("per_minute").value_or(0.0);
    const bool Scaled = Case.Input.SimulationTime != LongestRun;
    // A run of the full length counts with its own measured time. A shorter one is extrapolated
    // from its time per minute, which the row marks with "~" and "est.".
    const double PressSeconds = Scaled ? ProjectPerMinute * LongestRun : Project->RealSeconds;
    Row.Reference = NsPerMinute(ReferencePerMinute) + " (~" + Seconds(ReferencePerMinute * LongestRun) + " est.*)";
    Row.Project = NsPerMinute(ProjectPerMinute) + " (" + (Scaled ? "~" : "") + Seconds(PressSeconds)
        + (Scaled ? " est.)" : ")");
    if (auto Ratio = SpeedUp(Reference, Project)) {
        Row.SpeedUp = Fixed(*Ratio, 1) + "x";
    }
    Row.Mark = PressSeconds < Case.MaxProjectSeconds ? TMark::Pass : TMark::Fail;
    return Row;
}

// The program's ns per minute just past a limit over just inside it.
TSummaryRow EdgeRow(const TRunLog& Log, const TFormEdge& Edge)
{
    TSummaryRow Row;
    Row.Label = Edge.Label;
    Row.Target = "< " + Fixed(MaxEdgeSlowDown, 1) + "x slower";
    const TRunRecord* Inside = Log.Find(std::string("SimulateQueue/project/") + Edge.Inside);
    const TRunRecord* Past = Log.Find(std::string("SimulateQueue/project/") + Edge.Past);
    // RunCompleted writes the reason into Row itself. When the inside run is not usable, the past
    // run is not looked at, so the row keeps the first reason.
    if (!RunCompleted(Inside, Row) || !RunCompleted(Past, Row)) {
        return Row;
    }
    const double InsidePerMinute = Inside->Counter("per_minute").value_or(0.0);
    const double PastPerMinute = Past->Counter("per_minute").value_or(0.0);
    // A missing counter reads as 0 here; the check keeps it out of the division below.
    if (InsidePerMinute <= 0.0 || PastPerMinute <= 0.0) {
        Row.Mark = TMark::NotRun;
        return Row;
    }
    Row.Reference = NsPerMinute(InsidePerMinute) + " inside";
    Row.Project = NsPerMinute(PastPerMinute) + " past";
    // Unlike the other rows, a higher figure is worse: 1.20 ns inside and 1.50 ns past the limit
    // print as "1.25x slower", and the row passes below MaxEdgeSlowDown.
    const double SlowDown = PastPerMinute / InsidePerMinute;
    Row.SpeedUp = Fixed(SlowDown, 2) + "x slower";
    Row.Mark = SlowDown < MaxEdgeSlowDown ? TMark::Pass : TMark::Fail;
    return Row;
}

TSummaryRow MemoryRow(const std::string& Label, const TRunRecord* Run)
{
    TSummaryRow Row;
    Row.Label = Label;
    // On success Mark keeps its default, Info, which AddSimulateQueueRows takes as the sign that
    // the run completed.
    if (!RunCompleted(Run, Row)) {
        return Row;
    }
    Row.Project = "VmHWM " + KiB(Run->Counter("peak").value_or(0.0)) + ", +"
        + KiB(Run->Counter("peak_growth").value_or(0.0)) + " in the run";
    return Row;
}

} // namespace

void RegisterSimulateQueueBenchmarks()
{
    // Each input's program run right after its reference run: the machine's speed drifts by up to twice
    // within minutes, and runs seconds apart keep a ratio clearer of it than the two halves of the run.
    for (const TQueueCase& Case : QueueCases) {
        // Only the reference's copy gets the shorter length; the project runs Case.Input as it
        // stands. Their wall times are therefore not comparable, only their times per minute.
        TQueueSimInput ReferenceInput = Case.Input;
        ReferenceInput.SimulationTime = Case.ReferenceMinutes;
        benchmark::RegisterBenchmark(ReferenceName(Case).c_str(), TimeReference, ReferenceInput)
            ->Iterations(Case.ReferenceIterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        // The wrapper is registered under the same name TimeProject would have, so CaseRow finds
        // the largest run like any other.
        benchmark::RegisterBenchmark(ProjectName(Case).c_str(),
                                     IsLargestRun(Case) ? TimeProjectWithMemory : TimeProject, Case.Input)
            ->Iterations(Case.ProjectIterations)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    // Registered after the full-length run. Where the peak cannot be restarted, this run's growth
    // is measured on top of that run's peak.
    benchmark::RegisterBenchmark(TenthName.c_str(), TimeProjectWithMemory, TenthOfLargestRun)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

void AddSimulateQueueRows(const TRunLog& Log, TSummary& Summary)
{
    // Stays null if no case bears LargestRunName; the memory row then reads "not run" and the
    // footnote on the reference is left out.
    const TQueueCase* Largest = nullptr;
    for (const TQueueCase& Case : QueueCases) {
        Summary.Rows.push_back(CaseRow(Log, Case));
        if (IsLargestRun(Case)) {
            Largest = &Case;
        }
    }

    for (const TFormEdge& Edge : FormEdges) {
        Summary.Rows.push_back(EdgeRow(Log, Edge));
    }

    const TRunRecord* Full = Largest != nullptr ? Log.Find(ProjectName(*Largest)) : nullptr;
    const TRunRecord* Tenth = Log.Find(TenthName);
    TSummaryRow FullRow = MemoryRow("peak memory, " + std::to_string(LongestRun) + " min", Full);
    TSummaryRow TenthRow
        = MemoryRow("peak memory, " + std::to_string(TenthOfLargestRun.SimulationTime) + " min", Tenth);
    FullRow.Target = "no growth vs 10x shorter";
    // Info on both means that both runs completed, so both pointers are non-null and there are two
    // growths to compare.
    if (FullRow.Mark == TMark::Info && TenthRow.Mark == TMark::Info) {
        const double Growth = Full->Counter("peak_growth").value_or(0.0);
        const double TenthGrowth = Tenth->Counter("peak_growth").value_or(0.0);
        // With 128 KiB of growth in the shorter run the limit is 192 KiB: 180 KiB in the full run
        // passes, 200 KiB fails.
        FullRow.Mark = Growth <= TenthGrowth + MemorySlackBytes ? TMark::Pass : TMark::Fail;
        if (Full->Counter("peak_restarted").value_or(0.0) == 0.0) {
            Summary.Notes.push_back("The kernel refused to restart VmHWM: the peak growth is measured against the "
                                    "peak of all earlier benchmarks.");
        }
    } else if (FullRow.Mark == TMark::Info) {
        // The full run has figures but nothing to be compared with. Left at Info, the row would
        // drop out of the closing line's count.
        FullRow.Mark = TMark::NotRun;
    }
    // Added only now because push_back stores a copy, which later changes of Mark would not reach.
    Summary.Rows.push_back(FullRow);
    Summary.Rows.push_back(TenthRow);

    Summary.Notes.push_back("reference: the step-for-step model (x87 quotients, checks before each division) drawing "
                            "from std::mt19937 with std::uniform_int_distribution, timed on fewer minutes of the same "
                            "input; ns per simulated minute is the comparable figure.");
    if (Largest != nullptr) {
        Summary.Notes.push_back("* the reference was not run for " + std::to_string(LongestRun)
                                + " minutes: its time is its ns/min on " + std::to_string(Largest->ReferenceMinutes)
                                + " minutes of the same input (2000000 for the other largest presses) times "
                                + std::to_string(LongestRun) + "; a program time marked est. is its ns/min on "
                                + std::to_string(LongestRun / 10) + " minutes likewise.");
    }
}
