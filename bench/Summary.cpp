/*
 * Collects benchmark results by name and prints the closing table. The reporter hands each run to
 * the log before deciding whether the console shows it; the benchmark files then look up their
 * runs, fill rows and set a mark on each. Those marks alone decide the result column, the closing
 * line and the error answer. The reporter keeps a reference to the log, so the log has to outlive
 * it.
 */
#include "bench/Summary.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iomanip>
#include <sstream>
#include <utility>

std::optional<double> TRunRecord::Counter(const std::string& Name) const
{
    const auto Found = Counters.find(Name);
    if (Found == Counters.end()) {
        // Nothing, not zero, for an unknown counter: the caller chooses what a missing figure
        // means.
        return std::nullopt;
    }
    return Found->second.value;
}

void TRunLog::Add(const benchmark::BenchmarkReporter::Run& Run)
{
    TRunRecord Record;
    // The library reports the total over all iterations: 0.012 s over 3 gives 0.004 s. The check
    // avoids dividing by zero for a run without iterations.
    Record.RealSeconds = Run.iterations > 0 ? Run.real_accumulated_time / static_cast<double>(Run.iterations)
                                            : Run.real_accumulated_time;
    Record.Counters = Run.counters;
    if (Run.error_occurred) {
        // An empty Error stands for success elsewhere, so a failure without a message needs some
        // text.
        Record.Error = Run.error_message.empty() ? "error" : Run.error_message;
    }
    // Keyed by the registered name, without the "/iterations:3/real_time" the options append.
    std::string Name = Run.run_name.function_name;
    if (Run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) {
        Name += "_" + Run.aggregate_name;
    }
    // A later run of the same name replaces the earlier one, so of plain repetitions the last
    // stays.
    Records[Name] = Record;
}

const TRunRecord* TRunLog::Find(const std::string& Name) const
{
    // The median is tried first. The pointer returned stays valid while other names are added,
    // since std::map does not move its elements, but adding the same name again changes what it
    // points to.
    for (const std::string& Key : {Name + "_median", Name}) {
        const auto Found = Records.find(Key);
        if (Found != Records.end()) {
            return &Found->second;
        }
    }
    return nullptr;
}

TLoggingReporter::TLoggingReporter(TRunLog& Log, OutputOptions Options, std::function<bool(const std::string&)> Quiet)
    : ConsoleReporter(Options)
    , Runs(Log)
    , FQuiet(std::move(Quiet))
{
}

void TLoggingReporter::ReportRuns(const std::vector<Run>& Reports)
{
    std::vector<Run> Shown;
    for (const Run& Report : Reports) {
        // Of the aggregates only the median is kept; mean and deviation add nothing to the table.
        if (Report.run_type == Run::RT_Iteration || Report.aggregate_name == "median") {
            Runs.Add(Report);
        }
        // FQuiet has to hold a function: calling an empty std::function throws.
        if (!FQuiet(Report.run_name.function_name)) {
            Shown.push_back(Report);
        }
    }
    if (!Shown.empty()) {
        ConsoleReporter::ReportRuns(Shown);
    }
}

namespace {

const char* MarkText(TMark Mark)
{
    switch (Mark) {
        case TMark::Pass:
            return "pass";
        case TMark::Fail:
            return "FAIL";
        case TMark::Info:
            return "-";
        case TMark::NotRun:
            return "not run";
        case TMark::Error:
            return "ERROR";
    }
    // Reached only for a value outside the enumerators. Without a default label the compiler can
    // warn when a new mark is not handled above.
    return "?";
}

} // namespace

void TSummary::Print(std::ostream& Out) const
{
    using TCells = std::array<std::string, 6>;
    std::vector<TCells> Lines;
    Lines.push_back({"row", "reference", "project", "speed-up", "target", "result"});
    for (const TSummaryRow& Row : Rows) {
        Lines.push_back({Row.Label, Row.Reference, Row.Project, Row.SpeedUp, Row.Target, MarkText(Row.Mark)});
    }
    // Widths are counted in bytes, so cells line up only while their text is ASCII.
    std::array<std::size_t, 6> Widths {};
    for (const TCells& Cells : Lines) {
        for (std::size_t Column = 0; Column < Cells.size(); ++Column) {
            Widths[Column] = std::max(Widths[Column], Cells[Column].size());
        }
    }
    std::size_t Total = 0;
    for (const std::size_t Width : Widths) {
        // The 2 is the gap printed after each cell.
        Total += Width + 2;
    }
    Out << '\n' << std::string(Total, '-') << '\n';
    for (std::size_t Line = 0; Line < Lines.size(); ++Line) {
        const TCells& Cells = Lines[Line];
        // setw holds for one output only, while left and right persist, so both are set anew for
        // each cell.
        for (std::size_t Column = 0; Column < Cells.size(); ++Column) {
            // The label is left-aligned, the figures right-aligned so that their decimals line up.
            Out << (Column == 0 ? std::left : std::right) << std::setw(static_cast<int>(Widths[Column]))
                << Cells[Column] << "  ";
        }
        Out << '\n';
        if (Line == 0) {
            Out << std::string(Total, '-') << '\n';
        }
    }
    Out << std::string(Total, '-') << '\n';
    for (const std::string& Note : Notes) {
        Out << Note << '\n';
    }
    Out << ClosingLine() << '\n';
}

std::string TSummary::ClosingLine() const
{
    int Passed = 0;
    std::vector<std::string> NotPassed;
    for (const TSummaryRow& Row : Rows) {
        if (Row.Mark == TMark::Pass) {
            ++Passed;
        } else if (Row.Mark != TMark::Info) {
            // A missed row adds its label and mark, as in "Rows passed: 5, did not: 2 (a: FAIL; b:
            // not run)".
            NotPassed.push_back(Row.Label + ": " + MarkText(Row.Mark));
        }
    }
    // Labels hold commas ("sampled, SEED #N"), so the rows are parted by semicolons.
    std::string Line = "Rows passed: " + std::to_string(Passed) + ", did not: " + std::to_string(NotPassed.size());
    for (std::size_t Index = 0; Index < NotPassed.size(); ++Index) {
        Line += (Index == 0 ? " (" : "; ") + NotPassed[Index];
    }
    return NotPassed.empty() ? Line : Line + ")";
}

bool TSummary::AnyError() const
{
    // A missed target or a row that did not run is not an error here.
    return std::any_of(Rows.begin(), Rows.end(), [](const TSummaryRow& Row) { return Row.Mark == TMark::Error; });
}

std::string Fixed(double Value, int Digits)
{
    std::ostringstream Text;
    Text << std::fixed << std::setprecision(Digits) << Value;
    return Text.str();
}

bool RunCompleted(const TRunRecord* Run, TSummaryRow& Row)
{
    if (Run == nullptr) {
        Row.Mark = TMark::NotRun;
        return false;
    }
    if (!Run->Error.empty()) {
        // The project column takes the text even when the failed run is the reference's.
        Row.Project = Run->Error;
        Row.Mark = TMark::Error;
        return false;
    }
    return true;
}
