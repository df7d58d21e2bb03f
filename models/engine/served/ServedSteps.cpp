#include "models/engine/served/ServedSteps.h"

#include "models/ModelArithmetic.h"
#include "models/engine/CpuDispatch.h"
#include "models/engine/ServiceTime.h"
#include "models/engine/served/RoundedQuotient.h"
#include "models/engine/served/ServedStepsAvx512.h"

#include <algorithm>
#include <cmath>

void ServedStepsPortable(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                         const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        const std::int32_t ServiceTime = ServiceTimeOf(MinServiceTime, ServiceIndices[Minute]);
        Steps[Minute] = Arrivals[Minute] - static_cast<std::uint32_t>(RoundedQuotient(DeskCount, ServiceTime));
    }
}

#if defined(BANKQUEUE_AVX2)

namespace {

// Served as the correctly rounded double quotient (vdivpd) rounded to the nearest integer, ties to
// even (vroundpd), then converted.
//
// Why that is RoundedQuotient's integer: let x = DeskCount / ServiceTime, |x| <= 2^31. If x is a
// half-integer it has at most 33 significant bits, so the double quotient is x itself and both
// roundings break the same tie to the even side. Otherwise x - (2k + 1) / 2 = (2 DeskCount - (2k + 1)
// ServiceTime) / (2 ServiceTime) for every integer k: a nonzero integer over 2 |ServiceTime|, so x is
// at least 1 / (2 |ServiceTime|) from every half-integer. The double quotient is within |x| * 2^-53
// <= 2^31 * 2^-53 / |ServiceTime| = 2^-22 / |ServiceTime| of x, less than that distance, so no
// half-integer lies between the two and they round to the same integer.
// The conversion: every rounded value lies in [-2^31, 2^31] and is exact in 32 bits but for 2^31
// (only -2^31 / -1), for which vcvttpd2dq gives its "indefinite" 0x80000000, which is exactly the low 32
// bits of 2^31 that the model keeps.
__attribute__((target("avx2"))) void ServedStepsAvx2(std::int32_t DeskCount, std::int32_t MinServiceTime,
                                                     const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices,
                                                     std::size_t Count, std::uint32_t* Steps)
{
    const __m256d Desks = _mm256_set1_pd(DeskCount);
    const __m128i Min = _mm_set1_epi32(MinServiceTime);
    std::size_t Minute = 0;
    for (; Minute + 4 <= Count; Minute += 4) {
        const __m128i ServiceTime
            = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ServiceIndices + Minute)), Min);
        const __m256d Quotient = _mm256_div_pd(Desks, _mm256_cvtepi32_pd(ServiceTime));
        const __m128i Served
            = _mm256_cvttpd_epi32(_mm256_round_pd(Quotient, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
        const __m128i Arrived = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Arrivals + Minute));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Steps + Minute), _mm_sub_epi32(Arrived, Served));
    }
    ServedStepsPortable(DeskCount, MinServiceTime, Arrivals + Minute, ServiceIndices + Minute, Count - Minute,
                        Steps + Minute);
}

#if defined(BANKQUEUE_AVX512)

// Eight minutes at a time without a division (ServedStepsAvx512.h), the rest with AVX2.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) void
ServedStepsAvx512(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                  const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
    const std::size_t Minute
        = ServedStepsEightAtOnce(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
    ServedStepsAvx2(DeskCount, MinServiceTime, Arrivals + Minute, ServiceIndices + Minute, Count - Minute,
                    Steps + Minute);
}

// Sixteen minutes at a time at a glance (ServedStepsSixteenAtAGlance), the rest as ServedStepsAvx512.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) void
ServedStepsAtAGlanceAvx512(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                           const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
    const std::size_t Minute
        = ServedStepsSixteenAtAGlance(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
    ServedStepsAvx512(DeskCount, MinServiceTime, Arrivals + Minute, ServiceIndices + Minute, Count - Minute,
                      Steps + Minute);
}

#endif

} // namespace

#endif

TServingDraws::TServingDraws(std::int32_t DeskCount, std::int32_t MinServiceTime)
{
    const std::uint64_t Desks = DeskCount < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(DeskCount))
                                              : static_cast<std::uint64_t>(DeskCount);
    const std::uint64_t Twice = 2 * Desks;
    Offset = Bits(MinServiceTime) + static_cast<std::uint32_t>(Twice - 1);
    Span = Twice == 0 ? 1 : std::min<std::uint64_t>(2 * Twice - 1, std::uint64_t {1} << 32);
}

