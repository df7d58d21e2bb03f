// Runs every benchmark, printing Google Benchmark's usual lines, and ends with one table that sets the
// program's figures beside the reference and the targets. Google Benchmark's flags work as usual
// (--benchmark_filter=SimulateQueue, --benchmark_repetitions=5); rows whose runs were filtered out
// show "not run".
#include "bench/DeskCountBench.h"
#include "bench/SimulateQueueBench.h"
#include "bench/Summary.h"

#include <benchmark/benchmark.h>
#include <iostream>

int main(int argc, char** argv)
{
    RegisterSimulateQueueBenchmarks();
    RegisterDeskCountBenchmarks();
    // The window press (Button3Click on an offscreen TForm1) registers here too, from WindowBench.cpp,
    // once the window exists.

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TRunLog Log;
    TLoggingReporter Reporter(Log);
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();

    TSummary Summary;
    AddSimulateQueueRows(Log, Summary);
    AddDeskCountRows(Log, Summary);
    Summary.Print(std::cout);
    // A missed target is a measurement, not a failure of the run; a wrong result is.
    return Summary.AnyError() ? 1 : 0;
}
