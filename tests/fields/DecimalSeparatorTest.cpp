// The decimal separator set directly, and its value before anything reads or sets it.
#include "fields/DecimalSeparator.h"

#include "fields/ShareToField.h"
#include "tests/support/NamedCases.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using NamedCases::PrintTo;

struct TSetCase
{
    const char* Name;
    char32_t Given;
    char32_t Kept;
};

const TSetCase SetCases[] = {
    {"FullStop", U'.', U'.'},
    {"Comma", U',', U','},
    {"ArabicDecimal", U'\u066B', U'\u066B'},
    {"Astral", U'\U0010FFFF', U'\U0010FFFF'},
    {"NulIsNoCharacter", 0, U'.'},
    {"HighSurrogateIsNoCharacter", 0xD800, U'.'},
    {"LowSurrogateIsNoCharacter", 0xDFFF, U'.'},
    {"PastUnicodeIsNoCharacter", 0x110000, U'.'},
};

class TSetDecimalSeparator : public testing::TestWithParam<TSetCase>
{
protected:
    void TearDown() override { SetDecimalSeparator(U'.'); }
};

TEST_P(TSetDecimalSeparator, KeepsOneCharacter)
{
    SetDecimalSeparator(U'#'); // so that a fallback to "." is seen
    SetDecimalSeparator(GetParam().Given);
    EXPECT_EQ(DecimalSeparator(), GetParam().Kept);
}

INSTANTIATE_TEST_SUITE_P(Separators, TSetDecimalSeparator, testing::ValuesIn(SetCases), CaseName);

// A fresh process, before anything reads or sets the separator, writes ".".
TEST(DecimalSeparatorDeathTest, IsFullStopUntilReadOrSet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // re-runs the binary, so no earlier test has set it
    EXPECT_EXIT(std::exit(DecimalSeparator() == U'.' && ShareToField(0.5) == u"0.5" ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

} // namespace
