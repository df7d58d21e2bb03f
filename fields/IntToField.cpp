/*
 * std::to_chars writes ASCII digits regardless of locale; the string constructor widens them to
 * UTF-16.
 */
#include "fields/IntToField.h"

#include <charconv>

std::u16string IntToField(std::int32_t Value)
{
    char Digits[12]; // "-2147483648" is the longest
    const auto End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
    return std::u16string(Digits, End);
}
