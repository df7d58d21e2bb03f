// Conversions between UTF-16 and UTF-8 for the few places outside the window that need bytes.
#pragma once

#include <string>
#include <string_view>

// Every well-formed pair becomes one code point; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Text);

// Every well-formed sequence becomes its code point; every ill-formed byte becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view Text);

// Appends CodePoint (at most U+10FFFF, no surrogate) in UTF-16: one unit, or a surrogate pair above
// U+FFFF. The one place that writes a pair.
void AppendUtf16(std::u16string& Out, char32_t CodePoint);

// The code point of a well-formed surrogate pair: High in U+D800 to U+DBFF, Low in U+DC00 to U+DFFF.
constexpr char32_t JoinSurrogates(char32_t High, char32_t Low)
{
    return 0x10000 + ((High - 0xD800) << 10) + (Low - 0xDC00);
}
