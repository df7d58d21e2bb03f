// The decimal separator read from the LC_NUMERIC locale of the environment.
//
// The locales with other decimal points are compiled with localedef into a temporary directory and found
// through LOCPATH, so the tests need no locale installed on the machine; they are skipped where the glibc
// locale sources (Debian's "locales" package) are missing.
#include "fields/DecimalSeparator.h"
#include "fields/ShareToField.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Sets or unsets an environment variable for one test and puts the old value back afterwards.
class TScopedEnv
{
public:
    TScopedEnv(const char* Name, const char* Value)
        : FName(Name)
    {
        if (const char* Old = std::getenv(Name))
            FOld = Old;
        if (Value)
            setenv(Name, Value, 1);
        else
            unsetenv(Name);
    }
    ~TScopedEnv()
    {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// Locale sources: one real LC_NUMERIC (de_DE, decimal comma) and two made up to reach the decoding of a
// four-byte UTF-8 decimal point and of a decimal point in an 8-bit character set. The other categories
// are copied from the smallest sources that define them, which keeps localedef fast and free of warnings.
std::string LocaleSource(const std::string& Numeric)
{
    std::string Source = "LC_NUMERIC\n" + Numeric + "\nEND LC_NUMERIC\n";
    auto Copy = [&Source](const char* Category, const char* From) {
        Source += std::string("LC_") + Category + "\ncopy \"" + From + "\"\nEND LC_" + Category + "\n";
    };
    for (const char* Category : {"CTYPE", "COLLATE", "TIME", "MONETARY", "MESSAGES"})
        Copy(Category, "POSIX");
    for (const char* Category : {"PAPER", "NAME", "ADDRESS", "TELEPHONE", "MEASUREMENT", "IDENTIFICATION"})
        Copy(Category, "i18n");
    return Source;
}

std::string MadeUpNumeric(const char* DecimalPoint)
{
    return std::string("decimal_point \"") + DecimalPoint + "\"\nthousands_sep \"\"\ngrouping -1";
}

// KOI8-R holds "ж" (U+0436) as the one byte 0xD6, which is no UTF-8.
const std::string KoiNumeric = MadeUpNumeric("<U0436>");

class TReadDecimalSeparator : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char Template[] = "/tmp/bankqueue-locales-XXXXXX";
        if (mkdtemp(Template))
            LocaleDir = Template;
    }

    static void TearDownTestSuite()
    {
        if (!LocaleDir.empty())
            std::filesystem::remove_all(LocaleDir);
        LocaleDir.clear();
    }

    void TearDown() override { SetDecimalSeparator(U'.'); }

    // Compiles a locale named Name into LocaleDir; false (and the reason in Why) when it cannot be had.
    static bool MakeLocale(const std::string& Name, const std::string& Numeric, const char* Charmap, std::string& Why)
    {
        if (LocaleDir.empty()) {
            Why = "no temporary directory";
            return false;
        }
        for (const char* Needed : {"locales/POSIX", "locales/i18n", "locales/de_DE", "charmaps/UTF-8.gz"}) {
            if (!std::filesystem::exists(std::string("/usr/share/i18n/") + Needed)) {
                Why = std::string("the glibc locale sources (package \"locales\") are not installed: no ") + Needed;
                return false;
            }
        }
        if (std::filesystem::exists(LocaleDir + "/" + Name + "/LC_NUMERIC"))
            return true;
        const std::string Source = LocaleDir + "/" + Name + ".src";
        std::ofstream(Source) << LocaleSource(Numeric);
        const std::string Command
            = "localedef -i '" + Source + "' -f " + Charmap + " '" + LocaleDir + "/" + Name + "' >/dev/null 2>&1";
        if (std::system(Command.c_str()) != 0 || !std::filesystem::exists(LocaleDir + "/" + Name + "/LC_NUMERIC")) {
            Why = "localedef could not build the locale " + Name;
            return false;
        }
        return true;
    }

    // Reads the separator with LC_ALL naming Locale (found in LocaleDir) after setting it to Before.
    static char32_t ReadWith(const char* Locale, char32_t Before = U'#')
    {
        TScopedEnv Path("LOCPATH", LocaleDir.empty() ? nullptr : LocaleDir.c_str());
        TScopedEnv All("LC_ALL", Locale);
        SetDecimalSeparator(Before);
        ReadDecimalSeparator();
        return DecimalSeparator();
    }

    static inline std::string LocaleDir;
};

TEST_F(TReadDecimalSeparator, CLocaleGivesFullStop)
{
    EXPECT_EQ(ReadWith("C", U','), U'.');
}

TEST_F(TReadDecimalSeparator, PosixLocaleGivesFullStop)
{
    EXPECT_EQ(ReadWith("POSIX", U','), U'.');
}

// A locale that cannot be loaded falls back to "." rather than keeping the separator read before.
TEST_F(TReadDecimalSeparator, MissingLocaleGivesFullStop)
{
    EXPECT_EQ(ReadWith("xx_NOWHERE.UTF-8", U','), U'.');
}

TEST_F(TReadDecimalSeparator, CommaLocaleGivesCommaAndLeavesTheGlobalLocale)
{
    std::string Why;
    if (!MakeLocale("comma", "copy \"de_DE\"", "UTF-8", Why))
        GTEST_SKIP() << Why;
    const std::string GlobalBefore = std::setlocale(LC_ALL, nullptr);
    EXPECT_EQ(ReadWith("comma"), U',');
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), GlobalBefore);
    EXPECT_EQ(ShareToField(1.0 / 10001), u"9,99900009999E-5");
}

TEST_F(TReadDecimalSeparator, FourByteUtf8PointIsOneCharacter)
{
    std::string Why;
    if (!MakeLocale("astral", MadeUpNumeric("<U0001D7CE>"), "UTF-8", Why))
        GTEST_SKIP() << Why;
    EXPECT_EQ(ReadWith("astral"), U'\U0001D7CE');
    EXPECT_EQ(ShareToField(0.5),
              u"0\U0001D7CE"
              u"5");
}

// The decimal point is decoded in the locale's own character set.
TEST_F(TReadDecimalSeparator, EightBitPointIsDecodedInItsCharacterSet)
{
    std::string Why;
    if (!MakeLocale("koi", KoiNumeric, "KOI8-R", Why))
        GTEST_SKIP() << Why;
    EXPECT_EQ(ReadWith("koi"), U'ж');
}

// With neither LC_ALL nor LC_NUMERIC set, LANG names the user's locale.
TEST_F(TReadDecimalSeparator, LangAloneIsRead)
{
    std::string Why;
    if (!MakeLocale("koi", KoiNumeric, "KOI8-R", Why))
        GTEST_SKIP() << Why;
    TScopedEnv Numeric("LC_NUMERIC", nullptr);
    TScopedEnv Lang("LANG", "koi");
    EXPECT_EQ(ReadWith(nullptr), U'ж');
}

// ShareToField writes the separator read last, whatever the C library's global locale says.
TEST_F(TReadDecimalSeparator, ShareToFieldIgnoresTheGlobalLocale)
{
    std::string Why;
    if (!MakeLocale("koi", KoiNumeric, "KOI8-R", Why))
        GTEST_SKIP() << Why;
    TScopedEnv Path("LOCPATH", LocaleDir.c_str());
    const std::string GlobalBefore = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "koi"), nullptr);
    SetDecimalSeparator(U'.');
    const std::u16string Text = ShareToField(0.5);
    std::setlocale(LC_ALL, GlobalBefore.c_str());
    EXPECT_EQ(Text, u"0.5");
}

} // namespace
