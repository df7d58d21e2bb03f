// Answers modal boxes while a test runs. A timer looks for the active modal widget; each one found is
// recorded (text, caption, icon, buttons, where it sits on the screen, whether its text fits, and what
// the program looked like behind it) and dismissed with a mouse click on its OK button, as a user
// would; anything else is closed. A test takes the records and compares them with the boxes it expected, so a box
// nobody expected fails the test instead of hanging it.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

struct TSeenBox
{
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    qsizetype ButtonCount = 0;
    Qt::TextFormat TextFormat = Qt::AutoText;
    Qt::WindowModality Modality = Qt::NonModal;
    QWidget* Parent = nullptr;
    bool WaitCursorShown = false;
    bool IsMessageBox = false;
    QRect Frame; // the box on the screen, title bar included
    QRect Screen; // the screen's available area
    bool TextFits = false; // the label shows its whole text: no line cut off at the side or the bottom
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
        Seen.WaitCursorShown = QApplication::overrideCursor() != nullptr;
        Seen.Frame = Modal->frameGeometry();
        Seen.Screen = Modal->screen()->availableGeometry();
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        if (Box) {
            Seen.IsMessageBox = true;
            Seen.Text = Box->text();
            Seen.Icon = Box->icon();
            Seen.Buttons = Box->standardButtons();
            Seen.ButtonCount = Box->buttons().size();
            Seen.TextFormat = Box->textFormat();
            if (const auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                const bool Wide = Label->minimumSizeHint().width() <= Label->width();
                const bool High = !Label->wordWrap() || Label->heightForWidth(Label->width()) <= Label->height();
                Seen.TextFits = Label->isVisible() && Wide && High && Box->rect().contains(Label->geometry());
            }
        }
        if (WhileShown) {
            WhileShown(Modal);
        }
        FSeen.append(Seen);
        if (Box && Box->button(QMessageBox::Ok)) {
            QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
            FSeen.last().ClosedByClick = !Box->isVisible();
        }
        if (Modal->isVisible()) {
            Modal->close();
        }
    }

    QTimer FTimer;
    QList<TSeenBox> FSeen;
};
