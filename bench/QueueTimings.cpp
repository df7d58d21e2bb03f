/*
 * Times the step-for-step model and the program's own through one shared loop, then compares them
 * by time per simulated minute. Each run leaves its result in counters: "per_minute" after normal
 * runs, "model_error" after a division error. The row functions read "per_minute" back from the
 * log, so the two runs may simulate different numbers of minutes.
 */
#include "bench/QueueTimings.h"

#include "bench/MtRandomSource.h"
#include "models/FloatErrors.h"
#include "models/QueueModelDefinition.h"
#include "models/RandomSource.h"
#include "models/SimulateQueue.h"

namespace {

constexpr double NsPerSecond = 1e9;

// Seconds per simulated minute, shown by the console as e.g. "per_minute=1.2ns".
void CountMinutes(benchmark::State& State, std::int32_t Minutes)
{
    // The rate flag multiplies the minutes by the iterations and divides by the elapsed time; the
    // invert flag turns that into seconds per minute. Three iterations of 10,000,000 minutes in
    // 0.03 s give 1e9 minutes per second, inverted to 1e-9 s.
    State.counters["per_minute"] = benchmark::Counter(
        static_cast<double>(Minutes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times Run (which returns the share) on every iteration after Prepare, which is left out of the time.
template <class TPrepare, class TRun>
void TimeRuns(benchmark::State& State, const TQueueSimInput& Input, TPrepare&& Prepare, TRun&& Run)
{
    double Share = 0.0;
    bool Failed = false;
    for (auto _ : State) {
        State.PauseTiming();
        Prepare();
        State.ResumeTiming();
        // Catching costs nothing until something is thrown.
        try {
            Share = Run();
        } catch (const EError&) {
            // The loop carries on after an error, but a single failed iteration discards the
            // figure of the whole run.
            Failed = true;
        }
        benchmark::DoNotOptimize(Share);
    }
    if (Failed) {
        State.counters["model_error"] = 1.0;
        return;
    }
    if (!(Share >= 0.0 && Share <= 1.0)) {
        State.SkipWithError("the share of bad minutes is outside 0 to 1");
    }
    CountMinutes(State, Input.SimulationTime);
}

} // namespace

void TimeReference(benchmark::State& State, TQueueSimInput Input)
{
    TMtRandomSource Source;
    // A new source is assigned before each iteration, so every run starts from a fresh clock seed,
    // as the program's runs do after ReseedRandom.
    TimeRuns(
        State, Input, [&] { Source = TMtRandomSource(); }, [&] { return SimulateQueueAsDefined(Input, Source); });
}

void TimeProject(benchmark::State& State, TQueueSimInput Input)
{
    // The window reseeds before every press; it is kept out of the time so that only the minutes count.
    TimeRuns(
        State, Input, [] { ReseedRandom(); }, [&] { return SimulateQueue(Input); });
}

std::string NsPerMinute(double SecondsPerMinute)
{
    return Fixed(SecondsPerMinute * NsPerSecond, 2) + " ns/min";
}

std::optional<double> SpeedUp(const TRunRecord* Reference, const TRunRecord* Project)
{
    if (Reference == nullptr || Project == nullptr || !Reference->Error.empty() || !Project->Error.empty()) {
        return std::nullopt;
    }
    const auto ReferencePerMinute = Reference->Counter("per_minute");
    const auto ProjectPerMinute = Project->Counter("per_minute");
    // Requiring a positive divisor keeps the ratio finite when the program's figure is zero.
    if (!ReferencePerMinute || !ProjectPerMinute || *ProjectPerMinute <= 0.0) {
        return std::nullopt;
    }
    return *ReferencePerMinute / *ProjectPerMinute;
}

TSummaryRow SpeedUpRow(const std::string& Label, const TRunRecord* Reference, const TRunRecord* Project,
                       double MinSpeedUp)
{
    TSummaryRow Row;
    Row.Label = Label;
    Row.Target = ">= " + Fixed(MinSpeedUp, 0) + "x";
    if (Reference == nullptr || Project == nullptr) {
        Row.Mark = TMark::NotRun;
        return Row;
    }
    if (!Reference->Error.empty() || !Project->Error.empty()) {
        Row.Reference = Reference->Error;
        Row.Project = Project->Error;
        Row.Mark = TMark::Error;
        return Row;
    }
    const auto Ratio = SpeedUp(Reference, Project);
    // Missing and failed runs have returned above, so what arrives here without a ratio lacks a
    // usable "per_minute", as after a model error.
    if (!Ratio) {
        Row.Project = "ended in a division error";
        Row.Mark = TMark::Info;
        return Row;
    }
    Row.Reference = NsPerMinute(Reference->Counter("per_minute").value_or(0.0));
    Row.Project = NsPerMinute(Project->Counter("per_minute").value_or(0.0));
    Row.SpeedUp = Fixed(*Ratio, 1) + "x";
    // The unrounded ratio decides, so 9.96 fails a target of 10 whatever the printed text shows.
    Row.Mark = *Ratio >= MinSpeedUp ? TMark::Pass : TMark::Fail;
    return Row;
}
