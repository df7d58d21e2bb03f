#include "ui/ExecutablePath.h"

#include <algorithm>
#include <string>
#include <windows.h>

// The module's path in the ANSI code page, read as if it were OEM text and converted to ANSI, as the
// title has always been made: a name of ASCII characters only comes through unchanged, and any other is
// changed the way the conversion changes it. Windows puts "?" where the ANSI code page has no character.
QString ExecutablePath(int, char**)
{
    std::string Path(MAX_PATH, '\0');
    for (;;) {
        const DWORD Length = GetModuleFileNameA(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Length == 0) {
            return {};
        }
        if (Length < Path.size()) {
            Path.resize(Length);
            break;
        }
        Path.resize(Path.size() * 2); // cut short: try again with more room
    }
    OemToCharBuffA(Path.data(), Path.data(), static_cast<DWORD>(Path.size()));
    return QString::fromLocal8Bit(Path);
}

qsizetype FileNameStart(const QString& Path)
{
    const qsizetype Separator = std::max(Path.lastIndexOf(u'\\'), Path.lastIndexOf(u'/'));
    // "C:NAME.EXE" names a file in the current folder of drive C:.
    const qsizetype Drive = Path.size() >= 2 && Path[1] == u':' ? 1 : -1;
    return std::max(Separator, Drive) + 1;
}
