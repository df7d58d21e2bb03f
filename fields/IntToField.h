// Writes an integer the way the result fields show it: plain decimal digits, "-" when negative.
#pragma once

#include <cstdint>
#include <string>

std::u16string IntToField(std::int32_t Value);
