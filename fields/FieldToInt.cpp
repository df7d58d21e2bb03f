#include "fields/FieldToInt.h"

#include "fields/ConvertError.h"

#include <string>
#include <utility>

namespace {

[[noreturn, gnu::cold]] void RejectField(std::u16string_view Text)
{
    std::u16string Message;
    Message.reserve(Text.size() + 34);
    Message += u'\'';
    Message += Text;
    Message += u"' is not a valid integer value";
    throw EConvertError(std::move(Message));
}

// The value of a hexadecimal digit, or 16 for any other unit.
unsigned HexDigit(char16_t Unit)
{
    if (Unit >= u'0' && Unit <= u'9')
        return Unit - u'0';
    if (Unit >= u'a' && Unit <= u'f')
        return Unit - u'a' + 10;
    if (Unit >= u'A' && Unit <= u'F')
        return Unit - u'A' + 10;
    return 16;
}

} // namespace

std::int32_t FieldToInt(std::u16string_view Text)
{
    const std::size_t Size = Text.size();
    std::size_t I = 0;
    while (I < Size && Text[I] == u' ')
        ++I;

    bool Negative = false;
    if (I < Size && (Text[I] == u'+' || Text[I] == u'-')) {
        Negative = Text[I] == u'-';
        ++I;
    }

    bool Hexadecimal = false;
    if (I < Size && (Text[I] == u'$' || Text[I] == u'x' || Text[I] == u'X')) {
        Hexadecimal = true;
        ++I;
    } else if (I + 1 < Size && Text[I] == u'0' && (Text[I + 1] == u'x' || Text[I + 1] == u'X')) {
        Hexadecimal = true;
        I += 2;
    }

    // A sign or prefix alone, or nothing at all, is no number.
    if (I == Size)
        RejectField(Text);

    if (Hexadecimal) {
        // Leading zeros are free; a ninth significant digit would shift bits out of the 32-bit pattern.
        std::uint32_t Pattern = 0;
        int Significant = 0;
        for (; I < Size; ++I) {
            const unsigned Digit = HexDigit(Text[I]);
            if (Digit > 15)
                RejectField(Text);
            if (Significant > 0 || Digit != 0)
                ++Significant;
            if (Significant > 8)
                RejectField(Text);
            Pattern = Pattern << 4 | Digit;
        }
        // "-" negates modulo 2^32, so "-$FFFFFFFF" is 1 and "-$80000000" stays -2147483648; the conversion
        // to int32_t reads the pattern as two's complement.
        return static_cast<std::int32_t>(Negative ? 0u - Pattern : Pattern);
    }

    // The magnitude may reach 2^31 for a negative number only. It stays at most 2^31 before each step,
    // so Magnitude * 10 + 9 < 2^35 never overflows 64 bits.
    const std::uint64_t Limit = Negative ? 2147483648u : 2147483647u;
    std::uint64_t Magnitude = 0;
    for (; I < Size; ++I) {
        const char16_t Unit = Text[I];
        if (Unit < u'0' || Unit > u'9')
            RejectField(Text);
        Magnitude = Magnitude * 10 + (Unit - u'0');
        if (Magnitude > Limit)
            RejectField(Text);
    }
    const auto Value = static_cast<std::uint32_t>(Magnitude);
    return static_cast<std::int32_t>(Negative ? 0u - Value : Value);
}
