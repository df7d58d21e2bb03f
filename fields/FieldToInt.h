// Reads a field's text as a signed 32-bit integer: optional leading spaces, one optional sign, then
// decimal digits or a hexadecimal number ("$", "x", "X", "0x" or "0X" and up to eight significant
// digits, taken as a 32-bit pattern), and nothing after it.
#pragma once

#include <cstdint>
#include <string_view>

// Throws EConvertError "'<Text>' is not a valid integer value", quoting Text unit for unit.
std::int32_t FieldToInt(std::u16string_view Text);
