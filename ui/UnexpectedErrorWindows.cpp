// A Windows program started from the desktop has no stderr, so the line goes into a message box
// instead, with the stop icon; where stderr does lead somewhere (a console, a pipe, a file), the line
// goes there as on Linux and no box waits for a click.
#include "ui/UnexpectedError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

namespace {

bool HasStderr()
{
    const HANDLE Handle = GetStdHandle(STD_ERROR_HANDLE);
    return Handle != nullptr && Handle != INVALID_HANDLE_VALUE && GetFileType(Handle) != FILE_TYPE_UNKNOWN;
}

// The executable's file name, the line's first word as on Linux; a fixed buffer, as nothing here allocates.
void ProgramName(char (&Name)[MAX_PATH])
{
    char Path[MAX_PATH] {};
    GetModuleFileNameA(nullptr, Path, MAX_PATH);
    const char* Slash = std::strrchr(Path, '\\');
    std::strncpy(Name, Slash ? Slash + 1 : Path, MAX_PATH - 1);
    Name[MAX_PATH - 1] = '\0';
}

} // namespace

void EndOnUnexpectedError(std::exception_ptr Error) noexcept
{
    // Nothing here allocates: memory may be what ran out.
    const char* What = UnexpectedErrorWhat(Error);
    char Name[MAX_PATH];
    ProgramName(Name);
    if (HasStderr()) {
        std::fputs(Name, stderr);
        std::fputs(": ending on an unexpected error: ", stderr);
        std::fputs(What, stderr);
        std::fputs("\n", stderr);
        std::fflush(stderr);
    } else {
        char Text[1024];
        std::snprintf(Text, sizeof Text, "Ending on an unexpected error: %s", What);
        MessageBoxA(nullptr, Text, Name, MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
    }
    // No destructors: they would run on top of whatever the error left half done.
    std::_Exit(1);
}
