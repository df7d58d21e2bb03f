#include "ui/ReportError.h"

#include "errors/Error.h"
#include "ui/ErrorBox.h"
#include "ui/UnexpectedError.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

bool IsLineBreak(QChar Unit)
{
    return Unit == u'\n' || Unit == u'\r' || Unit == QChar::LineSeparator || Unit == QChar::ParagraphSeparator
        || Unit == u'\v' || Unit == u'\f';
}

// The width a piece of the box text takes: its advance, plus a quarter of the box's width for every
// line break, since a break starts a new line whatever the advance.
int PieceWidth(const QString& Piece, const QFontMetrics& Metrics, int MaxWidth)
{
    const auto Breaks = std::count_if(Piece.begin(), Piece.end(), IsLineBreak);
    return Metrics.horizontalAdvance(Piece)
        + static_cast<int>(std::min<qsizetype>(Breaks, 4 * MaxShownUnits)) * (MaxWidth / 4);
}

// The longest start (or end) of Text that is at most Width wide and Limit units long. The width grows
// with the length (kerning aside), so a binary search finds it.
qsizetype LongestFitting(const QString& Text, const QFontMetrics& Metrics, int MaxWidth, int Width, qsizetype Limit,
                         bool FromEnd)
{
    qsizetype Low = 0;
    qsizetype High = std::min(Text.size(), Limit);
    while (Low < High) {
        const qsizetype Middle = Low + (High - Low + 1) / 2;
        const QString Piece = FromEnd ? Text.right(Middle) : Text.left(Middle);
        if (PieceWidth(Piece, Metrics, MaxWidth) <= Width) {
            Low = Middle;
        } else {
            High = Middle - 1;
        }
    }
    // Keep a surrogate pair whole: back off a cut that falls between its halves.
    const qsizetype Cut = FromEnd ? Text.size() - Low : Low;
    if (Low > 0 && Cut > 0 && Cut < Text.size() && Text.at(Cut - 1).isHighSurrogate()
        && Text.at(Cut).isLowSurrogate()) {
        --Low;
    }
    return Low;
}

} // namespace

QString ErrorBoxText(const QString& Message)
{
    if (!Message.isEmpty() && Message.back().unicode() > u'.') {
        return Message + u'.';
    }
    return Message;
}

QString ElidedBoxText(const QString& Text, const QFontMetrics& Metrics, int MaxWidth)
{
    if (Text.size() <= MaxShownUnits && PieceWidth(Text, Metrics, MaxWidth) <= MaxWidth) {
        return Text;
    }
    const QString Ellipsis(QChar(0x2026));
    const int Room = std::max(0, MaxWidth - Metrics.horizontalAdvance(Ellipsis));
    const qsizetype TailLength = LongestFitting(Text, Metrics, MaxWidth, Room * 3 / 5, MaxShownUnits / 2, true);
    const QString Tail = Text.right(TailLength);
    const QString Rest = Text.left(Text.size() - TailLength);
    const int HeadRoom = Room - PieceWidth(Tail, Metrics, MaxWidth);
    const qsizetype HeadLength = LongestFitting(Rest, Metrics, MaxWidth, HeadRoom, MaxShownUnits / 2, false);
    return Rest.left(HeadLength) + Ellipsis + Tail;
}

void ReportError(const QString& Message)
{
    const QPointer<QWidget> Active = QApplication::activeWindow();
    const QPointer<QWidget> Focus = Active ? Active->focusWidget() : nullptr;

    // The window owns the box, so should it go while the box is open, it takes the box with it; the
    // guarded pointer then tells not to delete it twice.
    const QPointer<TErrorBox> Box = new TErrorBox(ErrorBoxText(Message), Active);
    Box->exec();
    delete Box;

    if (Active) {
        Active->activateWindow();
        if (Focus) {
            Focus->setFocus(Qt::ActiveWindowFocusReason);
        }
    }
}

void ReportException(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const EError& E) {
        ReportError(QString::fromStdU16String(E.Message()));
    } catch (...) {
        EndOnUnexpectedError(std::current_exception());
    }
}
