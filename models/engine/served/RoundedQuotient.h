// The customers the desks serve in one minute: DeskCount / ServiceTime rounded to the nearest integer,
// an exact half to the even neighbour, computed exactly and without extended-precision division.
#pragma once

#include <cstdint>

// Round half to even of the real quotient Dividend / Divisor, Divisor != 0. The result lies in
// [-2^31, 2^31]; the model keeps its low 32 bits, so -2^31 / -1 serves -2^31.
//
// This is the integer the model's own rule gives, rounding the 64-bit-significand quotient to nearest
// with ties to even. Let x = Dividend / Divisor, |x| <= 2^31. If x is a half-integer it needs at most
// 33 significant bits, so the extended quotient is x itself and both roundings go to the even
// neighbour. Otherwise x - (2k + 1) / 2 = (2 * Dividend - (2k + 1) * Divisor) / (2 * Divisor) for
// every integer k, a nonzero integer over 2|Divisor|, so x is at least 1 / (2|Divisor|) >= 2^-32 away
// from every half-integer, while the extended quotient is within |x| * 2^-64 <= 2^-33 of x. So the
// extended quotient lies strictly on the same side of every half-integer as x, and rounds to the same
// integer.
//
// How it is computed: Approx, the correctly rounded double quotient, is within 2^31 * 2^-53 = 2^-22
// of x. Adding a half with the sign of x (again within 2^-22) and truncating gives K with
// |K - x| <= 1/2 + 2^-21 < 1, so the answer is K - 1, K or K + 1. The remainder
// R = Dividend - K * Divisor is exact in 64 bits (|K * Divisor| <= (2^31 + 1) * 2^31), and
// x - K = F / M with M = |Divisor|, F = R * sign(Divisor), |F| < M. Comparing 2F with M then decides:
// above M rounds up, below -M rounds down, and exactly +-M is a tie between K and its neighbour,
// settled by moving off K when K is odd.
inline std::int64_t RoundedQuotient(std::int32_t Dividend, std::int32_t Divisor)
{
    const double Approx = static_cast<double>(Dividend) / static_cast<double>(Divisor);
    const double Half = (Dividend ^ Divisor) < 0 ? -0.5 : 0.5;
    const auto K = static_cast<std::int64_t>(Approx + Half);
    const std::int64_t Remainder = static_cast<std::int64_t>(Dividend) - K * Divisor;
    const bool Negative = Divisor < 0;
    const std::int64_t Magnitude = Negative ? -static_cast<std::int64_t>(Divisor) : Divisor;
    const std::int64_t TwiceF = 2 * (Negative ? -Remainder : Remainder);
    const bool Odd = (K & 1) != 0;
    const bool Up = TwiceF > Magnitude || (TwiceF == Magnitude && Odd);
    const bool Down = TwiceF < -Magnitude || (TwiceF == -Magnitude && Odd);
    return K + static_cast<std::int64_t>(Up) - static_cast<std::int64_t>(Down);
}
