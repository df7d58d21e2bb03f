// The program's random source: one generator (models/engine/draws/RandomGenerator.h), reseeded from a clock
// at the start of every run, drawing exactly uniform integers below a 32-bit bound.
//
// RandomBelow is the definition's draw (models/QueueModelDefinition.h): multiply-and-reject
// (models/engine/draws/UniformBelow.h) on the generator's 64-bit words. SimulateQueue draws the same way, in
// batches: the engine's drawer applies the same rule, with the same threshold, to the 32-bit halves of
// the generator's words, or to whole words below the product of a minute's two bounds where those
// bounds would turn many halves away (GeneratorDrawerTest holds it to RandomBelow's rule on the same
// words).
#pragma once

#include <cstdint>

// Seeds the program's generator from the low 32 bits of a high-resolution clock: the monotonic clock
// in nanoseconds, or the millisecond wall clock where that is not available.
void ReseedRandom();

// A uniformly distributed value from 0 to N - 1, N read as unsigned; 0 when N is 0.
std::uint32_t RandomBelow(std::uint32_t N);
