// A minute's service time from its service draw: what every minute loop that takes the two draws
// turns the draw into (step b of models/QueueModelDefinition.h).
#pragma once

#include "models/ModelArithmetic.h"

#include <cstdint>

// MinServiceTime + Index, wrapping, for Index = RandomBelow(MaxServiceTime - MinServiceTime).
inline std::int32_t ServiceTimeOf(std::int32_t MinServiceTime, std::uint32_t Index)
{
    return Wrap(Bits(MinServiceTime) + Index);
}
