// Counting the bad minutes of a block of the computed form, once the block's queues are known.
//
// The queue's chain is the only part of a computed minute that must go minute after minute; the wait
// rule (TWaitRule::ExceedsFor) of every minute depends only on that minute's queue and service time.
// So the computed form runs the chain over a block, keeping each minute's queue, and counts the bad
// minutes from those queues: here, after the chain, or with AVX2 four at a time beside it
// (BadMinuteLanes.h, which this count's vector version runs too). Every version counts exactly what
// ExceedsFor says, minute by minute.
#pragma once

#include "models/engine/wait/WaitRule.h"

#include <cstddef>
#include <cstdint>

// How many of the Count minutes with queues Queues (0 to 2^31 - 1) and service times MinServiceTime +
// ServiceIndices (wrapping; none 0) Rule counts as bad. DesksNegative must be Rule.DeskCount() < 0.
template <bool DesksNegative>
std::uint32_t CountBadMinutes(const TWaitRule& Rule, const std::uint32_t* Queues, const std::uint32_t* ServiceIndices,
                              std::int32_t MinServiceTime, std::size_t Count);

// The portable version, for the test that holds the vector version to it.
template <bool DesksNegative>
std::uint32_t CountBadMinutesPortable(const TWaitRule& Rule, const std::uint32_t* Queues,
                                      const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime,
                                      std::size_t Count);
