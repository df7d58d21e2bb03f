// Conversions between UTF-16 and UTF-8 for the few places outside the window that need bytes.
#pragma once

#include <string>
#include <string_view>

// Every well-formed pair becomes one code point; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Text);

// Every well-formed sequence becomes its code point; every ill-formed byte becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view Text);
