// Reading the fuzzer's bytes as the model inputs: four bytes make one 32-bit integer, any pattern allowed.
#pragma once

#include <cstdint>
#include <cstring>

inline std::int32_t ReadInt(const std::uint8_t* Data)
{
    std::uint32_t Bits;
    std::memcpy(&Bits, Data, sizeof Bits);
    return static_cast<std::int32_t>(Bits);
}
