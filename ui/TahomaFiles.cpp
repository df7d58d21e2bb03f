/*
 * Gives fixed paths, regular face first, without checking that the files exist.
 */
#include "ui/TahomaFiles.h"

QStringList TahomaFiles()
{
    return {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"), QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};
}
