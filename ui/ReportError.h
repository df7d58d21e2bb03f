// The error display: every error that escapes a button's handler ends up here and is shown in a
// modal message box with the application title as its caption, the stop icon and a single OK button.
#pragma once

#include <QString>
#include <exception>

// The box's text: Message with "." appended when its last character sorts after "." (a letter or a
// digit, say), so "... value" reads "... value." while "... value." stays as it is.
QString ErrorBoxText(const QString& Message);

// Shows the box and waits for OK. Afterwards the window that was active is active again, with the
// focus on the control that had it.
void ReportError(const QString& Message);

// Reports an error of any kind: an EError by its message, a std::exception by what(), anything else
// as an unknown error.
void ReportException(std::exception_ptr Error);
