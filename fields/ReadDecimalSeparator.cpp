// Reads the decimal point of the user's LC_NUMERIC locale, as glibc describes it.
#include "errors/Utf8.h"
#include "fields/DecimalSeparator.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <string_view>

namespace {

// Converts Bytes from Codeset to UTF-8; empty when iconv knows no such conversion or the bytes are not
// valid in Codeset.
std::string ToUtf8(std::string_view Bytes, const char* Codeset)
{
    const iconv_t Converter = iconv_open("UTF-8", Codeset);
    if (Converter == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string In(Bytes);
    char Buffer[32];
    char* InPointer = In.data();
    std::size_t InLeft = In.size();
    char* OutPointer = Buffer;
    std::size_t OutLeft = sizeof Buffer;
    const std::size_t Result = iconv(Converter, &InPointer, &InLeft, &OutPointer, &OutLeft);
    iconv_close(Converter);
    if (Result == static_cast<std::size_t>(-1) || InLeft != 0)
        return {};
    return std::string(Buffer, OutPointer);
}

// The one code point Utf8 encodes, or 0 when it is empty, ill-formed or more than one character.
char32_t SingleCodePoint(std::string_view Utf8)
{
    const std::u16string Text = Utf8ToUtf16(Utf8);
    // Utf8ToUtf16 turns ill-formed bytes into U+FFFD; a text that does not survive the way back was one.
    if (Text.empty() || Utf16ToUtf8(Text) != Utf8)
        return 0;
    if (Text.size() == 1)
        return Text[0];
    if (Text.size() == 2 && Text[0] >= 0xD800 && Text[0] <= 0xDBFF)
        return JoinSurrogates(Text[0], Text[1]);
    return 0;
}

// The decimal point of the LC_NUMERIC category that LC_ALL, LC_NUMERIC or LANG name, or 0 when that
// locale cannot be loaded or its decimal point is not one character. A locale object of our own leaves
// the process's global locale alone.
char32_t EnvironmentDecimalPoint()
{
    const locale_t Numeric = newlocale(LC_NUMERIC_MASK, "", nullptr);
    if (Numeric == nullptr)
        return 0;
    const std::string Point = nl_langinfo_l(RADIXCHAR, Numeric);
    // The character set of the LC_NUMERIC category itself, which need not be that of LC_CTYPE (glibc).
    const std::string Codeset = nl_langinfo_l(_NL_NUMERIC_CODESET, Numeric);
    freelocale(Numeric);

    // Every character set glibc builds locales in agrees with ASCII on the ASCII characters.
    if (Point.size() == 1 && static_cast<unsigned char>(Point[0]) < 0x80)
        return static_cast<char32_t>(Point[0]);
    if (Point.empty())
        return 0;
    return SingleCodePoint(Codeset == "UTF-8" ? Point : ToUtf8(Point, Codeset.c_str()));
}

} // namespace

void ReadDecimalSeparator()
{
    const char32_t Point = EnvironmentDecimalPoint();
    SetDecimalSeparator(Point != 0 ? Point : U'.');
}
