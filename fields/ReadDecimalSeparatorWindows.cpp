// Reads the decimal symbol of the user's regional settings, as Windows gives it.
#include "errors/Utf8.h"
#include "fields/DecimalSeparator.h"

#include <windows.h>

namespace {

// The one code point of the symbol, or 0 when Windows gives none or more than one character. The
// symbol comes as UTF-16: one unit, or a surrogate pair for a character past U+FFFF.
char32_t RegionalDecimalSymbol()
{
    // Windows allows at most three characters and the terminating NUL; a surrogate pair takes two.
    wchar_t Symbol[8] {};
    const int Length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, Symbol, 8);
    // Length counts the terminating NUL.
    if (Length == 2 && !(Symbol[0] >= 0xD800 && Symbol[0] <= 0xDFFF))
        return Symbol[0];
    if (Length == 3 && Symbol[0] >= 0xD800 && Symbol[0] <= 0xDBFF && Symbol[1] >= 0xDC00 && Symbol[1] <= 0xDFFF)
        return JoinSurrogates(Symbol[0], Symbol[1]);
    return 0;
}

} // namespace

void ReadDecimalSeparator()
{
    const char32_t Point = RegionalDecimalSymbol();
    SetDecimalSeparator(Point != 0 ? Point : U'.');
}
