// Where the window's font, Tahoma, is found when the system does not list it among its own fonts.
// Windows does (TahomaFilesWindows.cpp: no files). On Linux the program brings Wine's Tahoma, regular
// and bold, as Debian's fonts-wine installs it (TahomaFiles.cpp). The headings need the bold face
// itself: its letters are wider, and Qt's emboldened regular face, about a seventh narrower, would leave
// them short of their laid-out widths.
#pragma once

#include <QStringList>

QStringList TahomaFiles();
