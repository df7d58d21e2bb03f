#include "models/SimulateQueue.h"

#include "models/GeneratorDrawer.h"
#include "models/RandomSource.h"

double SimulateQueue(const TQueueSimInput& Input)
{
    TGeneratorDrawer Drawer(ProgramRandom());
    return RunQueueModel(Input, Drawer, TQueueMinutes::FastestForm(Input));
}
