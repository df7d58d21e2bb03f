// The application title: the executable's file name without its directory, cut at its first ".",
// with every character after the first in lower case ("ABC.EXE" gives "Abc"). It captions every
// error box and names the application to the window system (the class part of WM_CLASS).
#pragma once

#include <QString>

QString ApplicationTitle(const QString& ExecutablePath);
