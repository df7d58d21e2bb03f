// What each minute of the computed form adds to the queue, Arrivals - Served, for a block of minutes
// at once: where most service times serve someone, the quotient DeskCount / ServiceTime four or eight
// at a time for every minute (ServedSteps); where few do, the quotient only for the minutes that need
// it, found many at a time (ServedStepsWhereFew).
#pragma once

#include <cstddef>
#include <cstdint>

// Steps[i] = Arrivals[i] - RoundedQuotient(DeskCount, ServiceTime), wrapping, with ServiceTime =
// MinServiceTime + ServiceIndices[i] (wrapping, never 0), for Count minutes. Steps may be Arrivals or
// ServiceIndices. With AVX-512 or AVX2 where the processor has it.
void ServedSteps(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                 const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps);

// ServedSteps where most quotients are small (GlanceRoundsMostQuotients): with AVX-512 sixteen
// minutes at a time by a glance in single precision, which rounds a quotient of magnitude q for
// certain but where its fraction lies within about q 2^-20 of a half, and sends a group with such a
// quotient to the exact kernel; ServedSteps where the processor lacks AVX-512.
void ServedStepsAtAGlance(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                          const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps);

// Whether the glance pays for the ServiceValues service times from MinServiceTime (wrapping): where
// the mean magnitude of the quotients, DeskCount / ServiceTime over the service times, is at most
// GlanceMeanQuotient. A quotient q leaves its group to the exact kernel with a chance of about
// q 2^-19, so a group of sixteen one with about 2^-15 times the mean: one group in sixteen at 2^11.
// The glance costs about half the exact kernel; with a mean of 2^14 (2999 service times from 2, 9
// million desks) it ran 0.87 times as fast.
constexpr double GlanceMeanQuotient = 2048.0;
// The mean of |DeskCount / ServiceTime| over the ServiceValues service times from MinServiceTime
// (wrapping, 0 left out), closely enough for a choice of kernels or forms.
double MeanQuotientMagnitude(std::int32_t DeskCount, std::int32_t MinServiceTime, std::uint64_t ServiceValues);
bool GlanceRoundsMostQuotients(std::int32_t DeskCount, std::int32_t MinServiceTime, std::uint64_t ServiceValues);

// The portable version, for the test that holds the vector version to it.
void ServedStepsPortable(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                         const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps);

// The service draws whose service time can serve anyone: |DeskCount / ServiceTime| <= 1/2 rounds to 0
// (a tie at 1/2 goes to the even 0), so only service times of magnitude below Twice = 2 |DeskCount|
// serve someone. Those are exactly the draws Index with (Index + Offset) mod 2^32 < Span.
//
// Why: with Offset = MinServiceTime + Twice - 1, (Index + Offset) mod 2^32 is (ServiceTime + Twice -
// 1) mod 2^32. When Twice <= 2^31, ServiceTime + Twice - 1 runs over [-2^31 + Twice - 1, 2^31 + Twice
// - 2], which holds each residue once; the service times in (-Twice, Twice) give [0, 2 Twice - 2], the
// others the residues from 2 Twice - 1 on, so Span = 2 Twice - 1. When Twice > 2^31, Span is 2^32 and
// every draw is taken, which gives the quotient, 0 where it must be.
struct TServingDraws
{
    TServingDraws(std::int32_t DeskCount, std::int32_t MinServiceTime);

    bool Serves(std::uint32_t Index) const { return std::uint64_t {Index + Offset} < Span; }
    // Whether any of the indices 0 to Values - 1 (1 to 2^32) Serves.
    bool ServesAnyBelow(std::uint64_t Values) const;

    std::uint32_t Offset;
    std::uint64_t Span; // 3 to 2^32 (1 with no desks)
};

// ServedSteps for a run where few service draws serve anyone: the steps are the arrivals but in the
// minutes whose draw Serving.Serves, which are looked for eight or sixteen minutes at a time with the
// vector code and get the quotient one at a time. Serving must be TServingDraws(DeskCount,
// MinServiceTime). Steps may be Arrivals, not ServiceIndices.
void ServedStepsWhereFew(std::int32_t DeskCount, std::int32_t MinServiceTime, const TServingDraws& Serving,
                         const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                         std::uint32_t* Steps);

// The portable version, for the test that holds the vector versions to it.
void ServedStepsWhereFewPortable(std::int32_t DeskCount, std::int32_t MinServiceTime, const TServingDraws& Serving,
                                 const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                                 std::uint32_t* Steps);
