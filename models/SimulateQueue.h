// The probabilistic model: simulates SimulationTime minutes and returns the share of bad minutes.
#pragma once

#include "models/QueueSimInput.h"

// Draws from the program's random source. Throws EZeroDivide or EInvalidOp on a division by zero.
double SimulateQueue(const TQueueSimInput& Input);
