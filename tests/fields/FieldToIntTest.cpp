// What FieldToInt accepts, what it rejects, and the message a rejected text raises.
#include "fields/FieldToInt.h"

#include "fields/ConvertError.h"
#include "tests/support/NamedCases.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

using namespace std::string_view_literals;

namespace {

using NamedCases::PrintTo;

// Three tables drive three parameterized suites, one test per row. Accepted rows compare the
// returned value. Rejected rows must throw EConvertError with a message assembled from the row's
// text, and message rows are checked against a message written out in full. The tests share no
// mutable state and can run in any order, so covering a new text only takes a new row.
struct TAccepted
{
    const char* Name;
    std::u16string_view Text;
    std::int32_t Value;
};

// Decimal texts are held to the signed range, while hex texts are 32-bit patterns: $FFFFFFFF is
// 2^32 - 1 and reads as -1. A minus negates the pattern modulo 2^32, so -$FFFFFFFF gives 1 and
// -$80000000 gives 0x80000000 again, still INT32_MIN. Leading zeros do not count towards the digit
// limit in either base.
const TAccepted AcceptedCases[] = {
    {"Plain", u"42", 42},
    {"LeadingSpaces", u"   42", 42},
    {"PlusSign", u"+7", 7},
    {"SpacesThenMinus", u"  -5", -5},
    {"Zero", u"0", 0},
    {"MinusZero", u"-0", 0},
    {"LeadingZeros", u"007", 7},
    {"DecimalMaximum", u"2147483647", INT32_MAX},
    {"DecimalMinimum", u"-2147483648", INT32_MIN},
    {"ManyLeadingZerosAtMaximum", u"000000000002147483647", INT32_MAX},
    {"ManyLeadingZerosAtMinimum", u"-000000000002147483648", INT32_MIN},
    {"DollarPrefix", u"$7FFFFFFF", INT32_MAX},
    {"ZeroXLowerCase", u"0x7fffffff", INT32_MAX},
    {"XPrefix", u"x7FFFFFFF", INT32_MAX},
    {"ZeroXUpperCase", u"0X1f", 31},
    {"UpperXPrefix", u"X10", 16},
    {"MixedCaseHexDigits", u"+$aBcDeF", 0xABCDEF},
    {"HexZero", u"$0", 0},
    {"HexAllOnesIsMinusOne", u"$FFFFFFFF", -1},
    {"HexSignBitIsMinimum", u"$80000000", INT32_MIN},
    {"ZeroXSignBitIsMinimum", u"0x80000000", INT32_MIN},
    {"NineHexDigitsWithLeadingZero", u"$000000001", 1},
    {"LeadingHexZerosAreFree", u"$0000000000000000FFFFFFFF", -1},
    {"NegatedHex", u"-$10", -16},
    {"NegatedHexMinimumStays", u"-$80000000", INT32_MIN},
    {"NegatedHexAllOnesWrapsToOne", u"-$FFFFFFFF", 1},
    {"NegatedHexZero", u"-0x0", 0},
    {"SpacesSignAndHex", u"  -x7FFFFFFF", -INT32_MAX},
};

class TFieldToIntAccepts : public testing::TestWithParam<TAccepted>
{
};

TEST_P(TFieldToIntAccepts, GivesTheValue)
{
    // An exception escaping from here also fails the case, since GoogleTest reports it as a
    // failure.
    EXPECT_EQ(FieldToInt(GetParam().Text), GetParam().Value);
}

// GoogleTest needs the names CaseName yields to be unique within the suite and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Texts, TFieldToIntAccepts, testing::ValuesIn(AcceptedCases), CaseName);

struct TRejected
{
    const char* Name;
    std::u16string_view Text;
};

// Only U+0020 may lead, and nothing may follow the digits. $100000000 is 2^32, one past the
// largest 32-bit pattern. TrailingNul needs the sv suffix: a view made from the bare pointer would
// end at the NUL and hold the acceptable "42".
const TRejected RejectedCases[] = {
    {"Empty", u""},
    {"SpacesOnly", u"   "},
    {"TrailingSpace", u"42 "},
    {"LeadingTab", u"\t42"},
    {"TrailingTab", u"42\t"},
    {"LeadingNoBreakSpace", u"\u00A042"},
    {"LeadingNewLine", u"\n42"},
    {"SignOnlyMinus", u"-"},
    {"SignOnlyPlus", u"+"},
    {"TwoSigns", u"+-7"},
    {"DoubleMinus", u"--7"},
    {"SpaceAfterSign", u"- 7"},
    {"DollarOnly", u"$"},
    {"ZeroXOnly", u"0x"},
    {"XOnly", u"X"},
    {"SignAndPrefixOnly", u"-$"},
    {"PrefixAfterZero", u"00x10"},
    {"TwoPrefixes", u"$$1"},
    {"SignAfterPrefix", u"0x-1"},
    {"SpaceAfterPrefix", u"$ 1"},
    {"NotAHexDigit", u"$1G"},
    {"HexDigitsInDecimal", u"1F"},
    {"DecimalAboveMaximum", u"2147483648"},
    {"DecimalBelowMinimum", u"-2147483649"},
    {"TwoToTheThirtyTwo", u"4294967296"},
    {"TwentyDigits", u"99999999999999999999"},
    {"NinthHexDigit", u"$100000000"},
    {"NegatedNinthHexDigit", u"-$100000000"},
    {"DecimalPoint", u"1.5"},
    {"DecimalComma", u"1,5"},
    {"Exponent", u"1e3"},
    {"ThousandsSpace", u"1 000"},
    {"TrailingNul", u"42\0"sv},
    {"ArabicIndicDigits", u"\u0664\u0662"},
    {"FullwidthDigits", u"\uFF14\uFF12"},
};

class TFieldToIntRejects : public testing::TestWithParam<TRejected>
{
};

TEST_P(TFieldToIntRejects, QuotingTheWholeText)
{
    const std::u16string_view Text = GetParam().Text;
    try {
        FieldToInt(Text);
        // Without this line a text that is wrongly accepted would pass, as no expectation would
        // run.
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError& Error) {
        // The copy goes by the view's length, so a NUL inside the text stays in the expected
        // message.
        EXPECT_EQ(Error.Message(), u"'" + std::u16string(Text) + u"' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TFieldToIntRejects, testing::ValuesIn(RejectedCases), CaseName);

// The message spelt out, for texts that a byte-oriented or C-string quoting would damage.
struct TMessage
{
    const char* Name;
    std::u16string_view Text;
    std::u16string_view Message;
};

// In UnpairedSurrogates the space after \xD800 ends the hex escape, which would otherwise swallow
// the 2.
const TMessage MessageCases[] = {
    {"Empty", u"", u"'' is not a valid integer value"},
    {"TrailingSpace", u"42 ", u"'42 ' is not a valid integer value"},
    {"Cyrillic", u"сорок два", u"'сорок два' is not a valid integer value"},
    {"EmbeddedNul", u"4\0002"sv, u"'4\0002' is not a valid integer value"sv}, // "\000" is NUL, then "2"
    {"Emoji", u"\U0001F600", u"'\U0001F600' is not a valid integer value"},
    {"UnpairedSurrogates", u"1\xD800 2\xDC00", u"'1\xD800 2\xDC00' is not a valid integer value"},
};

class TFieldToIntMessage : public testing::TestWithParam<TMessage>
{
};

TEST_P(TFieldToIntMessage, QuotesUnitForUnit)
{
    try {
        FieldToInt(GetParam().Text);
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError& Error) {
        EXPECT_EQ(Error.Message(), GetParam().Message);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TFieldToIntMessage, testing::ValuesIn(MessageCases), CaseName);

} // namespace
