// IntToField: plain decimal digits, "-" when negative, across the whole 32-bit range.
#include "fields/IntToField.h"

#include "fields/FieldToInt.h"
#include "tests/support/NamedCases.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace {

using NamedCases::PrintTo;

struct TIntCase
{
    const char* Name;
    std::int32_t Value;
    std::u16string_view Text;
};

const TIntCase IntCases[] = {
    {"Zero", 0, u"0"},
    {"One", 1, u"1"},
    {"MinusOne", -1, u"-1"},
    {"Ten", 10, u"10"},
    {"MinusHundred", -100, u"-100"},
    {"Maximum", INT32_MAX, u"2147483647"},
    {"Minimum", INT32_MIN, u"-2147483648"},
};

class TIntToField : public testing::TestWithParam<TIntCase>
{
};

TEST_P(TIntToField, WritesDecimalDigits)
{
    EXPECT_EQ(IntToField(GetParam().Value), GetParam().Text);
}

// A count written to a field reads back as the same count.
TEST_P(TIntToField, ReadsBack)
{
    EXPECT_EQ(FieldToInt(IntToField(GetParam().Value)), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(Values, TIntToField, testing::ValuesIn(IntCases), CaseName);

} // namespace
