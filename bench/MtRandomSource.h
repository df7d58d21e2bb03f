// The random source a straightforward port would reach for: std::mt19937 with a fresh
// std::uniform_int_distribution per draw. It feeds the step-for-step model, the yardstick the
// program's own SimulateQueue is measured against.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

class TMtRandomSource
{
public:
    // Seeded like the program's source: from the low 32 bits of a high-resolution clock.
    TMtRandomSource()
        : Engine(static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()))
    {
    }

    // 0 to N - 1, N read as unsigned; 0 when N is 0, as the model expects.
    std::uint32_t RandomBelow(std::uint32_t N)
    {
        if (N == 0) {
            return 0;
        }
        std::uniform_int_distribution<std::uint32_t> Draw(0, N - 1);
        return Draw(Engine);
    }

private:
    std::mt19937 Engine;
};
