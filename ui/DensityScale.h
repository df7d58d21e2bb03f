// The window's layout is drawn for a font whose text height is 13 pixels. With any other text height
// (another screen density, or a substitute font) every control's position and size, and the headings'
// font size, are scaled by TextHeight / 13 so that the texts keep their room.
#pragma once

#include <QRect>

constexpr int DesignTextHeight = 13;

// Value * Numerator / Denominator rounded to the nearest integer, halves away from zero.
int ScaleBy(int Value, int Numerator, int Denominator);

// Scales the left and top edges and the right and bottom edges, so controls that touch at the design
// size still touch when scaled; the width is what lies between the scaled edges.
QRect ScaledRect(const QRect& Designed, int TextHeight);
