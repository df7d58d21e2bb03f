/*
 * Rethrows Error, which must not be null, so that the handlers can tell its type.
 */
#include "ui/UnexpectedError.h"

const char* UnexpectedErrorWhat(std::exception_ptr Error) noexcept
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& E) {
        return E.what();
    } catch (...) {
    }
    return "an exception of unknown type";
}
