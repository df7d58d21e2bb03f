#include "ui/UnexpectedError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

void EndOnUnexpectedError(std::exception_ptr Error) noexcept
{
    // Nothing here allocates: memory may be what ran out.
    const char* What = UnexpectedErrorWhat(Error);
    std::fputs(program_invocation_short_name, stderr);
    std::fputs(": ending on an unexpected error: ", stderr);
    std::fputs(What, stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    // No destructors: they would run on top of whatever the error left half done.
    std::_Exit(1);
}
