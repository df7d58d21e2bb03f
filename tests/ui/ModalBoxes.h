// Answers modal boxes while a test runs. A timer looks for the active modal widget; each one found is
// recorded (text, caption, icon, buttons, where it sits on the screen, whether its text fits, and what
// the program looked like behind it) and dismissed with a mouse click on its OK button, as a user
// would; anything else is closed. A test takes the records and compares them with the boxes it expected, so a box
// nobody expected fails the test instead of hanging it.
#pragma once

#include "ui/ErrorBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <functional>

struct TSeenBox
{
    QString Text; // what the box shows, without the marks that isolate its quote
    QString Shown; // as the box's text view holds it, isolating marks included
    QString Caption;
    bool StopIcon = false; // the style's critical-message icon
    QDialogButtonBox::StandardButtons Buttons;
    qsizetype ButtonCount = 0;
    Qt::WindowModality Modality = Qt::NonModal;
    QWidget* Parent = nullptr;
    QWindow* TransientParent = nullptr; // what the window manager is told the box belongs to
    bool WaitCursorShown = false;
    bool IsErrorBox = false;
    QRect Frame; // the box on the screen, title bar included
    QRect Screen; // the screen's available area
    bool TextFits = false; // the view shows its whole text: no line cut off at the side or the bottom
    bool ClosedByClick = false; // a mouse click on OK dismissed it
};

class TModalBoxes : public QObject
{
public:
    TModalBoxes()
    {
        connect(&FTimer, &QTimer::timeout, this, &TModalBoxes::Answer);
        FTimer.start(5);
    }

    // Called with each box while it is shown, before it is answered.
    std::function<void(QWidget*)> WhileShown;

    QList<TSeenBox> Take() { return std::exchange(FSeen, {}); }

private:
    void Answer()
    {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || !Modal->isVisible()) {
            return;
        }
        TSeenBox Seen;
        Seen.Caption = Modal->windowTitle();
        Seen.Modality = Modal->windowModality();
        Seen.Parent = Modal->parentWidget();
        Seen.TransientParent = Modal->windowHandle() ? Modal->windowHandle()->transientParent() : nullptr;
        Seen.WaitCursorShown = QApplication::overrideCursor() != nullptr;
        Seen.Frame = Modal->frameGeometry();
        Seen.Screen = Modal->screen()->availableGeometry();
        auto* Box = qobject_cast<TErrorBox*>(Modal);
        auto* ButtonRow = Box ? Box->findChild<QDialogButtonBox*>() : nullptr;
        if (Box && ButtonRow) {
            Seen.IsErrorBox = true;
            Seen.Text = Box->Text();
            const QTextEdit* View = Box->TextView();
            Seen.Shown = View->document()->toPlainText();
            const auto* Icon = Box->findChild<QLabel*>(QStringLiteral("ErrorIcon"));
            const QIcon Stop = Box->style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, Box);
            Seen.StopIcon = Icon && !Icon->pixmap().isNull()
                && Icon->pixmap().toImage() == Stop.pixmap(Icon->pixmap().size()).toImage();
            Seen.Buttons = ButtonRow->standardButtons();
            Seen.ButtonCount = ButtonRow->buttons().size();
            const QSizeF Needed = View->document()->size();
            const bool Wide = View->document()->idealWidth() <= View->viewport()->width();
            const bool High = Needed.height() <= View->viewport()->height();
            Seen.TextFits = View->isVisible() && Wide && High && Box->rect().contains(View->geometry());
        }
        if (WhileShown) {
            WhileShown(Modal);
        }
        FSeen.append(Seen);
        if (ButtonRow && ButtonRow->button(QDialogButtonBox::Ok)) {
            QTest::mouseClick(ButtonRow->button(QDialogButtonBox::Ok), Qt::LeftButton);
            FSeen.last().ClosedByClick = !Box->isVisible();
        }
        if (Modal->isVisible()) {
            Modal->close();
        }
    }

    QTimer FTimer;
    QList<TSeenBox> FSeen;
};
