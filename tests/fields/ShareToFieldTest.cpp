// ShareToField: 15 significant digits by way of an 18-digit rounding, the plain and the scientific form,
// and the decimal separator, which may be any one character.
#include "fields/ShareToField.h"

#include "fields/DecimalSeparator.h"
#include "tests/support/NamedCases.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {

using NamedCases::PrintTo;

struct TShareCase
{
    const char* Name;
    double Value;
    std::u16string_view Text; // with "." for the separator
};

const TShareCase ShareCases[] = {
    {"Zero", 0.0, u"0"},
    {"NegativeZero", -0.0, u"0"},
    {"One", 1.0, u"1"},
    {"Half", 0.5, u"0.5"},
    {"OneThird", 1.0 / 3, u"0.333333333333333"},
    {"TwoThirds", 2.0 / 3, u"0.666666666666667"},
    {"OneSeventh", 1.0 / 7, u"0.142857142857143"},
    {"OneTenth", 0.1, u"0.1"},
    {"OneOver3000", 1.0 / 3000, u"0.000333333333333333"},
    {"OneOver10000", 1.0 / 10000, u"0.0001"},
    {"OneOver20000", 1.0 / 20000, u"5E-5"},
    {"OneOver10001", 1.0 / 10001, u"9.99900009999E-5"},
    {"OneOverIntMax", 1.0 / 2147483647, u"4.6566128752458E-10"},
    {"TenToThe14", 1e14, u"100000000000000"},
    {"TenToThe15", 1e15, u"1E15"},
    {"FifteenNines", 999999999999999.0, u"999999999999999"},
    {"FifteenDigitInteger", 123456789012345.0, u"123456789012345"},
    {"SixteenDigitInteger", 1234567890123456.0, u"1.23456789012346E15"},
    {"TwoToThe53", 9007199254740992.0, u"9.00719925474099E15"},
    {"EighteenDigitInteger", 123456789012345678.0, u"1.23456789012346E17"},
    {"IntegerAndFraction", 12.25, u"12.25"},
    {"HundredFillsZeros", 100.0, u"100"},
    {"OneThousandth", 0.001, u"0.001"},
    {"SmallestPlainExponent", 0.00012345, u"0.00012345"},
    {"LargestDouble", DBL_MAX, u"1.79769313486232E308"},
    {"SmallestNormal", DBL_MIN, u"2.2250738585072E-308"},
    {"SmallestSubnormal", std::nextafter(0.0, 1.0), u"4.94065645841247E-324"},
    {"NegativeHalf", -0.5, u"-0.5"},
    {"NegativeScientific", -1.0 / 20000, u"-5E-5"},
    {"NegativeTenToThe15", -1e15, u"-1E15"},
    // Carries past the first digit: the exact value 0.99999999999999988897... rounds to
    // 0.999999999999999889 (18 digits), whose 16th digit 8 carries through all fifteen nines.
    {"LargestBelowOne", std::nextafter(1.0, 0.0), u"1"},
    {"LargestBelowOneNegative", -std::nextafter(1.0, 0.0), u"-1"},
    // The carry raises E from 15 to 16, so 999999999999999.875 turns scientific.
    {"CarryIntoScientific", std::nextafter(1e15, 0.0), u"1E15"},
    {"JustAboveTenToThe15", std::nextafter(1e15, 2e15), u"1E15"},
    // 0.0000999999999999999912... carries to 0.0001: E goes from -4 to -3, so the plain form is used.
    {"CarryOutOfScientific", std::nextafter(1e-4, 0.0), u"0.0001"},
    // The exact value is 0.75796178343949049960...: the digits 16 to 19 are 4996, the 18-digit rounding
    // makes them 500, and the cut rounds the 15th digit up. One rounding to 15 digits would give
    // 0.75796178343949.
    {"DoubleRoundingRoundsUp", 119.0 / 157, u"0.757961783439491"},
    // 45 / 158 is held as 0.28481012658227849998482384...: the digits 16 to 20 are 49998, so the 18-digit
    // rounding gives ...278|500 and the 15-digit cut gives ...279. A single rounding to 15 digits (what
    // printf("%.15g") does) sees 0.49998 of a unit and gives 0.284810126582278.
    {"DoubleRoundingOf45Over158", 45.0 / 158, u"0.284810126582279"},
    // 109 / 316 is held as 0.34493670886075949999494128...: the 18-digit rounding gives ...759|500, the cut
    // carries 759 to 760, and the trailing zero is dropped.
    {"DoubleRoundingThenTrailingZero", 109.0 / 316, u"0.34493670886076"},
    // 15 / 31 is held as 0.48387096774193549819...: the digits 16 to 18 are 498, which the 18-digit
    // rounding keeps, so the cut drops them. Rounding to 17 digits first would make them 50 and round
    // up to 0.483870967741936.
    {"DigitsSixteenToEighteenDecide", 15.0 / 31, u"0.483870967741935"},
};

// The expected text with "." replaced by the separator, encoded in UTF-16.
std::u16string WithSeparator(std::u16string_view Text, std::u16string_view Separator)
{
    std::u16string Out;
    for (const char16_t Unit : Text) {
        if (Unit == u'.')
            Out += Separator;
        else
            Out += Unit;
    }
    return Out;
}

struct TSeparator
{
    const char* Name;
    char32_t CodePoint;
    std::u16string_view Utf16;
};

const TSeparator Separators[] = {
    {"FullStop", U'.', u"."},
    {"Comma", U',', u","},
    {"ArabicDecimal", U'\u066B', u"\u066B"},
    {"Astral", U'\U0001F60A', u"\U0001F60A"}, // a surrogate pair
};

class TShareToField : public testing::TestWithParam<std::tuple<TShareCase, TSeparator>>
{
protected:
    void SetUp() override { SetDecimalSeparator(std::get<1>(GetParam()).CodePoint); }
    void TearDown() override { SetDecimalSeparator(U'.'); }
};

TEST_P(TShareToField, WritesFifteenDigits)
{
    const auto& [Case, Separator] = GetParam();
    EXPECT_EQ(ShareToField(Case.Value), WithSeparator(Case.Text, Separator.Utf16));
}

INSTANTIATE_TEST_SUITE_P(Values, TShareToField,
                         testing::Combine(testing::ValuesIn(ShareCases), testing::ValuesIn(Separators)),
                         [](const auto& Info) {
                             return std::string(std::get<0>(Info.param).Name) + "_" + std::get<1>(Info.param).Name;
                         });

TEST(ShareToFieldComma, MatchesTheExamples)
{
    SetDecimalSeparator(U',');
    EXPECT_EQ(ShareToField(0.5), u"0,5");
    EXPECT_EQ(ShareToField(1.0 / 10001), u"9,99900009999E-5");
    SetDecimalSeparator(U'.');
}

} // namespace
