// The whole right-hand press of the window, Button3Click on an offscreen TForm1, over the longest
// count-up: 4294967295 reports through the window's own observer, then the one field write.
#pragma once

#include "bench/Summary.h"

#include <QApplication>
#include <memory>

// The application object the window needs, on Qt's offscreen platform; it must outlive the run.
std::unique_ptr<QApplication> MakeOffscreenApplication(int& Argc, char** Argv);

void RegisterWindowBenchmarks();
void AddWindowRows(const TRunLog& Log, TSummary& Summary);
