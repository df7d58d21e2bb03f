// The screen density the desktop announces (Xft.dpi, QT_FONT_DPI, QT_SCALE_FACTOR) reaches the window
// only through its font: the window keeps its place and outer size in screen pixels and scales its
// controls by the text height. Qt's own high-DPI scaling would instead scale the whole window, frame
// position and outer size included, so the program turns it off before the application object exists
// and folds a requested scale factor into the density it reads.
#pragma once

#include <QtGlobal>

// Before the application object is made: turns Qt's high-DPI scaling off, and takes QT_SCALE_FACTOR
// (and QT_SCREEN_SCALE_FACTORS, which it drops) out of Qt's hands.
void TakeOverDensityScaling();

// The density the controls' font is made for, in dots per inch: the primary screen's logical density
// (Xft.dpi or QT_FONT_DPI, 96 without either) times the scale factor taken over at start-up.
qreal DesktopDpi();
