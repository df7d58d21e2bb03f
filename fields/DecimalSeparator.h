// The decimal separator that ShareToField writes: one character, from the user's locale.
//
// The window reads it at start and again when the system announces new regional settings; every
// conversion uses the one read or set last. It is a code point, not a byte, so a locale whose decimal
// point lies outside ASCII (or outside the Basic Multilingual Plane) is shown as it is.
#pragma once

// The separator read or set last; "." until then.
char32_t DecimalSeparator();

// Sets the separator directly (tests, and a window that learns it elsewhere). A value that is no
// character (NUL, a surrogate, past U+10FFFF) sets ".".
void SetDecimalSeparator(char32_t Separator);

// Reads the user's decimal symbol: on Linux the LC_NUMERIC decimal point of the environment (LC_ALL,
// LC_NUMERIC, LANG) without touching the process's global locale, decoded in that locale's character set
// (ReadDecimalSeparator.cpp); on Windows the decimal symbol of the user's regional settings
// (ReadDecimalSeparatorWindows.cpp). "." when there is none or it is not exactly one character.
void ReadDecimalSeparator();
