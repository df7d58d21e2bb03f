/*
 * Builds a plan from the input and runs it in its fastest form on the program's shared generator.
 */
#include "models/SimulateQueue.h"

#include "models/engine/RunPlan.h"
#include "models/engine/RunQueueModel.h"
#include "models/engine/draws/GeneratorDrawer.h"
#include "models/engine/draws/ProgramRandom.h"

double SimulateQueue(const TQueueSimInput& Input)
{
    const TRunPlan Plan(Input);
    TGeneratorDrawer Drawer(ProgramRandom());
    return RunQueueModel(Plan, Drawer, Plan.FastestForm());
}
