// The probabilistic model written step for step, with x87 extended arithmetic for every quotient and
// product: the yardstick the fast model is tested against, and the straightforward version the
// benchmarks compare it with. Slow on purpose; never used by the program.
#pragma once

#include "models/FloatErrors.h"
#include "models/QueueSimInput.h"

#include <cmath>
#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64, "the model's quotients need a 64-bit significand");

namespace DirectModel {

// A real quotient of two integers, refused before dividing when the divisor is zero.
inline long double Divide(std::int32_t Dividend, std::int32_t Divisor)
{
    if (Divisor == 0) {
        if (Dividend == 0) {
            throw EInvalidOp();
        }
        throw EZeroDivide();
    }
    return static_cast<long double>(Dividend) / static_cast<long double>(Divisor);
}

inline std::int32_t Wrap(std::uint32_t Value)
{
    return static_cast<std::int32_t>(Value);
}
inline std::uint32_t Bits(std::int32_t Value)
{
    return static_cast<std::uint32_t>(Value);
}

} // namespace DirectModel

// TSource provides std::uint32_t RandomBelow(std::uint32_t N).
template <class TSource> double DirectSimulateQueue(const TQueueSimInput& Input, TSource& Source)
{
    using namespace DirectModel;
    std::int32_t Queue = 0;
    std::int32_t BadMinutes = 0;
    for (std::int32_t Minute = 0; Minute < Input.SimulationTime; ++Minute) {
        const std::int32_t Arrivals = Wrap(Source.RandomBelow(Bits(Input.MaxArrivals) + 1u));
        const std::int32_t ServiceTime = Wrap(
            Source.RandomBelow(Bits(Input.MaxServiceTime) - Bits(Input.MinServiceTime)) + Bits(Input.MinServiceTime));
        // llrint rounds in the default mode, to nearest with ties to even; the low 32 bits are kept.
        const std::int32_t Served = Wrap(static_cast<std::uint32_t>(std::llrint(Divide(Input.DeskCount, ServiceTime))));
        Queue = Wrap(Bits(Queue) + Bits(Arrivals) - Bits(Served));
        if (Queue < 0) {
            Queue = 0;
        }
        double Wait = static_cast<double>(Divide(Queue, Input.DeskCount));
        Wait = static_cast<double>(static_cast<long double>(ServiceTime) * static_cast<long double>(Wait));
        if (Wait > Input.AllowedWait) {
            ++BadMinutes;
        }
    }
    return static_cast<double>(Divide(BadMinutes, Input.SimulationTime));
}
