#include "ui/IsolatedQuote.h"

#include <algorithm>

namespace {

constexpr QChar FirstStrongIsolate(0x2068);
constexpr QChar PopDirectionalIsolate(0x2069);

} // namespace

TIsolatedQuote IsolateQuote(const QString& Text)
{
    TIsolatedQuote Result;
    Result.Text = Text;
    Result.Shown = Text;
    const qsizetype First = Text.indexOf(u'\'');
    const qsizetype Last = Text.lastIndexOf(u'\'');
    if (First < 0 || Last == First) {
        return Result;
    }
    Result.Open = First + 1;
    Result.Close = Last + 1; // after the opening mark, which moves the closing quote on by one
    Result.Shown.insert(Result.Open, FirstStrongIsolate);
    Result.Shown.insert(Result.Close, PopDirectionalIsolate);
    return Result;
}

QString TIsolatedQuote::Unmarked(qsizetype From, qsizetype To) const
{
    // A position in Shown lies after as many marks as stand before it.
    const auto InText = [this](qsizetype Position) {
        Position = std::clamp<qsizetype>(Position, 0, Shown.size());
        if (Open < 0) {
            return Position;
        }
        return Position - (Position > Open ? 1 : 0) - (Position > Close ? 1 : 0);
    };
    const qsizetype Start = InText(std::min(From, To));
    return Text.mid(Start, InText(std::max(From, To)) - Start);
}
