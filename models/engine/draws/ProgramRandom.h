// The program's one generator, behind RandomSource.h's ReseedRandom and RandomBelow and the queue
// model's drawer; tests reach it here to seed it and read its words.
#pragma once

#include "models/engine/draws/RandomGenerator.h"

TRandomGenerator& ProgramRandom();
