// The window's fonts: Tahoma 11 pixels at 96 dpi for the controls, bold 16 pixels for the headings.
//
// Tahoma is taken from the system when fontconfig lists it, otherwise from Wine's copy, regular and bold,
// which carries Cyrillic and which fontconfig does not list; without either the system's sans-serif
// stands in.
#pragma once

#include <QFont>

// The controls' font at the density the desktop announces (ui/DesktopDensity.h).
QFont WindowFont();

// The controls' font for a screen of LogicalDpi dots per inch: 11 pixels at 96 dpi, scaled by the density.
QFont WindowFont(qreal LogicalDpi);

// The headings' font: the controls' font in bold, 16 pixels at the design text height, scaled with it.
QFont HeadingFont(const QFont& Font, int TextHeight);

// The room a line of Font takes, in pixels: the larger of Qt's height and the Windows text height
// (OS/2 table's winAscent + winDescent). The layout's 13 pixels are a Windows text height; Wine's
// Tahoma asks for its typographic metrics, so Qt measures it at 11 pixels although it needs 13.
int TextHeight(const QFont& Font);
