// The probabilistic model as it is defined, minute by minute: the yardstick of the fast engine behind
// SimulateQueue (models/engine/), which must give bit for bit the same share or the same error on the
// same draws. Slow on purpose and never on the program's path; the tests, the fuzz targets and the
// benchmarks' reference run it.
//
// Per minute, in this order:
//   a. Arrivals := RandomBelow(MaxArrivals + 1), the sum wrapping in 32 bits;
//   b. ServiceTime := RandomBelow(MaxServiceTime - MinServiceTime) + MinServiceTime, wrapping;
//   c. Served := DeskCount / ServiceTime, the 64-bit-significand quotient rounded to an integer, half
//      to even, of which the low 32 bits are kept;
//   d. Queue := Queue + Arrivals - Served, wrapping, and 0 when that is negative;
//   e. Wait := Queue / DeskCount rounded to a double, then ServiceTime * Wait rounded to a double, both
//      formed with a 64-bit significand;
//   f. the minute is bad when Wait > AllowedWait.
// The share is BadMinutes / SimulationTime, likewise. A real division by zero (step c with a service
// time of 0, step e with no desks, the share with no minutes) raises EZeroDivide, or EInvalidOp for
// 0 / 0, instead of giving an infinity or a NaN.
#pragma once

#include "models/FloatErrors.h"
#include "models/ModelArithmetic.h"
#include "models/QueueSimInput.h"

#include <cmath>
#include <concepts>
#include <cstdint>

// What the model draws from: RandomBelow(N) returns a value from 0 to N - 1, N read as unsigned, and 0
// for N = 0. The compiler checks the call; the range is the source's promise.
template <class TSource>
concept RandomBelowSource = requires(TSource& Source, std::uint32_t N)
{
    {
        Source.RandomBelow(N)
        } -> std::same_as<std::uint32_t>;
};

namespace QueueModelDefinition {

// A real quotient of two integers with a 64-bit significand, refused before dividing by zero.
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

} // namespace QueueModelDefinition

template <RandomBelowSource TSource> double SimulateQueueAsDefined(const TQueueSimInput& Input, TSource& Source)
{
    using namespace QueueModelDefinition;
    std::int32_t Queue = 0;
    std::int32_t BadMinutes = 0;
    for (std::int32_t Minute = 0; Minute < Input.SimulationTime; ++Minute) {
        // a, b
        const std::int32_t Arrivals = Wrap(Source.RandomBelow(Bits(Input.MaxArrivals) + 1u));
        const std::int32_t ServiceTime = Wrap(
            Source.RandomBelow(Bits(Input.MaxServiceTime) - Bits(Input.MinServiceTime)) + Bits(Input.MinServiceTime));
        // c: llrint rounds in the default mode, to nearest with ties to even; the quotient is at most 2^31
        // in magnitude, so it fits the 64-bit result, of which the low 32 bits are kept.
        const std::int32_t Served = Wrap(static_cast<std::uint32_t>(std::llrint(Divide(Input.DeskCount, ServiceTime))));
        // d
        Queue = Wrap(Bits(Queue) + Bits(Arrivals) - Bits(Served));
        if (Queue < 0) {
            Queue = 0;
        }
        // e
        double Wait = static_cast<double>(Divide(Queue, Input.DeskCount));
        Wait = static_cast<double>(static_cast<long double>(ServiceTime) * static_cast<long double>(Wait));
        // f
        if (Wait > Input.AllowedWait) {
            ++BadMinutes;
        }
    }
    return static_cast<double>(Divide(BadMinutes, Input.SimulationTime));
}
