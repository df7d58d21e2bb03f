// The bad-minute rule (steps e and f of models/QueueModelDefinition.h), and the two fast forms in which
// the queue model applies it.
//
// ComputedWaitExceeds is the rule as the definition states it. The model itself avoids the two
// extended operations per minute: with a small range of service times it compares the queue with a
// per-run limit (TWaitRule::QueueLimit), otherwise it decides by an exact integer comparison and falls
// back to the rule only where rounding could matter (TWaitRule::Exceeds; the vector count,
// BadMinuteLanes.h, falls back to the rule in vector form, WaitLanes.h).
#pragma once

#include "models/ModelArithmetic.h"

#include <cstdint>

// The rule itself. DeskCount must not be 0.
inline bool ComputedWaitExceeds(std::int32_t Queue, std::int32_t DeskCount, std::int32_t ServiceTime,
                                std::int32_t AllowedWait)
{
    const auto Wait = static_cast<double>(static_cast<long double>(Queue) / static_cast<long double>(DeskCount));
    const auto Scaled = static_cast<double>(static_cast<long double>(ServiceTime) * static_cast<long double>(Wait));
    return Scaled > AllowedWait;
}

class TWaitRule
{
public:
    // Built for every run plan, but asked only where DeskCount is not 0: with no desks it computes
    // nothing (no 0 / 0).
    TWaitRule(std::int32_t DeskCount, std::int32_t AllowedWait)
        : FDeskCount(DeskCount)
        , FAllowedWait(AllowedWait)
        , FDeskSign(DeskCount < 0 ? -1 : 1)
        , FAllowedTimesDesks(static_cast<std::int64_t>(AllowedWait) * FDeskSign * DeskCount)
        , FEmptyQueueBad(DeskCount != 0 && ComputedWaitExceeds(0, DeskCount, 1, AllowedWait))
    {
    }

    // The rule for a queue of 0 to 2^31 - 1 and a service time that is not 0.
    //
    // The exact wait is w = ServiceTime * Queue / DeskCount, and w - AllowedWait = P / |DeskCount| with
    // P = ServiceTime * sign(DeskCount) * Queue - AllowedWait * |DeskCount|, exact in 64 bits: each
    // term is at most 2^62 in magnitude and they cannot both reach it with opposite signs, so
    // |P| < 2^63. The computed wait is w (1 + e1)(1 + e2)(1 + e3)(1 + e4), one factor per rounding,
    // |e1|, |e3| <= 2^-64 and |e2|, |e4| <= 2^-53 (every nonzero intermediate is at least 2^-31 and
    // at most 2^62, far from underflow and overflow), so it differs from w by less than |w| * 2^-51.
    // When |P| > floor(|ServiceTime * Queue| / 2^51), |w - AllowedWait| = |P| / |DeskCount| exceeds
    // |w| * 2^-51, so the computed wait lies strictly on the same side of AllowedWait as w: the sign
    // of P decides. As |ServiceTime * Queue| < 2^62, that margin is at most 2047, which the first
    // test uses. The rest, a few queues next to the exact threshold, take the rule itself; a queue
    // of 0 among them has a margin of 0, so only P = 0 (AllowedWait = 0) takes the rule there.
    bool Exceeds(std::int32_t Queue, std::int32_t ServiceTime) const
    {
        return FDeskCount < 0 ? ExceedsFor<true>(Queue, ServiceTime) : ExceedsFor<false>(Queue, ServiceTime);
    }

    // Exceeds for a DeskCount whose sign the caller knows, so that a loop need not test it.
    template <bool DesksNegative> bool ExceedsFor(std::int32_t Queue, std::int32_t ServiceTime) const
    {
        const std::int64_t Scaled = static_cast<std::int64_t>(ServiceTime) * Queue;
        const std::int64_t P = (DesksNegative ? -Scaled : Scaled) - FAllowedTimesDesks;
        if (static_cast<std::uint64_t>(P + SignMargin) > 2 * SignMargin) [[likely]] {
            return P > 0;
        }
        return ExceedsNearThreshold(Queue, ServiceTime, Scaled, P);
    }

    // Whether the computed wait grows with the queue for ServiceTime (not 0): when ServiceTime and
    // DeskCount have the same sign.
    bool WaitRises(std::int32_t ServiceTime) const { return (ServiceTime < 0) == (FDeskCount < 0); }

