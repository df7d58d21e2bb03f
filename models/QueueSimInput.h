// The six integers of one run of the probabilistic model, in the order the window reads them.
#pragma once

#include <cstdint>

struct TQueueSimInput
{
    std::int32_t MaxServiceTime = 0; // upper bound of a minute's service time, excluded unless equal to the lower
    std::int32_t MinServiceTime = 0; // lower bound, included
    std::int32_t MaxArrivals = 0; // most customers arriving in one minute, included
    std::int32_t SimulationTime = 0; // minutes to simulate
    std::int32_t AllowedWait = 0; // acceptable wait, minutes
    std::int32_t DeskCount = 0; // open cash desks
};
