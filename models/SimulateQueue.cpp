#include "models/SimulateQueue.h"

#include "models/RandomSource.h"
#include "models/engine/GeneratorDrawer.h"

double SimulateQueue(const TQueueSimInput& Input)
{
    const TRunPlan Plan(Input);
    TGeneratorDrawer Drawer(ProgramRandom());
    return RunQueueModel(Plan, Drawer, Plan.FastestForm());
}
