// The two errors a real division by zero raises: EZeroDivide for x / 0 with x != 0, EInvalidOp for
// 0 / 0. The models test the divisor before dividing, so no infinity or NaN ever arises and the
// floating-point environment is never touched.
#pragma once

#include "errors/Error.h"

class EZeroDivide : public EError
{
public:
    EZeroDivide()
        : EError(u"Floating point division by zero")
    {
    }
};

class EInvalidOp : public EError
{
public:
    EInvalidOp()
        : EError(u"Invalid floating point operation")
    {
    }
};
