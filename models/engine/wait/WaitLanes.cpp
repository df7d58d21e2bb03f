/*
 * Works out the waits of an array of minutes four at a time with AVX2, from constants made once
 * for the desk count. The result of VectorWaits tells whether it did so: on false, Waits is
 * untouched and the caller must get the waits another way.
 */
#include "models/engine/wait/WaitLanes.h"

#if defined(BANKQUEUE_AVX2)

namespace {

WAIT_LANES_TARGET void VectorWaitsAvx2(std::int32_t DeskCount, const std::uint32_t* Queues,
                                       const std::int32_t* ServiceTimes, std::size_t Count, double* Waits)
{
    const TWaitLanes Run = MakeWaitLanes(DeskCount);
    std::size_t Minute = 0;
    for (; Minute + 4 <= Count; Minute += 4) {
        const __m128i Queue = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Queues + Minute));
        const __m128i Service = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ServiceTimes + Minute));
        _mm256_storeu_pd(Waits + Minute, WaitLanes(Queue, Service, Run));
    }
    // The last few minutes in a group of their own, padded with a queue and a service time of 1.
    if (Minute < Count) {
        // Loading the last minutes straight from the arrays would read past their end. With Count
        // = 6, minutes 4 and 5 go into lanes 0 and 1, and lanes 2 and 3 keep their padding.
        alignas(16) std::uint32_t Queue[4] = {1, 1, 1, 1};
        alignas(16) std::int32_t Service[4] = {1, 1, 1, 1};
        alignas(32) double Out[4];
        for (std::size_t Lane = 0; Minute + Lane < Count; ++Lane) {
            Queue[Lane] = Queues[Minute + Lane];
            Service[Lane] = ServiceTimes[Minute + Lane];
        }
        _mm256_store_pd(Out,
                        WaitLanes(_mm_load_si128(reinterpret_cast<const __m128i*>(Queue)),
                                  _mm_load_si128(reinterpret_cast<const __m128i*>(Service)), Run));
        // Only the lanes in use are copied, as Waits has room for just Count values.
        for (std::size_t Lane = 0; Minute + Lane < Count; ++Lane) {
            Waits[Minute + Lane] = Out[Lane];
        }
    }
}

} // namespace

#endif

bool VectorWaits(std::int32_t DeskCount, const std::uint32_t* Queues, const std::int32_t* ServiceTimes,
                 std::size_t Count, double* Waits)
{
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        VectorWaitsAvx2(DeskCount, Queues, ServiceTimes, Count, Waits);
        return true;
    }
#endif
    (void)DeskCount;
    (void)Queues;
    (void)ServiceTimes;
    (void)Count;
    (void)Waits;
    return false;
}
