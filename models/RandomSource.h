// The program's pseudo-random source: seeded from a clock at every run, drawing exactly uniform
// integers below a 32-bit bound.
#pragma once

#include <cstdint>

// Seeds the program's generator from the low 32 bits of a high-resolution clock.
void ReseedRandom();

// A uniformly distributed value from 0 to N - 1, N read as unsigned; 0 when N is 0.
std::uint32_t RandomBelow(std::uint32_t N);
