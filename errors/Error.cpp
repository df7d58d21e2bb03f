/*
 * Derives the UTF-8 text from the stored member, since the parameter has been moved from.
 */
#include "errors/Error.h"

#include "errors/Utf8.h"

#include <utility>

EError::EError(std::u16string Message)
    : FMessage(std::move(Message))
    , FWhat(Utf16ToUtf8(FMessage))
{
}
