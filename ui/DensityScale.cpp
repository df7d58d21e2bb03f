#include "ui/DensityScale.h"

#include <cstdint>

int ScaleBy(int Value, int Numerator, int Denominator)
{
    const std::int64_t Product = 2 * static_cast<std::int64_t>(Value) * Numerator;
    const std::int64_t Twice = 2 * static_cast<std::int64_t>(Denominator);
    const std::int64_t Half = (Product < 0) != (Denominator < 0) ? -Denominator : Denominator;
    // Integer division truncates toward zero, so adding half the divisor with the quotient's sign
    // rounds halves away from zero.
    return static_cast<int>((Product + Half) / Twice);
}

QRect ScaledRect(const QRect& Designed, int TextHeight)
{
    const int Left = ScaleBy(Designed.left(), TextHeight, DesignTextHeight);
    const int Top = ScaleBy(Designed.top(), TextHeight, DesignTextHeight);
    const int Right = ScaleBy(Designed.left() + Designed.width(), TextHeight, DesignTextHeight);
    const int Bottom = ScaleBy(Designed.top() + Designed.height(), TextHeight, DesignTextHeight);
    return QRect(Left, Top, Right - Left, Bottom - Top);
}
