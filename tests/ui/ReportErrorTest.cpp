// The error display: the box's text, caption, icon and button; errors of every kind reported after
// the dispatch that raised them; two errors giving two boxes; the active window and focus restored;
// the box a dialog of that window; the message shown whole and wrapped while it fits, its quote
// isolated from the rest, and copied with Ctrl+C as it is; a screen reader told of an alert with its message.
#include "ui/ReportError.h"

#include "errors/Error.h"
#include "fields/ConvertError.h"
#include "tests/ui/ModalBoxes.h"
#include "tests/ui/TestMain.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Suffix = u"' is not a valid integer value."_qs;

QString Isolated(const QString& Quoted)
{
    return QChar(0x2068) + Quoted + QChar(0x2069);
}

// A window with a field and a button, shown and active.
class TSmallWindow : public QWidget
{
public:
    QLineEdit* Edit = new QLineEdit(u"12345"_qs);

    TSmallWindow()
    {
        auto* Layout = new QVBoxLayout(this);
        Layout->addWidget(Edit);
        Layout->addWidget(new QPushButton(u"go"_qs));
    }

    bool ShowActive()
    {
        show();
        activateWindow();
        return QTest::qWaitForWindowActive(this);
    }
};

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
        QTest::newRow("quoted field text")
            << u"'abc' is not a valid integer value"_qs << u"'abc' is not a valid integer value."_qs;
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
        QCOMPARE(Seen[0].Caption, QCoreApplication::applicationName());
        QVERIFY(Seen[0].StopIcon);
        QCOMPARE(Seen[0].Buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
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
        TSmallWindow Window;
        QVERIFY(Window.ShowActive());
        Window.Edit->setFocus();
        Window.Edit->setSelection(1, 2);
        ReportError(u"oops"_qs);
        QCOMPARE(Boxes.Take().size(), 1);
        QTRY_COMPARE(QApplication::activeWindow(), &Window);
        QCOMPARE(QApplication::focusWidget(), Window.Edit);
        QCOMPARE(Window.Edit->text(), u"12345"_qs);
        QCOMPARE(Window.Edit->selectedText(), u"23"_qs);
    }

    // The box is a dialog of the window that was active, the window itself rather than the program as
    // a whole: the window manager keeps it above that window and minimises the two together.
    void BoxBelongsToTheActiveWindow()
    {
        TSmallWindow Window;
        QVERIFY(Window.ShowActive());
        ReportError(u"oops"_qs);
        const QList<TSeenBox> Seen = Boxes.Take();
        QCOMPARE(Seen.size(), 1);
        QCOMPARE(Seen[0].Parent, &Window);
        QVERIFY(Window.windowHandle());
        QCOMPARE(Seen[0].TransientParent, Window.windowHandle());
        QCOMPARE(Seen[0].Modality, Qt::ApplicationModal);
    }

    // The message is shown whole, to the last digit, and wrapped, runs without spaces included, as
    // long as the box fits on the screen; marks that turn the writing direction stay inside the quote.
    void WholeMessageWrapped_data()
    {
        QTest::addColumn<QString>("Message");
        QTest::addColumn<QString>("Shown");
        const QString Digits = QString::number(1234567890).repeated(20) + u'7';
        QTest::newRow("150 letters") << u'\'' + QString(150, u'a') + Suffix
                                     << u'\'' + Isolated(QString(150, u'a')) + Suffix;
        QTest::newRow("201 digits") << u'\'' + Digits + Suffix << u'\'' + Isolated(Digits) + Suffix;
        const QString Words = u"слово "_qs.repeated(60);
        QTest::newRow("360 characters of words") << u'\'' + Words + Suffix << u'\'' + Isolated(Words) + Suffix;
        const QString Override = u"\u202Ecba"_qs;
        QTest::newRow("right-to-left override") << u'\'' + Override + Suffix << u'\'' + Isolated(Override) + Suffix;
        QTest::newRow("no quote") << u"Floating point division by zero."_qs << u"Floating point division by zero."_qs;
    }

    void WholeMessageWrapped()
    {
        QFETCH(QString, Message);
        QFETCH(QString, Shown);
        ReportError(Message);
        const QList<TSeenBox> Seen = Boxes.Take();
        QCOMPARE(Seen.size(), 1);
        QCOMPARE(Seen[0].Text, Message);
        QCOMPARE(Seen[0].Shown, Shown);
        QVERIFY2(Seen[0].TextFits, "the box cuts its text off");
        QVERIFY(Seen[0].Screen.contains(Seen[0].Frame));
        QVERIFY(Seen[0].Frame.width() <= BoxTextWidth(Seen[0].Screen.width()) + 160);
    }

    // Text taller than a screen-sized box, though below the count of units always cut: the middle gives
    // way to an ellipsis and the box fits on the screen.
    void TallMessageShortened()
    {
        const QString Message = u'\'' + QString(9000, u'9') + Suffix;
        ReportError(Message);
        const QList<TSeenBox> Seen = Boxes.Take();
        QCOMPARE(Seen.size(), 1);
        QVERIFY(Seen[0].Text.contains(QChar(0x2026)));
        QVERIFY(Seen[0].Text.size() < Message.size());
        QVERIFY(Seen[0].Text.endsWith(u"9"_qs + Suffix));
        QVERIFY(Seen[0].TextFits);
        QVERIFY(Seen[0].Screen.contains(Seen[0].Frame));
    }

    // Ctrl+C copies the whole message when nothing is selected, whether the focus is on OK or on the
    // text; a selection made with the keyboard or the mouse copies what it covers. No copy carries the
    // isolating marks.
    void Copy_data()
    {
        QTest::addColumn<QString>("Message");
        QTest::addColumn<QString>("How");
        QTest::addColumn<QString>("Copied");
        const QString Reversed = u"'\u202Eabc' is not a valid integer value"_qs;
        const QString Copy = Reversed + u'.';
        QTest::newRow("nothing selected, focus on OK") << Reversed << u"ok"_qs << Copy;
        QTest::newRow("nothing selected, focus on the text") << Reversed << u"text"_qs << Copy;
        QTest::newRow("all selected with the keyboard") << Reversed << u"keys"_qs << Copy;
        QTest::newRow("a word selected with the mouse") << Reversed << u"mouse"_qs << u"valid"_qs;
        // Shown with its middle elided, the text is still copied whole.
        const QString Long = u'\'' + QString::number(1234567890).repeated(10000) + Suffix;
        QTest::newRow("100000 digits, nothing selected, focus on OK") << Long << u"ok"_qs << Long;
        QTest::newRow("100000 digits, nothing selected, focus on the text") << Long << u"text"_qs << Long;
    }

    void Copy()
    {
        QFETCH(QString, Message);
        QFETCH(QString, How);
        QFETCH(QString, Copied);
        QGuiApplication::clipboard()->clear();
        Boxes.WhileShown = [&How](QWidget* Modal) {
            auto* Box = qobject_cast<TErrorBox*>(Modal);
            QVERIFY(Box);
            QTextEdit* View = Box->TextView();
            QVERIFY(View->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
            // The box takes the focus once the platform has activated it, which a slow build may see
            // only after a few events.
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
            QWidget* Target = QApplication::focusWidget();
            QVERIFY(qobject_cast<QPushButton*>(Target));
            if (How == u"text" || How == u"keys") {
                View->setFocus();
                Target = View;
            }
            if (How == u"keys") {
                QTest::keySequence(View, QKeySequence::SelectAll);
            }
            if (How == u"mouse") {
                const QTextDocument* Document = View->document();
                QTextCursor Word = Document->find(u"valid"_qs);
                QVERIFY(!Word.isNull());
                Word.setPosition(Word.selectionStart() + 2);
                const QPoint Inside = View->cursorRect(Word).center();
                QTest::mouseDClick(View->viewport(), Qt::LeftButton, Qt::NoModifier, Inside);
                Target = View;
            }
            QTest::keySequence(Target, QKeySequence::Copy);
        };
        ReportError(Message);
        Boxes.WhileShown = nullptr;
        QCOMPARE(Boxes.Take().size(), 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), Copied);
    }

    // A screen reader sees an alert named by the message, without the marks that isolate its quote; a
    // dialog would only have its title and its focused button read out.
    // Every text the box can show, from the table above.
    void BoxIsAnAlertNamedByItsMessage_data() { BoxText_data(); }

    void BoxIsAnAlertNamedByItsMessage()
    {
        QFETCH(QString, Message);
        QFETCH(QString, Text);
        int Role = -1;
        QString Announced;
        Boxes.WhileShown = [&](QWidget* Modal) {
            QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Modal);
            QVERIFY(Accessible);
            Role = Accessible->role();
            Announced = Accessible->text(QAccessible::Name);
        };
        ReportError(Message);
        Boxes.WhileShown = nullptr;
        QCOMPARE(Boxes.Take().size(), 1);
        QCOMPARE(Role, int(QAccessible::AlertMessage));
        QCOMPARE(Announced, Text);
    }
};

BANKQUEUE_UI_TEST_MAIN(TReportErrorTest)
#include "ReportErrorTest.moc"
