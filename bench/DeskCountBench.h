// The deterministic model's longest count-up, from DeskCount -2147483648 to a need of 2147483647:
// 4294967295 reports, once with an observer like the window's and once with a volatile store per report.
#pragma once

#include "bench/Summary.h"

void RegisterDeskCountBenchmarks();
void AddDeskCountRows(const TRunLog& Log, TSummary& Summary);
