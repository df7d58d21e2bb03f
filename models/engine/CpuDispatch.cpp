/*
 * Detects the processor's vector unit once at start-up and keeps it beside the unit in use.
 */
#include "models/engine/CpuDispatch.h"

namespace {

TVectorUnit ProcessorUnit()
{
#if defined(BANKQUEUE_AVX2)
    __builtin_cpu_init();
    // GCC's and clang's checks also ask the system whether it saves the wider registers.
    const bool Avx2
        = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("fma");
    if (!Avx2) {
        return TVectorUnit::None;
    }
    const bool Avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")
        && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
    return Avx512 ? TVectorUnit::Avx512 : TVectorUnit::Avx2;
#else
    return TVectorUnit::None;
#endif
}

const TVectorUnit Processor = ProcessorUnit();

} // namespace

// Must follow Processor: initialisers run in order here, and an earlier read would give None.
TVectorUnit CpuDispatch::Current = Processor;

void LimitVectorUnit(TVectorUnit Widest)
{
    // Measured against Processor, not Current, so a wider call lifts an earlier cap.
    CpuDispatch::Current = Processor < Widest ? Processor : Widest;
}
