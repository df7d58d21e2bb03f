// The error display: the box's text, caption, icon and button; errors of every kind reported after
// the dispatch that raised them; two errors giving two boxes; the active window and focus restored.
#include "ui/ReportError.h"

#include "errors/Error.h"
#include "fields/ConvertError.h"
#include "tests/ui/ModalBoxes.h"
#include "tests/ui/TestMain.h"
#include "ui/Application.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs Action as a handler inside the dispatch of a user event, as a button's click would.
class THandlerHost : public QObject
{
public:
    std::function<void()> Action;
    bool Returned = false;

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() != QEvent::User) {
            return QObject::event(Event);
        }
        TApplication::RunHandler(Action);
        Returned = true;
        return true;
    }
};

// An object whose event handler lets a program error escape without the handler guard.
class TUnguardedThrower : public QObject
{
protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() == QEvent::User) {
            throw EError(u"unguarded");
        }
        return QObject::event(Event);
    }
};

} // namespace

class TReportErrorTest : public QObject
{
    Q_OBJECT

    TModalBoxes Boxes;

private slots:
    void cleanup() { QCOMPARE(Boxes.Take().size(), 0); }

    void BoxText_data()
    {
        QTest::addColumn<QString>("Message");
        QTest::addColumn<QString>("Text");
        QTest::newRow("ends in a letter")
            << u"'' is not a valid integer value"_qs << u"'' is not a valid integer value."_qs;
        QTest::newRow("ends in a full stop") << u"done."_qs << u"done."_qs;
        QTest::newRow("ends in a digit") << u"code 7"_qs << u"code 7."_qs;
        QTest::newRow("ends in a slash, 0x2F") << u"a/"_qs << u"a/."_qs;
        QTest::newRow("ends in a minus, 0x2D") << u"a-"_qs << u"a-"_qs;
        QTest::newRow("ends in a quote") << u"'x'"_qs << u"'x'"_qs;
        QTest::newRow("ends in a space") << u"x "_qs << u"x "_qs;
        QTest::newRow("ends in a cyrillic letter") << u"ошибка"_qs << u"ошибка."_qs;
        QTest::newRow("empty") << QString() << QString();
    }

    void BoxText()
    {
        QFETCH(QString, Message);
        QFETCH(QString, Text);
        QCOMPARE(ErrorBoxText(Message), Text);
    }

    void BoxShowsMessageTitleStopIconAndOk()
    {
        ReportError(u"'<b>x</b>' is not a valid integer value"_qs);
        const QList<TSeenBox> Seen = Boxes.Take();
        QCOMPARE(Seen.size(), 1);
        QCOMPARE(Seen[0].Text, u"'<b>x</b>' is not a valid integer value."_qs);
        QCOMPARE(Seen[0].TextFormat, Qt::PlainText);
        QCOMPARE(Seen[0].Caption, QCoreApplication::applicationName());
        QCOMPARE(Seen[0].Icon, QMessageBox::Critical);
        QCOMPARE(Seen[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(Seen[0].ButtonCount, 1);
        QCOMPARE(Seen[0].Modality, Qt::ApplicationModal);
        QVERIFY(!Seen[0].Parent);
    }

    void ErrorKinds_data()
    {
        QTest::addColumn<std::function<void()>>("Throw");
        QTest::addColumn<QString>("Text");
        QTest::newRow("program error") << std::function<void()>([] {
            throw EError(u"Floating point division by zero");
        }) << u"Floating point division by zero."_qs;
        QTest::newRow("conversion error")
            << std::function<void()>([] { throw EConvertError(u"'x' is not a valid integer value"); })
            << u"'x' is not a valid integer value."_qs;
    }

    // The handler's error is reported once the dispatch returns, not while Qt's frames are running.
    void ErrorKinds()
    {
        QFETCH(std::function<void()>, Throw);
        QFETCH(QString, Text);
        THandlerHost Host;
        Host.Action = Throw;
        bool ReturnedBeforeBox = false;
        Boxes.WhileShown = [&](QWidget*) { ReturnedBeforeBox = Host.Returned; };
        QEvent Event(QEvent::User);
        QCoreApplication::sendEvent(&Host, &Event);
        Boxes.WhileShown = nullptr;
        const QList<TSeenBox> Seen = Boxes.Take();
        QCOMPARE(Seen.size(), 1);
        QCOMPARE(Seen[0].Text, Text);
        QVERIFY(ReturnedBeforeBox);
    }

    void HandlerOutsideAnyDispatchReportsAtOnce()
    {
        TApplication::RunHandler([] { throw EError(u"outside"); });
        const QList<TSeenBox> Seen = Boxes.Take();
        QCOMPARE(Seen.size(), 1);
        QCOMPARE(Seen[0].Text, u"outside."_qs);
    }

    void ErrorEscapingAnEventIsCaughtAroundItsDispatch()
    {
        TUnguardedThrower Thrower;
        QEvent Event(QEvent::User);
        QCoreApplication::sendEvent(&Thrower, &Event);
        const QList<TSeenBox> Seen = Boxes.Take();
        QCOMPARE(Seen.size(), 1);
        QCOMPARE(Seen[0].Text, u"unguarded."_qs);
    }

    void TwoErrorsGiveTwoBoxes()
    {
        THandlerHost Host;
        int Count = 0;
        Host.Action = [&Count] { throw EError(u"error " + QString::number(++Count).toStdU16String()); };
        QEvent Event(QEvent::User);
        QCoreApplication::sendEvent(&Host, &Event);
        QCoreApplication::sendEvent(&Host, &Event);
        const QList<TSeenBox> Seen = Boxes.Take();
        QCOMPARE(Seen.size(), 2);
        QCOMPARE(Seen[0].Text, u"error 1."_qs);
        QCOMPARE(Seen[1].Text, u"error 2."_qs);
    }

    void ActiveWindowAndFocusComeBack()
    {
        QWidget Window;
        auto* Layout = new QVBoxLayout(&Window);
        auto* Edit = new QLineEdit(u"12345"_qs);
        auto* Button = new QPushButton(u"go"_qs);
        Layout->addWidget(Edit);
        Layout->addWidget(Button);
        Window.show();
        Window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Window));
        Edit->setFocus();
        Edit->setSelection(1, 2);
        ReportError(u"oops"_qs);
        QCOMPARE(Boxes.Take().size(), 1);
        QTRY_COMPARE(QApplication::activeWindow(), &Window);
        QCOMPARE(QApplication::focusWidget(), Edit);
        QCOMPARE(Edit->text(), u"12345"_qs);
        QCOMPARE(Edit->selectedText(), u"23"_qs);
    }
};

BANKQUEUE_UI_TEST_MAIN(TReportErrorTest)
#include "ReportErrorTest.moc"
