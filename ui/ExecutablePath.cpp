#include "ui/ExecutablePath.h"

#include <QCoreApplication>
#include <QFile>

// argv[0] names the program as it was started, so a symlink gives the link's name, as a program
// started through a link on Windows is named after the link; applicationFilePath() would resolve it.
QString ExecutablePath(int Argc, char** Argv)
{
    if (Argc > 0 && Argv[0] != nullptr && Argv[0][0] != '\0') {
        return QFile::decodeName(Argv[0]);
    }
    return QCoreApplication::applicationFilePath();
}

qsizetype FileNameStart(const QString& Path)
{
    return Path.lastIndexOf(u'/') + 1;
}
