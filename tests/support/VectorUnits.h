// Each of the engine's vector units in turn, for the tests that hold every version of a routine to the
// portable one, and the whole run to the definition, on the one processor they run on.
#pragma once

#include "models/engine/CpuDispatch.h"

#include <gtest/gtest.h>
#include <string>

inline const char* VectorUnitName(TVectorUnit Unit)
{
    switch (Unit) {
        case TVectorUnit::None:
            return "portable";
        case TVectorUnit::Avx2:
            return "AVX2";
        case TVectorUnit::Avx512:
            return "AVX-512";
    }
    return "?";
}

// Runs Check(Unit) with the engine capped at each unit this processor has, narrowest first, each under
// a trace that names the unit; the cap is lifted afterwards, also when Check fails.
template <class TCheck> void ForEachVectorUnit(TCheck&& Check)
{
    struct TLiftCap
    {
        ~TLiftCap() { LimitVectorUnit(TVectorUnit::Avx512); }
    } Lift;
    LimitVectorUnit(TVectorUnit::Avx512);
    const TVectorUnit Widest = VectorUnit();
    for (const TVectorUnit Unit : {TVectorUnit::None, TVectorUnit::Avx2, TVectorUnit::Avx512}) {
        if (Unit > Widest) {
            break;
        }
        LimitVectorUnit(Unit);
        SCOPED_TRACE(std::string("vector unit: ") + VectorUnitName(Unit));
        Check(Unit);
    }
}
