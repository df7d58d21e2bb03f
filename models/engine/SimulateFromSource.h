// The queue model run on a caller's RandomBelow source instead of the program's generator: what the
// tests and fuzz targets pin exact runs with, and run the definition beside on the same draws.
#pragma once

#include "models/QueueModelDefinition.h"
#include "models/QueueSimInput.h"
#include "models/engine/RunPlan.h"
#include "models/engine/RunQueueModel.h"
#include "models/engine/draws/SourceDrawer.h"

// The run SimulateQueue(Input) makes, with the draws taken from Source in the definition's order
// (every minute RandomBelow(MaxArrivals + 1), then RandomBelow(MaxServiceTime - MinServiceTime)), and
// nothing after a minute whose service time is 0.
template <RandomBelowSource TSource> double SimulateQueue(const TQueueSimInput& Input, TSource& Source)
{
    const TRunPlan Plan(Input);
    TSourceDrawer<TSource> Drawer(Source);
    return RunQueueModel(Plan, Drawer, Plan.FastestForm());
}
