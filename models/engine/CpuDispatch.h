// Which processor the engine's vector code may run on: the one place that asks. Every vector routine is
// compiled for AVX2, and the hottest also for AVX-512, beside its portable version and chosen at run
// time, so the same binary runs on any x86-64 and gives the same values on each, as the tests of each
// version hold them to.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The engine has AVX2 and AVX-512 versions to choose from.
#define BANKQUEUE_AVX2 1
#define BANKQUEUE_AVX512 1
#endif

// The vector units the engine tells apart, narrowest first.
enum class TVectorUnit {
    None, // the portable code
    Avx2, // with POPCNT and FMA, which every AVX2 processor has, and which the drawer's packing and the
          // wait rule's residuals use
    Avx512, // AVX-512 F, VL, BW and DQ, which every AVX-512 processor since Skylake has
};

namespace CpuDispatch {
// The unit in use, found when the program starts (the portable code until then).
extern TVectorUnit Current;
} // namespace CpuDispatch

// The widest unit the engine may use: the processor's, or narrower while a test has capped it with
// LimitVectorUnit. Read for every batch of the engine's vector work, so it is a plain load.
inline TVectorUnit VectorUnit()
{
    return CpuDispatch::Current;
}

// Caps VectorUnit at Widest until the next call; TVectorUnit::Avx512 lifts the cap. Only for the tests
// that hold each version to the others on one processor, and never while a run is in progress.
void LimitVectorUnit(TVectorUnit Widest);

inline bool ProcessorHasAvx2()
{
    return VectorUnit() >= TVectorUnit::Avx2;
}

inline bool ProcessorHasAvx512()
{
    return VectorUnit() >= TVectorUnit::Avx512;
}
