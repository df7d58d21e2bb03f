/*
 * Seeds the program's one generator from a clock and takes bounded draws from it, each draw
 * continuing the sequence the last reseed began.
 */
#include "models/RandomSource.h"

#include "models/engine/draws/ProgramRandom.h"

#include <chrono>
#include <ctime>

namespace {

std::uint32_t ClockSeed()
{
    timespec Now {};
    if (clock_gettime(CLOCK_MONOTONIC, &Now) == 0) {
        const auto Nanoseconds
            = static_cast<std::uint64_t>(Now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(Now.tv_nsec);
        // The low bits change fastest: they wrap about every 4.3 seconds, while the high ones
        // barely differ between runs.
        return static_cast<std::uint32_t>(Nanoseconds);
    }
    const auto Milliseconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(Milliseconds.count());
}

} // namespace

void ReseedRandom()
{
    ProgramRandom().Seed(ClockSeed());
}

std::uint32_t RandomBelow(std::uint32_t N)
{
    return ProgramRandom().Below(N);
}
