// Short presses of the probabilistic model: SimulateQueue with SimulationTime = 100 on the inputs of
// QueueCases.h's PressCases, each timed with the window's ReseedRandom, against a wall-time target.
#pragma once

#include "bench/Summary.h"

void RegisterPressBenchmarks();
void AddPressRows(const TRunLog& Log, TSummary& Summary);
