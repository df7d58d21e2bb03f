// The decimal separator read from the user's regional settings on Windows. Each case sets the user's
// decimal symbol through the system, reads it back and puts the user's own symbol back afterwards.
#include "fields/DecimalSeparator.h"
#include "fields/ShareToField.h"
#include "tests/support/NamedCases.h"

#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {

struct TSymbolCase
{
    const char* Name;
    const wchar_t* Symbol;
    char32_t Read;
    const char16_t* Half; // ShareToField(0.5) with the symbol read
};

using NamedCases::PrintTo;

const TSymbolCase SymbolCases[] = {
    {"FullStop", L".", U'.', u"0.5"},
    {"Comma", L",", U',', u"0,5"},
    {"ArabicDecimal", L"\u066B", U'\u066B', u"0\u066B5"},
    {"SurrogatePairIsOneCharacter", L"\U0001D7CE", U'\U0001D7CE', u"0\U0001D7CE5"},
    {"TwoCharactersGiveFullStop", L",,", U'.', u"0.5"},
    {"ThreeCharactersGiveFullStop", L"<->", U'.', u"0.5"},
};

std::wstring UserSymbol()
{
    wchar_t Symbol[8] {};
    const int Length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, Symbol, 8);
    return Length > 0 ? std::wstring(Symbol) : std::wstring(L".");
}

class TReadRegionalSymbol : public testing::TestWithParam<TSymbolCase>
{
protected:
    void SetUp() override { FSaved = UserSymbol(); }
    void TearDown() override
    {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, FSaved.c_str());
        SetDecimalSeparator(U'.');
    }

private:
    std::wstring FSaved;
};

TEST_P(TReadRegionalSymbol, ReadsOneCharacterOrFullStop)
{
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, GetParam().Symbol));
    ASSERT_EQ(UserSymbol(), GetParam().Symbol) << "the system kept another symbol";
    SetDecimalSeparator(U'#');
    ReadDecimalSeparator();
    EXPECT_EQ(DecimalSeparator(), GetParam().Read);
    EXPECT_EQ(ShareToField(0.5), GetParam().Half);
}

INSTANTIATE_TEST_SUITE_P(Symbols, TReadRegionalSymbol, testing::ValuesIn(SymbolCases), CaseName);

} // namespace
