// The queue model run on a caller's RandomBelow source instead of the program's generator: what the
// tests and fuzz targets pin exact runs with, and run the definition beside on the same draws.
#pragma once

#include "models/QueueModelDefinition.h"
#include "models/QueueSimInput.h"
#include "models/engine/RunPlan.h"
#include "models/engine/RunQueueModel.h"
#include "models/engine/draws/SourceDrawer.h"

// The run SimulateQueue(Input) makes, with the draws taken from Source as the definition takes them
// (TSourceDrawer).
template <RandomBelowSource TSource> double SimulateQueue(const TQueueSimInput& Input, TSource& Source)
{
    const TRunPlan Plan(Input);
    TSourceDrawer<TSource> Drawer(Source);
    return RunQueueModel(Plan, Drawer, Plan.FastestForm());
}
