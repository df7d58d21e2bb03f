// ShareToField on arbitrary doubles in [-1, 1] and on every share k / n the model can produce. The text
// must equal an independent rendering built from glibc's correctly rounded 18-digit form, read back to
// within one unit in its 15th significant digit, and differ between separators in the separator only.
//
// Input: one mode byte, then eight bytes. Mode even: the eight bytes are a double's bit pattern, and
// patterns outside [-1, 1] (or NaN) are refused. Mode odd: two int32 n and k, folded to 0 < n and
// 0 <= k <= n, and the share k / n rounded to double from a 64-bit-significand quotient, as the model
// forms it.
#include "fields/DecimalSeparator.h"
#include "fields/ShareToField.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The general format with 15 significant digits: |Value| rounded to 18 significant digits first, then
// cut to 15 with the 16th digit rounding half up, trailing zeros dropped.
std::string ExpectedText(double Value)
{
    if (Value == 0)
        return "0";
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%.17e", std::fabs(Value)); // d.ddddddddddddddddde[+-]XX
    std::string Digits;
    Digits += Buffer[0];
    Digits.append(Buffer + 2, 17);
    int Exponent = std::atoi(Buffer + 20) + 1; // |Value| = 0.Digits x 10^Exponent

    std::string Kept = Digits.substr(0, 15);
    if (Digits[15] >= '5') {
        int I = 14;
        while (I >= 0 && Kept[static_cast<std::size_t>(I)] == '9')
            Kept[static_cast<std::size_t>(I--)] = '0';
        if (I < 0) {
            Kept = "1";
            ++Exponent;
        } else {
            ++Kept[static_cast<std::size_t>(I)];
        }
    }
    while (Kept.size() > 1 && Kept.back() == '0')
        Kept.pop_back();

    const int Count = static_cast<int>(Kept.size());
    std::string Text = std::signbit(Value) ? "-" : "";
    if (Exponent > 15 || Exponent < -3) {
        Text += Kept[0];
        if (Count > 1)
            Text += "." + Kept.substr(1);
        Text += "E" + std::to_string(Exponent - 1);
    } else if (Exponent <= 0) {
        Text += "0." + std::string(static_cast<std::size_t>(-Exponent), '0') + Kept;
    } else if (Count <= Exponent) {
        Text += Kept + std::string(static_cast<std::size_t>(Exponent - Count), '0');
    } else {
        Text += Kept.substr(0, static_cast<std::size_t>(Exponent)) + "."
            + Kept.substr(static_cast<std::size_t>(Exponent));
    }
    return Text;
}

std::string Narrow(const std::u16string& Text)
{
    std::string Out;
    for (char16_t Unit : Text) {
        FUZZ_CHECK(Unit < 0x80);
        Out += static_cast<char>(Unit);
    }
    return Out;
}

// Every "." of the dot-separated text replaced by the separator's UTF-16 form.
std::u16string WithSeparator(const std::u16string& DotText, const std::u16string& Separator)
{
    std::u16string Out;
    for (char16_t Unit : DotText) {
        if (Unit == u'.')
            Out += Separator;
        else
            Out += Unit;
    }
    return Out;
}

void Check(double Value)
{
    SetDecimalSeparator(U'.');
    const std::u16string DotText = ShareToField(Value);
    const std::string Text = Narrow(DotText);
    FUZZ_CHECK(Text == ExpectedText(Value));

    // At most 15 significant digits, no trailing zero after the separator, and the power of ten of the
    // leading digit, read from the text alone.
    const std::size_t ExponentAt = Text.find('E');
    const std::string Mantissa = Text.substr(0, ExponentAt);
    const std::size_t Lead = Mantissa.find_first_of("123456789");
    int Significant = 0;
    int LeadPower = 0;
    if (Lead != std::string::npos) {
        for (std::size_t I = Lead; I < Mantissa.size(); ++I)
            Significant += Mantissa[I] != '.';
        const std::size_t Point = Mantissa.find('.');
        if (Point != std::string::npos)
            FUZZ_CHECK(Mantissa.back() != '0');
        const std::size_t PointAt = Point == std::string::npos ? Mantissa.size() : Point;
        LeadPower = Lead < PointAt ? static_cast<int>(PointAt - Lead) - 1 : -static_cast<int>(Lead - PointAt);
        if (ExponentAt != std::string::npos)
            LeadPower += std::atoi(Text.c_str() + ExponentAt + 1);
    }
    FUZZ_CHECK(Significant <= 15);

    // Back to within one unit in the 15th significant digit.
    char* End = nullptr;
    const double ReadBack = std::strtod(Text.c_str(), &End);
    FUZZ_CHECK(*End == '\0');
    if (Value == 0) {
        FUZZ_CHECK(Text == "0");
    } else {
        FUZZ_CHECK(Lead != std::string::npos);
        const long double Unit = std::pow(10.0L, LeadPower - 14);
        FUZZ_CHECK(std::fabs(static_cast<long double>(ReadBack) - static_cast<long double>(Value)) <= Unit);
    }

    // Only the separator changes with the locale: a comma, and one from outside ASCII and the BMP.
    SetDecimalSeparator(U',');
    FUZZ_CHECK(ShareToField(Value) == WithSeparator(DotText, u","));
    SetDecimalSeparator(U'\u066B');
    FUZZ_CHECK(ShareToField(Value) == WithSeparator(DotText, u"\u066B"));
    SetDecimalSeparator(U'\U0001D7CE');
    FUZZ_CHECK(ShareToField(Value) == WithSeparator(DotText, u"\U0001D7CE"));
    SetDecimalSeparator(U'.');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 9)
        return -1;
    if (Data[0] % 2 == 0) {
        double Value;
        std::memcpy(&Value, Data + 1, sizeof Value);
        if (!(Value >= -1 && Value <= 1))
            return -1;
        Check(Value);
        return 0;
    }
    std::uint32_t NBits;
    std::uint32_t KBits;
    std::memcpy(&NBits, Data + 1, sizeof NBits);
    std::memcpy(&KBits, Data + 5, sizeof KBits);
    const std::int32_t N = static_cast<std::int32_t>(NBits & 0x7FFFFFFFu);
    if (N == 0)
        return -1;
    const std::int32_t K = static_cast<std::int32_t>(KBits % (static_cast<std::uint32_t>(N) + 1));
    Check(static_cast<double>(static_cast<long double>(K) / N));
    return 0;
}
