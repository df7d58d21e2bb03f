// Keeps the runs as Google Benchmark reports them, and prints the one table the benchmarks end with:
// per row, the reference's and the program's figure, the speed-up, the target and whether it is met.
// Each benchmark file adds its own rows from the runs it registered.
#pragma once

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct TRunRecord
{
    double RealSeconds = 0.0; // wall time of one iteration
    benchmark::UserCounters Counters; // as the console shows them: rates already divided by the time
    std::string Error;

    std::optional<double> Counter(const std::string& Name) const;
};

class TRunLog
{
public:
    void Add(const benchmark::BenchmarkReporter::Run& Run);
    // With --benchmark_repetitions the median stands for the name; nothing when the name did not run.
    const TRunRecord* Find(const std::string& Name) const;

private:
    std::map<std::string, TRunRecord> Records;
};

// The console reporter, also keeping every run in a TRunLog. Runs whose name Quiet accepts are kept
// but not printed.
class TLoggingReporter : public benchmark::ConsoleReporter
{
public:
    TLoggingReporter(TRunLog& Log, OutputOptions Options, std::function<bool(const std::string&)> Quiet);
    void ReportRuns(const std::vector<Run>& Reports) override;

private:
    TRunLog& Runs;
    std::function<bool(const std::string&)> FQuiet;
};

enum class TMark { Pass, Fail, Info, NotRun, Error };

struct TSummaryRow
{
    std::string Label;
    std::string Reference;
    std::string Project;
    std::string SpeedUp;
    std::string Target;
    TMark Mark = TMark::Info;
};

struct TSummary
{
    std::vector<TSummaryRow> Rows;
    std::vector<std::string> Notes; // printed under the table

    // The table, the notes and the closing line.
    void Print(std::ostream& Out) const;
    bool AnyError() const;
    // One line: how many rows met their target, and those that did not (missed, not run or in error) by
    // label. Rows without a target count in neither.
    std::string ClosingLine() const;
};

// True when Run finished without error, so its figures can fill Row; otherwise marks Row as not run, or
// shows the run's error in it.
bool RunCompleted(const TRunRecord* Run, TSummaryRow& Row);

// Fixed-point text with Digits decimals.
std::string Fixed(double Value, int Digits);
