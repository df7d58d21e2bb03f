#include "fields/ShareToField.h"

#include "errors/Utf8.h"
#include "fields/DecimalSeparator.h"

#include <charconv>
#include <cmath>

// The digits come from the double's exact binary value, rounded twice: first to 18 significant digits,
// then cut to 15 by the 16th of those. The two roundings differ from one rounding to 15 digits only when
// the exact digits 16, 17, 18 are "499" and the rest is half a unit of the 18th digit or more: the first
// rounding turns them into "500" and the cut then rounds up. 119 / 157 = 0.757961783439490|4996... is
// such a value, and it must read 0.757961783439491.
//
// std::to_chars with a precision rounds the exact binary value correctly, to nearest with ties to even,
// and does not look at the locale. How an exact tie at the 19th digit is broken never shows in the 15
// digits: the 16th digit can only become 5 from "499" followed by 5, and both ways of breaking that tie
// give "500".

namespace {

constexpr int RoundedDigits = 18;
constexpr int ShownDigits = 15;

void AppendSeparator(std::u16string& Out)
{
    AppendUtf16(Out, DecimalSeparator());
}

void AppendInt(std::u16string& Out, int Value)
{
    char Digits[12];
    const auto End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
    Out.append(Digits, End);
}

} // namespace

std::u16string ShareToField(double Value)
{
    if (Value == 0)
        return u"0";
    // A share is never infinite or NaN, but the conversion must not fail on one either.
    if (std::isnan(Value))
        return u"NAN";
    if (std::isinf(Value))
        return Value < 0 ? u"-INF" : u"INF";

    // "d.ddddddddddddddddde±x": 18 significant digits of |Value| = d.ddd... × 10^x.
    char Scientific[32];
    // 32 bytes hold the longest form, "1.23456789012345678e-308".
    const char* End = std::to_chars(Scientific, Scientific + sizeof Scientific, std::fabs(Value),
                                    std::chars_format::scientific, RoundedDigits - 1)
                          .ptr;

    // Digits[0..14] are d1 ... d15, Digits[15] the 16th rounded digit.
    char Digits[RoundedDigits];
    Digits[0] = Scientific[0];
    for (int K = 1; K < RoundedDigits; ++K)
        Digits[K] = Scientific[K + 1];
    const char* ExponentText = Scientific + RoundedDigits + 2; // after "e"; from_chars takes no "+"
    if (*ExponentText == '+')
        ++ExponentText;
    int Exponent = 0; // E, with the rounded value 0.d1 d2 ... × 10^E
    std::from_chars(ExponentText, End, Exponent);
    ++Exponent;

    int Count = ShownDigits;
    if (Digits[ShownDigits] >= '5') {
        int K = ShownDigits - 1;
        while (K >= 0 && Digits[K] == '9')
            Digits[K--] = '0';
        if (K >= 0) {
            ++Digits[K];
        } else {
            // 0.999...9 became 1.000...0: one digit "1", one place higher.
            Digits[0] = '1';
            Count = 1;
            ++Exponent;
        }
    }
    while (Count > 1 && Digits[Count - 1] == '0')
        --Count;

    std::u16string Out;
    if (Value < 0)
        Out += u'-';
    if (Exponent > 15 || Exponent < -3) {
        Out += static_cast<char16_t>(Digits[0]);
        if (Count > 1) {
            AppendSeparator(Out);
            Out.append(Digits + 1, Digits + Count);
        }
        Out += u'E';
        AppendInt(Out, Exponent - 1);
    } else if (Exponent <= 0) {
        Out += u'0';
        AppendSeparator(Out);
        Out.append(static_cast<std::size_t>(-Exponent), u'0');
        Out.append(Digits, Digits + Count);
    } else if (Count <= Exponent) {
        Out.append(Digits, Digits + Count);
        Out.append(static_cast<std::size_t>(Exponent - Count), u'0');
    } else {
        Out.append(Digits, Digits + Exponent);
        AppendSeparator(Out);
        Out.append(Digits + Exponent, Digits + Count);
    }
    return Out;
}
