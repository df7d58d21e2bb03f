// The deterministic model: how many desks are needed when ArrivalsPerMinute customers arrive every
// minute and each service takes ServiceTime minutes, never fewer than the DeskCount already open.
#pragma once

#include <cstdint>

struct TDeskCountInput
{
    std::int32_t ServiceTime = 0;
    std::int32_t DeskCount = 0;
    std::int32_t ArrivalsPerMinute = 0;
};

// The low 32 bits of the signed product, as the count wraps instead of failing.
constexpr std::int32_t DeskNeed(const TDeskCountInput& Input)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Input.ArrivalsPerMinute)
                                     * static_cast<std::uint32_t>(Input.ServiceTime));
}

// Reports DeskCount once when it already covers the need; otherwise counts up one desk at a time and
// reports every count from DeskCount + 1 to the need. Returns the last count reported. OnCount is a
// template parameter so that a gap of 2^32 - 1 reports costs a call each, not an indirect call.
template <class TOnCount> std::int32_t RequiredDeskCount(const TDeskCountInput& Input, TOnCount&& OnCount)
{
    const std::int32_t Need = DeskNeed(Input);
    std::int32_t Desks = Input.DeskCount;
    if (Need <= Desks) {
        OnCount(Desks);
        return Desks;
    }
    // Desks < Need <= INT32_MAX before every increment, so the increment cannot overflow. Unrolling
    // takes the loop's own compare-and-branch off most reports, which matters at 2^32 - 1 of them.
#pragma GCC unroll 8
    do {
        ++Desks;
        OnCount(Desks);
    } while (Desks < Need);
    return Desks;
}
