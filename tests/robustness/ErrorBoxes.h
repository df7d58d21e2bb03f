// Watches for the program's error boxes while a robustness test presses buttons. Every box found is
// recorded as the user would see it (the text it shows, its caption, where it sits against the screen,
// whether its text fits) and dismissed with a mouse click on its OK button, the way a user gets rid
// of it. A modal window that is no message box is recorded too and closed, so it fails the test
// instead of hanging it.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

struct TErrorBox
{
    bool IsMessageBox = false;
    QString Text; // what the box shows
    QString Caption;
    QRect Frame; // the box on the screen, title bar included
    QRect Screen; // the screen's available area
    bool TextFits = false; // the label shows its whole text: no line cut off at the side or the bottom
    bool HadOkButton = false;
};

class TErrorBoxes : public QObject
{
public:
    TErrorBoxes()
    {
        connect(&FTimer, &QTimer::timeout, this, &TErrorBoxes::Look);
        FTimer.start(5);
    }

    QList<TErrorBox> Take() { return std::exchange(FSeen, {}); }

private:
    void Look()
    {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || !Modal->isVisible()) {
            return;
        }
        TErrorBox Seen;
        Seen.Caption = Modal->windowTitle();
        Seen.Frame = Modal->frameGeometry();
        Seen.Screen = Modal->screen()->availableGeometry();
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        if (!Box) {
            FSeen.append(Seen);
            Modal->close();
            return;
        }
        Seen.IsMessageBox = true;
        Seen.Text = Box->text();
        if (const auto* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const bool Wide = Label->minimumSizeHint().width() <= Label->width();
            const bool High = !Label->wordWrap() || Label->heightForWidth(Label->width()) <= Label->height();
            Seen.TextFits = Label->isVisible() && Wide && High && Box->rect().contains(Label->geometry());
        }
        QAbstractButton* Ok = Box->button(QMessageBox::Ok);
        Seen.HadOkButton = Ok != nullptr;
        FSeen.append(Seen);
        if (Ok) {
            QTest::mouseClick(Ok, Qt::LeftButton);
        }
        if (Box->isVisible()) {
            Box->done(QMessageBox::Ok); // the click did not dismiss it; the test sees that below
            FSeen.last().HadOkButton = false;
        }
    }

    QTimer FTimer;
    QList<TErrorBox> FSeen;
};
