// The probabilistic model: simulates SimulationTime minutes and returns the share of bad minutes.
//
// What it computes is defined step for step in models/QueueModelDefinition.h (SimulateQueueAsDefined),
// the yardstick, never run on the program's path. SimulateQueue is the one door to the engine behind
// it (models/engine/), which runs the same minutes fast and gives bit for bit the share and the error
// the definition gives on the same draws.
#pragma once

#include "models/QueueSimInput.h"

// Draws from the program's random source. Throws EZeroDivide or EInvalidOp on a division by zero.
double SimulateQueue(const TQueueSimInput& Input);
