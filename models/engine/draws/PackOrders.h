// Where the accepted lanes of a vector go when the draw kernels pack them to its front: the tables
// that a permutation of 32-bit places reads.
#pragma once

#include <array>
#include <cstdint>

// Entry Mask lists, one byte each and lowest first, Spacing * Lane for each of the Lanes lanes whose
// bit is set in Mask: the 32-bit places to take the accepted values from, for lanes of 32 bits
// (Spacing 1) or of 64 bits whose values sit in their low halves (Spacing 2).
template <unsigned Lanes, unsigned Spacing> constexpr std::array<std::uint64_t, (1u << Lanes)> PackOrders()
{
    static_assert(Lanes <= 8 && Spacing * (Lanes - 1) < 256);
    std::array<std::uint64_t, (1u << Lanes)> Orders {};
    for (unsigned Mask = 0; Mask < (1u << Lanes); ++Mask) {
        unsigned Next = 0;
        for (unsigned Lane = 0; Lane < Lanes; ++Lane) {
            if ((Mask >> Lane) & 1u) {
                Orders[Mask] |= static_cast<std::uint64_t>(Spacing * Lane) << (8 * Next++);
            }
        }
    }
    return Orders;
}
