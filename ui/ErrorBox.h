// The error box: the stop icon, the text and a single OK button, captioned with the application title,
// application modal and a transient of the window that was active, so it stays above that window and
// goes down with it.
//
// The text is shown whole, wrapped at word boundaries and inside runs without any, whenever it fits in
// a box no larger than the screen; only a text beyond that is shortened around an ellipsis in its
// middle (ElidedBoxText). It can be selected with the mouse or the keyboard and copied with Ctrl+C; a
// copy gives the text, not the marks that isolate its quote on the screen (ui/IsolatedQuote.h), and with
// nothing selected it gives the whole text, shortened or not.
//
// A screen reader sees an alert whose name is the text shown (ui/AccessibleRoles.h). The box has a
// fixed size, so the window manager is asked for no minimise or maximise button on it.
#pragma once

#include <QDialog>

class QTextEdit;

class TErrorBox : public QDialog
{
    Q_OBJECT

public:
    TErrorBox(const QString& Text, QWidget* Parent);

    // What the box shows, without the isolating marks: Text, or its shortened form.
    QString Text() const { return FText; }

    QTextEdit* TextView() const { return FView; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    QString FText;
    QTextEdit* FView;
};

// The widest the box's text may be: room for the icon and the margins beside it on a screen AvailableWidth
// wide, and never more than 640 pixels, which keeps lines short enough to read.
int BoxTextWidth(int AvailableWidth);

// At most this many units are shown whole; a longer text takes more than a screen at any width the box takes.
constexpr qsizetype MaxWholeUnits = 10000;
