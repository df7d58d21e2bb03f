/*
 * Returns an empty list, so a loop over it does nothing.
 */
#include "ui/TahomaFiles.h"

QStringList TahomaFiles()
{
    return {};
}
