#include "models/engine/served/ServedSteps.h"

#include "models/engine/CpuDispatch.h"
#include "models/engine/ServiceTime.h"
#include "models/engine/served/RoundedQuotient.h"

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

} // namespace

#endif

void ServedSteps(std::int32_t DeskCount, std::int32_t MinServiceTime, const std::uint32_t* Arrivals,
                 const std::uint32_t* ServiceIndices, std::size_t Count, std::uint32_t* Steps)
{
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        ServedStepsAvx2(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
        return;
    }
#endif
    ServedStepsPortable(DeskCount, MinServiceTime, Arrivals, ServiceIndices, Count, Steps);
}
