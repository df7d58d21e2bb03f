// Writes a share of bad minutes in the general number format with 15 significant digits, using the
// decimal separator read last from the user's locale.
#pragma once

#include <string>

std::u16string ShareToField(double Value);
