// What the three forms' minute loops share: the queue's step with its clamp, and the loop attributes
// that keep those loops as fast as they are.
#pragma once

#include <cstddef>
#include <cstdint>

// The queue after adding Step: 32-bit wrapping, then a negative result becomes 0. The queue is below
// 2^31 before and after.
inline std::uint32_t AdvanceQueue(std::uint32_t Queue, std::uint32_t Step)
{
    const std::uint32_t Sum = Queue + Step;
    return static_cast<std::int32_t>(Sum) < 0 ? 0 : Sum;
}

// The queue's chain is two instructions a minute; unrolling keeps the loop's own counting out of it.
#if defined(__GNUC__)
#define UNROLL_MINUTES _Pragma("GCC unroll 8")
#else
#define UNROLL_MINUTES
#endif

// The minute loops are table lookups: vectorised, they turn into element-by-element inserts that cost
// more than the scalar loads they replace.
#if defined(__GNUC__) && !defined(__clang__)
#define SCALAR_LOOPS __attribute__((optimize("no-tree-vectorize")))
#else
#define SCALAR_LOOPS
#endif

// The queue's chain over minutes First to End, one after another from Queue before First: Queues[i]
// gets the queue after minute i, whose step is Steps[i]. Steps may be Queues, each step then replaced
// by its minute's queue. Returns the last queue.
SCALAR_LOOPS inline std::uint32_t ChainSteps(std::uint32_t Queue, const std::uint32_t* Steps, std::uint32_t* Queues,
                                             std::size_t First, std::size_t End)
{
    UNROLL_MINUTES
    for (std::size_t Minute = First; Minute < End; ++Minute) {
        Queue = AdvanceQueue(Queue, Steps[Minute]);
        Queues[Minute] = Queue;
    }
    return Queue;
}