bool TServingDraws::ServesAnyBelow(std::uint64_t Values) const
{
    // The indices that serve are the Span from First = -Offset (mod 2^32) on, wrapping past 2^32 - 1
    // to 0, which is below every Values; without a wrap, they all lie at or past First.
    const std::uint64_t First = static_cast<std::uint32_t>(0u - Offset);
    return First < Values || First + Span > (std::uint64_t {1} << 32);
}

void ServedStepsWhereFewPortable(std::int32_t DeskCount, std::int32_t MinServiceTime, const TServingDraws& Serving,
                                 const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                                 std::uint32_t* Steps)
{
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        std::uint32_t Served = 0;
        if (Serving.Serves(ServiceIndices[Minute])) {
            Served = static_cast<std::uint32_t>(
                RoundedQuotient(DeskCount, ServiceTimeOf(MinServiceTime, ServiceIndices[Minute])));
        }
        Steps[Minute] = Arrivals[Minute] - Served;
    }
}

#if defined(BANKQUEUE_AVX2)

void ServeFound(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* ServiceIndices,
                std::size_t First, unsigned Found, std::uint32_t* Steps)
{
    for (; Found != 0; Found &= Found - 1) {
        const std::size_t Minute = First + static_cast<std::size_t>(__builtin_ctz(Found));
        Steps[Minute] -= static_cast<std::uint32_t>(
            RoundedQuotient(DeskCount, ServiceTimeOf(MinServiceTime, ServiceIndices[Minute])));
    }
}

namespace {

// Eight minutes at a time: the arrivals stored as the steps, and the minutes whose draw serves found
// by an unsigned comparison (x < Span as min(x, Span - 1) == x; Span < 2^32 wherever few serve, and
// the portable code takes the other runs).
__attribute__((target("avx2"))) void ServedStepsWhereFewAvx2(std::int32_t DeskCount, std::int32_t MinServiceTime,
                                                             const TServingDraws& Serving,
                                                             const std::uint32_t* Arrivals,
                                                             const std::uint32_t* ServiceIndices, std::size_t Count,
                                                             std::uint32_t* Steps)
{
    const __m256i Offset = _mm256_set1_epi32(static_cast<int>(Serving.Offset));
    const __m256i Last = _mm256_set1_epi32(static_cast<int>(Serving.Span - 1));
    std::size_t Minute = 0;
    for (; Minute + 8 <= Count; Minute += 8) {
        const __m256i Shifted
            = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ServiceIndices + Minute)), Offset);
        const __m256i Serves = _mm256_cmpeq_epi32(_mm256_min_epu32(Shifted, Last), Shifted);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Steps + Minute),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Arrivals + Minute)));
        const auto Found = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(Serves)));
        if (Found != 0) [[unlikely]] {
            ServeFound(DeskCount, MinServiceTime, ServiceIndices, Minute, Found, Steps);
        }
    }
    ServedStepsWhereFewPortable(DeskCount, MinServiceTime, Serving, Arrivals + Minute, ServiceIndices + Minute,
                                Count - Minute, Steps + Minute);
}

#if defined(BANKQUEUE_AVX512)

