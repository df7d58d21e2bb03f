// The probabilistic model: simulates SimulationTime minutes and returns the share of bad minutes.
//
// What it computes is defined step for step in models/QueueModelDefinition.h (SimulateQueueAsDefined):
// each minute draws its arrivals, then its service time, serves DeskCount / ServiceTime customers
// rounded half to even, moves the queue (32-bit wrapping, a negative queue becomes 0) and counts the
// minute as bad when the expected wait exceeds AllowedWait. The definition is the yardstick; it is
// never run on the program's path.
//
// SimulateQueue is the one door to the engine behind it (models/engine/), which runs the same minutes
// fast: a run plan decoded once from the input (RunPlan.h), one of three forms of the per-minute work
// built from the plan (a table per (arrivals, service time) pair, a table per service time, or exact
// integer arithmetic), and batched draws that follow RandomBelow's rule. Every form gives bit for bit
// the share and the error the definition gives on the same draws. tests/models/SimulateQueueTest.cpp
// (pinned runs) and SimulateQueueDifferentialTest.cpp (thousands of edge-weighted inputs, and the
// program's own draws replayed on the definition) hold every form to it; the FuzzSimulateQueue target
// does the same on arbitrary inputs, on scripted draws and on the program's drawer. GeneratorDrawerTest
// holds the program's draws to RandomBelow's rule on the same generator words.
#pragma once

#include "models/QueueModelDefinition.h"
#include "models/QueueSimInput.h"
#include "models/engine/RunQueueModel.h"
#include "models/engine/SourceDrawer.h"

// Draws from the program's random source. Throws EZeroDivide or EInvalidOp on a division by zero.
double SimulateQueue(const TQueueSimInput& Input);

// The same run with the draws taken from Source, in the definition's order (every minute
// RandomBelow(MaxArrivals + 1), then RandomBelow(MaxServiceTime - MinServiceTime)), and nothing after a
// minute whose service time is 0.
template <RandomBelowSource TSource> double SimulateQueue(const TQueueSimInput& Input, TSource& Source)
{
    const TRunPlan Plan(Input);
    TSourceDrawer<TSource> Drawer(Source);
    return RunQueueModel(Plan, Drawer, Plan.FastestForm());
}
