#include "models/SimulateQueue.h"

#include "models/RandomSource.h"
#include "models/engine/GeneratorDrawer.h"

double SimulateQueue(const TQueueSimInput& Input)
{
    TGeneratorDrawer Drawer(ProgramRandom());
    return RunQueueModel(Input, Drawer, TQueueMinutes::FastestForm(Input));
}
