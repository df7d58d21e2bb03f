// What each minute of the computed form adds to the queue, Arrivals - Served, for a block of minutes
// at once: for runs where most service times serve someone, so that the quotient DeskCount /
// ServiceTime is needed in most minutes and is cheaper four at a time than one at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// Steps[i] = Arrivals[i] - RoundedQuotient(DeskCount, ServiceTime), wrapping, with ServiceTime =
// MinServiceTime + ServiceIndices[i] (wrapping, never 0), for Count minutes. Steps may be Arrivals or
// ServiceIndices. With AVX2 where the processor has it.
void ServedSteps(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                 const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps);

// The portable version, for the test that holds the vector version to it.
void ServedStepsPortable(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                         const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps);
