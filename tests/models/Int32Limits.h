// The ends of the 32-bit fields, which the tables of inputs name often.
#pragma once

#include <cstdint>
#include <limits>

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
