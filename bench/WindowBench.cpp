/*
 * Times one press of Button3 on a real form, created on a platform without a screen, and reports
 * it against a limit in seconds. The application object has to exist before the benchmark runs,
 * because the form is built inside it.
 */
#include "bench/WindowBench.h"

#include "ui/Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <string>

namespace {

const std::string PressName = "TForm1/Button3Click_longest_count_up";
constexpr double MaxSeconds = 1.5;

void TimePress(benchmark::State& State)
{
    TForm1 Form;
    Form.Edit8->setText(QStringLiteral("1"));
    Form.Edit10->setText(QStringLiteral("-2147483648"));
    Form.Edit9->setText(QStringLiteral("2147483647"));
    for (auto _ : State) {
        // Emptied before each press, so the check after the loop cannot succeed on text left from
        // before.
        Form.Edit11->clear();
        Form.Button3Click();
        benchmark::ClobberMemory();
    }
    if (Form.Edit11->text() != QStringLiteral("2147483647")) {
        State.SkipWithError("the press did not show the need");
    }
}

} // namespace

std::unique_ptr<QApplication> MakeOffscreenApplication(int& Argc, char** Argv)
{
    // Has to be set before the constructor below, which chooses the platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to Argc, so the caller's variable has to outlive it.
    return std::make_unique<QApplication>(Argc, Argv);
}

void RegisterWindowBenchmarks()
{
    benchmark::RegisterBenchmark(PressName.c_str(), TimePress)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

void AddWindowRows(const TRunLog& Log, TSummary& Summary)
{
    TSummaryRow Row;
    Row.Label = "Button3Click, longest count-up";
    Row.Target = "< " + Fixed(MaxSeconds, 1) + " s";
    const TRunRecord* Run = Log.Find(PressName);
    if (RunCompleted(Run, Row)) {
        Row.Project = Fixed(Run->RealSeconds * 1e3, 3) + " ms";
        Row.Mark = Run->RealSeconds < MaxSeconds ? TMark::Pass : TMark::Fail;
    }
    Summary.Rows.push_back(Row);
}
