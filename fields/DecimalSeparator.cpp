#include "fields/DecimalSeparator.h"

namespace {

char32_t CurrentSeparator = U'.';

bool IsCodePoint(char32_t Value)
{
    return Value <= 0x10FFFF && !(Value >= 0xD800 && Value <= 0xDFFF);
}

} // namespace

char32_t DecimalSeparator()
{
    return CurrentSeparator;
}

void SetDecimalSeparator(char32_t Separator)
{
    // A surrogate or a value past U+10FFFF has no UTF-16 form; such a separator is no character at all.
    CurrentSeparator = IsCodePoint(Separator) && Separator != 0 ? Separator : U'.';
}
