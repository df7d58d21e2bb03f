#include "models/engine/BadMinuteCount.h"

#include "models/engine/CpuDispatch.h"

template <bool DesksNegative>
std::uint32_t CountBadMinutesPortable(const TWaitRule& Rule, const std::uint32_t* Queues,
                                      const std::uint32_t* ServiceIndices, std::int32_t MinServiceTime,
                                      std::size_t Count)
{
    std::uint32_t Bad = 0;
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        const auto ServiceTime
            = static_cast<std::int32_t>(static_cast<std::uint32_t>(MinServiceTime) + ServiceIndices[Minute]);
        Bad += Rule.ExceedsFor<DesksNegative>(static_cast<std::int32_t>(Queues[Minute]), ServiceTime) ? 1u : 0u;
    }
    return Bad;
}

#if defined(BANKQUEUE_AVX2)

namespace {

// Four minutes to a register, each in a 64-bit lane: P = +-(ServiceTime * Queue) - AllowedTimesDesks
// exactly as in ExceedsFor (_mm256_mul_epi32 multiplies the sign-extended low halves, and a queue
// below 2^31 reads the same signed), then the minute is bad where P > SignMargin and good where
// P < -SignMargin. A group with a lane in between, which ExceedsFor settles more carefully, is
// counted by ExceedsFor itself.
template <bool DesksNegative>
__attribute__((target("avx2"))) std::uint32_t CountBadMinutesAvx2(const TWaitRule& Rule, const std::uint32_t* Queues,
                                                                  const std::uint32_t* ServiceIndices,
                                                                  std::int32_t MinServiceTime, std::size_t Count)
{
    const __m256i Allowed = _mm256_set1_epi64x(Rule.AllowedTimesDesks());
    const __m128i Min = _mm_set1_epi32(MinServiceTime);
    const __m256i Above = _mm256_set1_epi64x(TWaitRule::SignMargin);
    const __m256i Below = _mm256_set1_epi64x(-TWaitRule::SignMargin);
    __m256i BadLanes = _mm256_setzero_si256(); // minus the count of bad minutes, per lane
    std::uint32_t Bad = 0;
    std::size_t Minute = 0;
    for (; Minute + 4 <= Count; Minute += 4) {
        const __m256i Queue = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Queues + Minute)));
        const __m256i ServiceTime = _mm256_cvtepi32_epi64(
            _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ServiceIndices + Minute)), Min));
        const __m256i Scaled = _mm256_mul_epi32(ServiceTime, Queue);
        const __m256i P = DesksNegative ? _mm256_sub_epi64(_mm256_sub_epi64(_mm256_setzero_si256(), Scaled), Allowed)
                                        : _mm256_sub_epi64(Scaled, Allowed);
        const __m256i IsBad = _mm256_cmpgt_epi64(P, Above);
        const __m256i IsGood = _mm256_cmpgt_epi64(Below, P);
        if (_mm256_movemask_epi8(_mm256_or_si256(IsBad, IsGood)) == -1) [[likely]] {
            BadLanes = _mm256_add_epi64(BadLanes, IsBad);
        } else {
            Bad += CountBadMinutesPortable<DesksNegative>(Rule, Queues + Minute, ServiceIndices + Minute,
                                                          MinServiceTime, 4);
        }
    }
    alignas(32) std::int64_t Lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(Lanes), BadLanes);
    Bad += static_cast<std::uint32_t>(-(Lanes[0] + Lanes[1] + Lanes[2] + Lanes[3]));
    return Bad
        + CountBadMinutesPortable<DesksNegative>(Rule, Queues + Minute, ServiceIndices + Minute, MinServiceTime,
                                                 Count - Minute);
}

} // namespace

#endif

template <bool DesksNegative>
std::uint32_t CountBadMinutes(const TWaitRule& Rule, const std::uint32_t* Queues, const std::uint32_t* ServiceIndices,
                              std::int32_t MinServiceTime, std::size_t Count)
{
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        return CountBadMinutesAvx2<DesksNegative>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
    }
#endif
    return CountBadMinutesPortable<DesksNegative>(Rule, Queues, ServiceIndices, MinServiceTime, Count);
}

template std::uint32_t CountBadMinutes<false>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*,
                                              std::int32_t, std::size_t);
template std::uint32_t CountBadMinutes<true>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*, std::int32_t,
                                             std::size_t);
template std::uint32_t CountBadMinutesPortable<false>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*,
                                                      std::int32_t, std::size_t);
template std::uint32_t CountBadMinutesPortable<true>(const TWaitRule&, const std::uint32_t*, const std::uint32_t*,
                                                     std::int32_t, std::size_t);
