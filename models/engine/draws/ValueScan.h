// Whether a block of draws holds one value: the drawer's look for a service draw that gives a service
// time of 0, which it makes over every block whose range holds one. That draw almost never comes, so
// the look costs a whole pass over the block; with the vector units it is one comparison for eight or
// sixteen draws.
#pragma once

#include <cstddef>
#include <cstdint>

bool ContainsValue(const std::uint32_t* Values, std::size_t Count, std::uint32_t Value);
bool ContainsValuePortable(const std::uint32_t* Values, std::size_t Count, std::uint32_t Value);