// Sixteen minutes at a time (ServedStepsAvx512.h), the rest with AVX2.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) void
ServedStepsWhereFewAvx512(std::int32_t DeskCount, std::int32_t MinServiceTime, const TServingDraws& Serving,
                          const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                          std::uint32_t* Steps)
{
    const std::size_t Minute
        = ServedStepsWhereFewSixteenAtOnce(DeskCount, MinServiceTime, Serving, Arrivals, ServiceIndices, Count, Steps);
    ServedStepsWhereFewAvx2(DeskCount, MinServiceTime, Serving, Arrivals + Minute, ServiceIndices + Minute,
                            Count - Minute, Steps + Minute);
}

#endif

} // namespace

#endif

void ServedStepsWhereFew(std::int32_t DeskCount, std::int32_t MinServiceTime, const TServingDraws& Serving,
                         const std::uint32_t* Arrivals, const std::uint32_t* ServiceIndices, std::size_t Count,
                         std::uint32_t* Steps)
{
#if defined(BANKQUEUE_AVX2)
    if (Serving.Span < (std::uint64_t {1} << 32)) {
#if defined(BANKQUEUE_AVX512)
        if (ProcessorHasAvx512()) {
            ServedStepsWhereFewAvx512(DeskCount, MinServiceTime, Serving, Arrivals, ServiceIndices, Count, Steps);
            return;
        }
#endif
        if (ProcessorHasAvx2()) {
            ServedStepsWhereFewAvx2(DeskCount, MinServiceTime, Serving, Arrivals, ServiceIndices, Count, Steps);
            return;
        }
    }
#endif
    ServedStepsWhereFewPortable(DeskCount, MinServiceTime, Serving, Arrivals, ServiceIndices, Count, Steps);
}

void ServedSteps(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                 const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
#if defined(BANKQUEUE_AVX2)
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        ServedStepsAvx512(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
        return;
    }
#endif
    if (ProcessorHasAvx2()) {
        ServedStepsAvx2(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
        return;
    }
#endif
    ServedStepsPortable(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
}

void ServedStepsAtAGlance(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                          const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        ServedStepsAtAGlanceAvx512(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
        return;
    }
#endif
    ServedSteps(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
}

namespace {

// The harmonic number H(N) = 1 + 1/2 + ... + 1/N, closely enough for a choice of kernels.
double Harmonic(std::int64_t N)
{
    if (N <= 0) {
        return 0.0;
    }
    const auto Terms = static_cast<double>(N);
    return std::log(Terms) + 0.5772156649015329 + 1.0 / (2.0 * Terms) - 1.0 / (12.0 * Terms * Terms);
}

// The sum of 1 / |ServiceTime| over the service times from Low to High, 0 left out.
double ReciprocalSum(std::int64_t Low, std::int64_t High)
{
    if (Low > 0) {
        return Harmonic(High) - Harmonic(Low - 1);
    }
    if (High < 0) {
        return Harmonic(-Low) - Harmonic(-High - 1);
    }
    return Harmonic(-Low) + Harmonic(High);
}

} // namespace

double MeanQuotientMagnitude(std::int32_t DeskCount, std::int32_t MinServiceTime, std::uint64_t ServiceValues)
{
    if (ServiceValues == 0) {
        return 0.0;
    }
    // The service times run from MinServiceTime over ServiceValues values, wrapping past 2^31 - 1.
    constexpr std::int64_t Wrap = std::int64_t {1} << 32;
    const std::int64_t Low = MinServiceTime;
    const std::int64_t High = Low + static_cast<std::int64_t>(ServiceValues) - 1;
    const double Sum = High <= INT32_MAX ? ReciprocalSum(Low, High)
                                         : ReciprocalSum(Low, INT32_MAX) + ReciprocalSum(INT32_MIN, High - Wrap);
    return std::fabs(static_cast<double>(DeskCount)) * Sum / static_cast<double>(ServiceValues);
}

bool GlanceRoundsMostQuotients(std::int32_t DeskCount, std::int32_t MinServiceTime, std::uint64_t ServiceValues)
{
    return ServiceValues > 0 && MeanQuotientMagnitude(DeskCount, MinServiceTime, ServiceValues) <= GlanceMeanQuotient;
}
