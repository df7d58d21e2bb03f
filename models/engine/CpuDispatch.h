// Which processor the engine's vector code may run on: the one place that asks. Every vector routine is
// compiled for AVX2 beside its portable version and chosen at run time, so the same binary runs on
// any x86-64 and gives the same values on each, as the tests of each pair hold them to.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The engine has AVX2 versions to choose from.
#define BANKQUEUE_AVX2 1
#endif

// True when the processor runs AVX2 (and POPCNT and FMA, which every AVX2 processor has, and which the
// drawer's packing and the wait rule's residuals use). Asked once; false where the engine has no
// vector versions.
inline bool ProcessorHasAvx2()
{
#if defined(BANKQUEUE_AVX2)
    static const bool Has
        = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("fma");
    return Has;
#else
    return false;
#endif
}
