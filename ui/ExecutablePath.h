// The path the application title is taken from (ui/ApplicationTitle.h), as the system names the
// running executable, and where the file name starts in such a path. Each system has a file of its own:
// ExecutablePath.cpp for Linux, ExecutablePathWindows.cpp for Windows.
#pragma once

#include <QString>

// The executable's path: on Linux argv[0] as the program was started; on Windows the module's path
// with backslashes and a drive letter, passed through the OEM-to-ANSI code-page conversion.
QString ExecutablePath(int Argc, char** Argv);

// Where the file name starts in Path: after its last directory separator ("/" on Linux; "\", "/" or
// a drive's ":" on Windows), or 0 when it has none.
qsizetype FileNameStart(const QString& Path);