    // The queue at which the rule's answer changes for ServiceTime (not 0): where the wait rises, the
    // minute is bad exactly for the queues from the limit on; where it falls, exactly for the queues
    // below it. 2^31 when no queue from 0 to 2^31 - 1 changes the answer.
    //
    // For fixed DeskCount and ServiceTime the computed wait is monotone in the queue: Queue /
    // DeskCount grows with the queue when DeskCount > 0 and shrinks when DeskCount < 0, rounding to
    // nearest (to 64 bits, then to 53) never reverses an order, multiplying by the fixed ServiceTime
    // keeps the order when it is positive and reverses it when negative, and the second pair of
    // roundings keeps it again. So where the wait rises the bad queues are those from some queue on,
    // and where it falls those below some queue. That queue is found with the rule itself, so
    // rounding is taken as it comes.
    std::uint32_t QueueLimit(std::int32_t ServiceTime) const
    {
        const bool Rising = WaitRises(ServiceTime);
        const std::int64_t Slope = ServiceTime < 0 ? -static_cast<std::int64_t>(ServiceTime) : ServiceTime;
        // Where the exact wait crosses AllowedWait: only a starting point for the search.
        const std::int64_t Crossing = (Rising ? FAllowedTimesDesks : -FAllowedTimesDesks) / Slope;
        const auto IsBad = [&](std::int64_t Queue) {
            return ComputedWaitExceeds(static_cast<std::int32_t>(Queue), FDeskCount, ServiceTime, FAllowedWait);
        };
        if (Rising) {
            return static_cast<std::uint32_t>(FirstQueueWhere(IsBad, Crossing + 1));
        }
        return static_cast<std::uint32_t>(FirstQueueWhere([&](std::int64_t Queue) { return !IsBad(Queue); }, Crossing));
    }

    // The rule for a queue of 0, whose wait is exactly 0 whatever the service time: the rule itself
    // on that queue, so that it follows the rule's comparison. The one place that decides it.
    bool EmptyQueueBad() const { return FEmptyQueueBad; }
    // Whether the first test of ExceedsFor decides a queue of 0 by the sign of P alone: its P is
    // -AllowedTimesDesks, which it decides when that lies outside the margin.
    bool SignDecidesEmptyQueue() const { return FAllowedTimesDesks < -SignMargin || FAllowedTimesDesks > SignMargin; }

    std::int32_t DeskCount() const { return FDeskCount; }
    std::int32_t AllowedWait() const { return FAllowedWait; }
    std::int64_t AllowedTimesDesks() const { return FAllowedTimesDesks; }

    // ExceedsFor decides by the sign of P alone when |P| > SignMargin (see Exceeds).
    static constexpr std::int64_t SignMargin = 2047;

private:
    static constexpr std::int64_t QueueEnd = std::int64_t {1} << 31;

    static std::uint64_t Magnitude(std::int64_t Value)
    {
        return Value < 0 ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
    }

#if defined(__GNUC__)
    __attribute__((noinline, cold))
#endif
    bool
    ExceedsNearThreshold(std::int32_t Queue, std::int32_t ServiceTime, std::int64_t Scaled, std::int64_t P) const
    {
        if (Magnitude(P) > (Magnitude(Scaled) >> 51)) {
            return P > 0;
        }
        return ComputedWaitExceeds(Queue, FDeskCount, ServiceTime, FAllowedWait);
    }

    // The first queue in [0, 2^31) where Holds is true, 2^31 when there is none, for a Holds that is
    // false up to some queue and true from there on. Gallops from Guess, which only saves steps, then
    // bisects: Holds(Low) is false (or Low = -1) and Holds(High) true (or High = 2^31) throughout.
    template <class THolds> static std::int64_t FirstQueueWhere(THolds&& Holds, std::int64_t Guess)
    {
        Guess = Guess < 0 ? 0 : (Guess >= QueueEnd ? QueueEnd - 1 : Guess);
        std::int64_t Low;
        std::int64_t High;
        if (Holds(Guess)) {
            High = Guess;
            for (std::int64_t Step = 1;; Step *= 2) {
                Low = High - Step;
                if (Low < 0) {
                    Low = -1;
                    break;
                }
                if (!Holds(Low)) {
                    break;
                }
                High = Low;
            }
        } else {
            Low = Guess;
            for (std::int64_t Step = 1;; Step *= 2) {
                High = Low + Step;
                if (High >= QueueEnd) {
                    High = QueueEnd;
                    break;
                }
                if (Holds(High)) {
                    break;
                }
                Low = High;
            }
        }
        while (High - Low > 1) {
            const std::int64_t Middle = Low + (High - Low) / 2;
            (Holds(Middle) ? High : Low) = Middle;
        }
        return High;
    }

    std::int32_t FDeskCount;
    std::int32_t FAllowedWait;
    std::int64_t FDeskSign;
    std::int64_t FAllowedTimesDesks; // AllowedWait * |DeskCount|
    bool FEmptyQueueBad;
};
