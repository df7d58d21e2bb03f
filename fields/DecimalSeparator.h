// The decimal separator that ShareToField writes: one character, from the user's locale.
#pragma once

// The separator read or set last; "." until then.
char32_t DecimalSeparator();

// Sets the separator directly (tests, and a window that learns it elsewhere).
void SetDecimalSeparator(char32_t Separator);

// Reads the LC_NUMERIC decimal point of the user's environment; "." unless it is exactly one character.
void ReadDecimalSeparator();
