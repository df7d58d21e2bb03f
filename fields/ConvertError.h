// The error a field text raises when it is not an integer.
#pragma once

#include "errors/Error.h"

class EConvertError : public EError
{
public:
    using EError::EError;
};
