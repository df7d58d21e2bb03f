// Answers modal boxes while a test runs. A timer looks for the active modal widget; each one found is
// recorded (text, caption, icon, buttons, and what the program looked like behind it) and closed with
// its OK button. A test takes the records and compares them with the boxes it expected, so a box
// nobody expected fails the test instead of hanging it.
#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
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
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        if (Box) {
            Seen.Text = Box->text();
            Seen.Icon = Box->icon();
            Seen.Buttons = Box->standardButtons();
            Seen.ButtonCount = Box->buttons().size();
            Seen.TextFormat = Box->textFormat();
        }
        if (WhileShown) {
            WhileShown(Modal);
        }
        FSeen.append(Seen);
        if (Box && Box->button(QMessageBox::Ok)) {
            Box->button(QMessageBox::Ok)->click();
        } else {
            Modal->close();
        }
    }

    QTimer FTimer;
    QList<TSeenBox> FSeen;
};
