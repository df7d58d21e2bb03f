// The error display: every error that escapes a button's handler ends up here and is shown in the
// error box (ui/ErrorBox.h), with the application title as its caption, the stop icon and a single OK
// button.
#pragma once

#include <QFontMetrics>
#include <QString>
#include <exception>

// The box's text: Message with "." appended when its last character sorts after "." (a letter or a
// digit, say), so "... value" reads "... value." while "... value." stays as it is.
QString ErrorBoxText(const QString& Message);

// What the box shows of a Text too long to show whole: all of it when it fits in MaxWidth pixels of Metrics' font on
// one line, else its start, an ellipsis and its end. The end takes up to three fifths of the width, so the part that
// says what went wrong (" is not a valid integer value.") survives a pasted text of any length. Each line break counts
// as a quarter of the width and no more than MaxShownUnits units are shown, so neither line breaks nor zero-width
// characters can make the box taller than the screen. A cut never separates the two halves of a surrogate pair.
QString ElidedBoxText(const QString& Text, const QFontMetrics& Metrics, int MaxWidth);
constexpr qsizetype MaxShownUnits = 1000;

// Shows the box, a transient of the window that is active, and waits for OK. The error itself keeps
// the whole text whatever the box shows. Afterwards the window that was active is active again, with
// the focus on the control that had it.
void ReportError(const QString& Message);

// Reports an EError by its message; anything else ends the program (ui/UnexpectedError.h).
void ReportException(std::exception_ptr Error);
