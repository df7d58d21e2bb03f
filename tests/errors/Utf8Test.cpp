// Utf16ToUtf8 and Utf8ToUtf16: well-formed text passes unchanged, anything ill-formed becomes U+FFFD.
#include "errors/Utf8.h"

#include "tests/support/NamedCases.h"

#include <gtest/gtest.h>
#include <string>

using namespace std::string_view_literals;

namespace {

using NamedCases::PrintTo;

struct TToUtf8Case
{
    const char* Name;
    std::u16string_view Utf16;
    std::string_view Utf8;
};

const TToUtf8Case ToUtf8Cases[] = {
    {"Empty", u"", ""},
    {"Ascii", u"42 abc", "42 abc"},
    {"Nul", u"a\0b"sv, "a\0b"sv},
    {"Cyrillic", u"Ж", "\xD0\x96"},
    {"ThreeBytes", u"\u20AC", "\xE2\x82\xAC"},
    {"EmojiPair", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"LastCodePoint", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {"LoneHigh", u"\xD800", "\xEF\xBF\xBD"},
    {"LoneLow", u"\xDC00", "\xEF\xBF\xBD"},
    {"HighThenAscii",
     u"\xD83D"
     u"A",
     "\xEF\xBF\xBD"
     "A"},
    {"PairReversed", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

class TUtf16ToUtf8 : public testing::TestWithParam<TToUtf8Case>
{
};

TEST_P(TUtf16ToUtf8, Encodes)
{
    EXPECT_EQ(Utf16ToUtf8(GetParam().Utf16), GetParam().Utf8);
}

INSTANTIATE_TEST_SUITE_P(Texts, TUtf16ToUtf8, testing::ValuesIn(ToUtf8Cases), CaseName);

struct TToUtf16Case
{
    const char* Name;
    std::string_view Utf8;
    std::u16string_view Utf16;
};

const TToUtf16Case ToUtf16Cases[] = {
    {"Empty", "", u""},
    {"Ascii", "42 abc", u"42 abc"},
    {"Cyrillic", "\xD0\x96", u"Ж"},
    {"EmojiPair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"OverlongTwoBytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"OverlongFourBytes", "\xF0\x82\x82\xAC", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"PastLastCodePoint", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"InvalidLeadByte", "\xF5\x80", u"\uFFFD\uFFFD"},
    {"LoneContinuation",
     "a\x80"
     "b",
     u"a\uFFFDb"},
    // A truncated sequence does not swallow the character after it.
    {"TruncatedBeforeAscii",
     "\xE2\x82"
     "A",
     u"\uFFFD\uFFFDA"},
    {"TruncatedAtEnd", "\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD"},
};

class TUtf8ToUtf16 : public testing::TestWithParam<TToUtf16Case>
{
};

TEST_P(TUtf8ToUtf16, Decodes)
{
    EXPECT_EQ(Utf8ToUtf16(GetParam().Utf8), GetParam().Utf16);
}

INSTANTIATE_TEST_SUITE_P(Texts, TUtf8ToUtf16, testing::ValuesIn(ToUtf16Cases), CaseName);

} // namespace
