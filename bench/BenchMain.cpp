// Runs every benchmark, printing Google Benchmark's usual lines, and ends with one table that sets the
// program's figures beside the reference and the targets. Google Benchmark's flags work as usual
// (--benchmark_filter=SimulateQueue, --benchmark_repetitions=5); rows whose runs were filtered out
// show "not run". --sample_seed=N and --sample_count=N (or BANKQUEUE_SAMPLE_SEED and
// BANKQUEUE_SAMPLE_COUNT) choose the sampled inputs (SamplerBench.h).
#include "bench/DeskCountBench.h"
#include "bench/PressBench.h"
#include "bench/SamplerBench.h"
#include "bench/SimulateQueueBench.h"
#include "bench/Summary.h"
#ifdef BANKQUEUE_BENCH_WINDOW
#include "bench/WindowBench.h"
#endif

#include <benchmark/benchmark.h>
#include <iostream>
#include <string_view>
#include <unistd.h>

namespace {

// The console colours, as --benchmark_color asks: Google Benchmark applies the flag only to its own
// reporter, and this one replaces it. "auto" (the default) colours a terminal only.
benchmark::ConsoleReporter::OutputOptions ConsoleOptions(int argc, char** argv)
{
    bool Colour = isatty(STDOUT_FILENO) != 0;
    constexpr std::string_view Flag = "--benchmark_color=";
    for (int Index = 1; Index < argc; ++Index) {
        const std::string_view Argument = argv[Index];
        if (Argument.substr(0, Flag.size()) == Flag) {
            const std::string_view Value = Argument.substr(Flag.size());
            if (Value != "auto") {
                Colour = Value == "true" || Value == "yes" || Value == "1";
            }
        }
    }
    return Colour ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

} // namespace

int main(int argc, char** argv)
{
    const TSamplerOptions Sampler = TakeSamplerOptions(argc, argv);
    RegisterSimulateQueueBenchmarks();
    RegisterPressBenchmarks();
    RegisterSamplerBenchmarks(Sampler);
    RegisterDeskCountBenchmarks();
#ifdef BANKQUEUE_BENCH_WINDOW
    RegisterWindowBenchmarks();
#endif

    const auto Options = ConsoleOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
#ifdef BANKQUEUE_BENCH_WINDOW
    const auto Application = MakeOffscreenApplication(argc, argv);
#endif
    TRunLog Log;
    TLoggingReporter Reporter(Log, Options, IsSampledRun);
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();

    TSummary Summary;
    AddSimulateQueueRows(Log, Summary);
    AddPressRows(Log, Summary);
    AddSamplerRows(Log, Summary);
    AddDeskCountRows(Log, Summary);
#ifdef BANKQUEUE_BENCH_WINDOW
    AddWindowRows(Log, Summary);
#endif
    Summary.Print(std::cout);
    // A missed target is a measurement, not a failure of the run; a wrong result is.
    return Summary.AnyError() ? 1 : 0;
}
