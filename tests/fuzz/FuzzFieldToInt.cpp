// FieldToInt on arbitrary text, checked against a second, deliberately plain reading of the field
// grammar: the same inputs must be accepted, with the same value, and every rejection must quote the
// text unit for unit. The bytes are read twice: as UTF-16 units (so unpaired surrogates and NUL occur)
// and as UTF-8 text, the way a pasted text reaches a field.
#include "errors/Utf8.h"
#include "fields/ConvertError.h"
#include "fields/FieldToInt.h"
#include "fields/IntToField.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

bool IsDecimalDigit(char16_t Unit)
{
    return Unit >= u'0' && Unit <= u'9';
}

bool IsHexDigit(char16_t Unit)
{
    return IsDecimalDigit(Unit) || (Unit >= u'a' && Unit <= u'f') || (Unit >= u'A' && Unit <= u'F');
}

int HexValue(char16_t Unit)
{
    if (IsDecimalDigit(Unit))
        return Unit - u'0';
    if (Unit >= u'a' && Unit <= u'f')
        return Unit - u'a' + 10;
    return Unit - u'A' + 10;
}

// The grammar, read by cutting the text into its parts first and only then evaluating the digits:
// spaces, sign, prefix, digits. Evaluation strips leading zeros and bounds the digit count before any
// arithmetic, so int64 never overflows.
std::optional<std::int32_t> OracleFieldToInt(const std::u16string& Text)
{
    std::size_t Start = Text.find_first_not_of(u' ');
    if (Start == std::u16string::npos)
        return std::nullopt;
    std::u16string Rest = Text.substr(Start);

    bool Negative = false;
    if (!Rest.empty() && (Rest[0] == u'+' || Rest[0] == u'-')) {
        Negative = Rest[0] == u'-';
        Rest.erase(0, 1);
    }

    bool Hex = false;
    if (Rest.starts_with(u"0x") || Rest.starts_with(u"0X")) {
        Hex = true;
        Rest.erase(0, 2);
    } else if (Rest.starts_with(u"$") || Rest.starts_with(u"x") || Rest.starts_with(u"X")) {
        Hex = true;
        Rest.erase(0, 1);
    }

    if (Rest.empty())
        return std::nullopt;
    for (char16_t Unit : Rest) {
        if (!(Hex ? IsHexDigit(Unit) : IsDecimalDigit(Unit)))
            return std::nullopt;
    }

    const std::size_t FirstSignificant = Rest.find_first_not_of(u'0');
    const std::u16string Digits = FirstSignificant == std::u16string::npos ? u"" : Rest.substr(FirstSignificant);
    if (Hex) {
        if (Digits.size() > 8)
            return std::nullopt;
        std::uint64_t Pattern = 0;
        for (char16_t Unit : Digits)
            Pattern = Pattern * 16 + static_cast<std::uint64_t>(HexValue(Unit));
        // Negation modulo 2^32, then the pattern read as two's complement.
        std::uint64_t Bits = Negative ? (std::uint64_t {1} << 32) - Pattern : Pattern;
        Bits &= 0xFFFFFFFFu;
        return static_cast<std::int32_t>(Bits >= 0x80000000u
                                             ? static_cast<std::int64_t>(Bits) - (std::int64_t {1} << 32)
                                             : static_cast<std::int64_t>(Bits));
    }
    if (Digits.size() > 10)
        return std::nullopt;
    std::int64_t Magnitude = 0;
    for (char16_t Unit : Digits)
        Magnitude = Magnitude * 10 + (Unit - u'0');
    const std::int64_t Value = Negative ? -Magnitude : Magnitude;
    if (Value < INT32_MIN || Value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(Value);
}

std::u16string Ascii(const std::string& Text)
{
    return std::u16string(Text.begin(), Text.end());
}

void Check(const std::u16string& Text)
{
    const std::optional<std::int32_t> Expected = OracleFieldToInt(Text);
    std::optional<std::int32_t> Got;
    try {
        Got = FieldToInt(Text);
    } catch (const EConvertError& Error) {
        FUZZ_CHECK(Error.Message() == u"'" + Text + u"' is not a valid integer value");
    }
    FUZZ_CHECK(Got.has_value() == Expected.has_value());
    if (!Got)
        return;
    FUZZ_CHECK(*Got == *Expected);

    // The value written back is plain decimal and reads back to itself.
    const std::u16string Written = IntToField(*Got);
    FUZZ_CHECK(Written == Ascii(std::to_string(*Got)));
    FUZZ_CHECK(FieldToInt(Written) == *Got);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    std::u16string Units;
    for (std::size_t I = 0; I + 1 < Size; I += 2)
        Units.push_back(static_cast<char16_t>(Data[I] | Data[I + 1] << 8));
    Check(Units);

    Check(Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(Data), Size)));
    return 0;
}
