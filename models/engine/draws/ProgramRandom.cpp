/*
 * Builds one generator, seeded with 0, on the first call and returns that same object every time.
 */
#include "models/engine/draws/ProgramRandom.h"

TRandomGenerator& ProgramRandom()
{
    static TRandomGenerator Generator;
    return Generator;
}
