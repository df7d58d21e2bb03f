// What one run of the queue model ended with: a share, kept as its bit pattern so that -0 and +0
// differ, or the kind of error it raised.
#pragma once

#include "models/FloatErrors.h"
#include "models/QueueSimInput.h"

#include <bit>
#include <cstdint>
#include <ostream>

struct TRunOutcome
{
    enum TKind { Share, ZeroDivide, InvalidOp };

    TKind Kind = Share;
    std::uint64_t ShareBits = 0;

    static TRunOutcome Of(double Value) { return {Share, std::bit_cast<std::uint64_t>(Value)}; }
    bool operator==(const TRunOutcome&) const = default;

    friend std::ostream& operator<<(std::ostream& Out, const TRunOutcome& Outcome)
    {
        switch (Outcome.Kind) {
            case ZeroDivide:
                return Out << "EZeroDivide";
            case InvalidOp:
                return Out << "EInvalidOp";
            case Share:
                break;
        }
        return Out << "share " << std::bit_cast<double>(Outcome.ShareBits) << " (bits 0x" << std::hex
                   << Outcome.ShareBits << std::dec << ")";
    }
};

template <class TRun> TRunOutcome OutcomeOf(TRun&& Run)
{
    try {
        return TRunOutcome::Of(Run());
    } catch (const EZeroDivide&) {
        return {TRunOutcome::ZeroDivide, 0};
    } catch (const EInvalidOp&) {
        return {TRunOutcome::InvalidOp, 0};
    }
}

// A named input and the outcome its run must have, for the tables of runs whose outcome is certain.
struct TOutcomeCase
{
    const char* Name;
    TQueueSimInput Input; // MaxServiceTime, MinServiceTime, MaxArrivals, SimulationTime, AllowedWait, DeskCount
    TRunOutcome Outcome;
};
