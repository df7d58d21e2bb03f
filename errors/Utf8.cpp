/*
 * Converts text between UTF-16 and UTF-8 by way of code points. Malformed input does not stop a
 * conversion: U+FFFD takes its place and reading goes on, so the result can be longer or shorter
 * than the input and need not convert back to it.
 */
#include "errors/Utf8.h"

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t Unit)
{
    return Unit >= 0xDC00 && Unit <= 0xDFFF;
}

void AppendUtf8(std::string& Out, char32_t CodePoint)
{
    auto Byte = [&Out](char32_t Value) { Out.push_back(static_cast<char>(Value)); };
    if (CodePoint < 0x80) {
        Byte(CodePoint);
    } else if (CodePoint < 0x800) {
        // U+00E9 becomes C3 A9: the upper bits, 3, go into the lead byte and the lower six, 0x29,
        // into the next.
        Byte(0xC0 | (CodePoint >> 6));
        Byte(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Byte(0xE0 | (CodePoint >> 12));
        Byte(0x80 | ((CodePoint >> 6) & 0x3F));
        Byte(0x80 | (CodePoint & 0x3F));
    } else {
        Byte(0xF0 | (CodePoint >> 18));
        Byte(0x80 | ((CodePoint >> 12) & 0x3F));
        Byte(0x80 | ((CodePoint >> 6) & 0x3F));
        Byte(0x80 | (CodePoint & 0x3F));
    }
}

} // namespace

void AppendUtf16(std::u16string& Out, char32_t CodePoint)
{
    if (CodePoint < 0x10000) {
        Out.push_back(static_cast<char16_t>(CodePoint));
    } else {
        // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
        CodePoint -= 0x10000;
        Out.push_back(static_cast<char16_t>(0xD800 + (CodePoint >> 10)));
        Out.push_back(static_cast<char16_t>(0xDC00 + (CodePoint & 0x3FF)));
    }
}

std::string Utf16ToUtf8(std::u16string_view Text)
{
    std::string Out;
    Out.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        char32_t Unit = Text[I];
        // The bound is tested before the next unit is read, so a high surrogate at the end counts
        // as unpaired.
        if (IsHighSurrogate(Unit) && I + 1 < Text.size() && IsLowSurrogate(Text[I + 1])) {
            AppendUtf8(Out, JoinSurrogates(Unit, Text[I + 1]));
            // Skips the low half, already used in the pair.
            ++I;
        } else if (IsHighSurrogate(Unit) || IsLowSurrogate(Unit)) {
            AppendUtf8(Out, ReplacementCharacter);
        } else {
            AppendUtf8(Out, Unit);
        }
    }
    return Out;
}

std::u16string Utf8ToUtf16(std::string_view Text)
{
    std::u16string Out;
    Out.reserve(Text.size());
    std::size_t I = 0;
    while (I < Text.size()) {
        const auto Lead = static_cast<unsigned char>(Text[I]);
        // Sequence length, smallest code point it may encode, and the lead byte's payload.
        std::size_t Length = 1;
        char32_t Minimum = 0;
        char32_t CodePoint = Lead;
        // C0 and C1 are left out because they could only encode values below 0x80, and leads above
        // F4 because they would pass U+10FFFF. These, like stray continuation bytes, reach the
        // last branch.
        if (Lead >= 0xC2 && Lead <= 0xDF) {
            Length = 2, Minimum = 0x80, CodePoint = Lead & 0x1F;
        } else if (Lead >= 0xE0 && Lead <= 0xEF) {
            Length = 3, Minimum = 0x800, CodePoint = Lead & 0x0F;
        } else if (Lead >= 0xF0 && Lead <= 0xF4) {
            Length = 4, Minimum = 0x10000, CodePoint = Lead & 0x07;
        } else if (Lead >= 0x80) {
            AppendUtf16(Out, ReplacementCharacter);
            ++I;
            continue;
        }
        std::size_t Taken = 1;
        // Stops at the end of the text or at the first byte that is not a continuation, so a
        // cut-off sequence leaves Taken below Length.
        while (Taken < Length && I + Taken < Text.size()
               && (static_cast<unsigned char>(Text[I + Taken]) & 0xC0) == 0x80) {
            CodePoint = (CodePoint << 6) | (static_cast<unsigned char>(Text[I + Taken]) & 0x3F);
            ++Taken;
        }
        // Minimum refuses overlong forms: E0 80 80 decodes to 0, below 0x800. ED A0 80 decodes to
        // D800, a surrogate, and is refused too.
        const bool WellFormed = Taken == Length && CodePoint >= Minimum && CodePoint <= 0x10FFFF
            && !(CodePoint >= 0xD800 && CodePoint <= 0xDFFF);
        AppendUtf16(Out, WellFormed ? CodePoint : ReplacementCharacter);
        // After a malformed sequence only its lead is skipped, so a valid character behind it is
        // kept: E2 82 41 gives U+FFFD twice, then "A".
        I += WellFormed ? Length : 1;
    }
    return Out;
}
