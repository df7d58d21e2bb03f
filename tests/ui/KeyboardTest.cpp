// The window's keyboard: the tab order and its wrap, the arrow walk on buttons, Enter, Space and Esc,
// Ctrl+Tab, and the whole text selected when the keyboard (not the mouse) enters a field.
#include "tests/ui/ModalBoxes.h"
#include "tests/ui/ShownForm.h"
#include "tests/ui/TestMain.h"
#include "ui/Unit1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

namespace {

// Begins with Button1, where the focus starts, since the walk below compares its steps with this
// list from the first entry. The order does not follow the numbers: Edit11 and Button3 come before
// Edit10.
const QStringList TabOrder {u"Button1"_qs, u"Button2"_qs, u"Edit1"_qs,   u"Edit2"_qs,  u"Edit3"_qs, u"Edit4"_qs,
                            u"Edit5"_qs,   u"Edit6"_qs,   u"Edit7"_qs,   u"Edit8"_qs,  u"Edit9"_qs, u"Edit11"_qs,
                            u"Button3"_qs, u"Edit10"_qs,  u"Button4"_qs, u"Button5"_qs};

} // namespace

// Each test and each data row gets its own window from init, so texts and focus never carry over.
// Keys are sent to a control through QTest, and the outcome is read from the focused control's
// name, the fields' texts or the boxes collected.
class TKeyboardTest : public QObject
{
    Q_OBJECT

    TModalBoxes Boxes;
    std::unique_ptr<TForm1> Form;

    QWidget* Control(const QString& Name) const
    {
        auto* Found = Form->findChild<QWidget*>(Name);
        if (!Found) {
            // QVERIFY2 leaves a function with a plain return, which does not fit one that returns
            // a pointer, so a wrong name ends the whole program here.
            qFatal("no control %s", qPrintable(Name));
        }
        return Found;
    }

    // Gives an empty string when nothing has the focus, which matches no control's name, so a lost
    // focus fails the comparison.
    QString FocusName() const
    {
        const QWidget* Focus = QApplication::focusWidget();
        return Focus ? Focus->objectName() : QString();
    }

private slots:
    void init()
    {
        Form = ActiveForm();
        QVERIFY(Form);
    }

    void cleanup()
    {
        // The window goes first because a failing QCOMPARE returns at once and would leave it
        // open.
        Form.reset();
        QCOMPARE(Boxes.Take().size(), 0);
    }

    void FocusStartsOnTheCloseButton() { QCOMPARE(FocusName(), u"Button1"_qs); }

    void TabWalksTheWholeOrderAndWraps()
    {
        QStringList Forward;
        for (qsizetype I = 0; I < TabOrder.size(); ++I) {
            // Recorded before the key, so the first entry is the starting control, and the
            // sixteenth Tab leads from Button5 back to Button1.
            Forward << FocusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(Forward, TabOrder);
        QCOMPARE(FocusName(), u"Button1"_qs);

        QStringList Backward;
        for (qsizetype I = 0; I < TabOrder.size(); ++I) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            // Recorded after the key and put in front: the first step goes from Button1 back to
            // Button5, which ends up last, and the sixteenth arrives at Button1, which ends up
            // first.
            Backward.prepend(FocusName());
        }
        QCOMPARE(Backward, TabOrder);
    }

    void Key_data()
    {
        QTest::addColumn<QString>("From");
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<QString>("To");
        // A streamed value must have exactly the type of its column, so keys and modifiers are
        // turned into int here and back into Qt's types in Key.
        const int None = Qt::NoModifier;
        QTest::newRow("Tab from Edit6 to Edit7") << u"Edit6"_qs << int(Qt::Key_Tab) << None << u"Edit7"_qs;
        QTest::newRow("Tab wraps from Button5") << u"Button5"_qs << int(Qt::Key_Tab) << None << u"Button1"_qs;
        QTest::newRow("Shift+Tab wraps from Button1")
            << u"Button1"_qs << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << u"Button5"_qs;
        // Going back must work for both forms of the key, Key_Backtab here and Key_Tab with Shift
        // in the row above.
        QTest::newRow("Backtab from Edit10")
            << u"Edit10"_qs << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << u"Button3"_qs;
        QTest::newRow("Ctrl+Tab on a button stays")
            << u"Button2"_qs << int(Qt::Key_Tab) << int(Qt::ControlModifier) << u"Button2"_qs;
        QTest::newRow("Ctrl+Tab in a field stays")
            << u"Edit3"_qs << int(Qt::Key_Tab) << int(Qt::ControlModifier) << u"Edit3"_qs;
        QTest::newRow("Ctrl+Shift+Tab stays")
            << u"Edit3"_qs << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << u"Edit3"_qs;
        // Arrows follow the tab order, not the places on the page: Button4 is the control level
        // with Button3 on its right, yet Right goes to Edit10, the next in TabOrder.
        QTest::newRow("Right on Button3 to Edit10") << u"Button3"_qs << int(Qt::Key_Right) << None << u"Edit10"_qs;
        QTest::newRow("Down on Button4 to Button5") << u"Button4"_qs << int(Qt::Key_Down) << None << u"Button5"_qs;
        QTest::newRow("Down wraps from Button5") << u"Button5"_qs << int(Qt::Key_Down) << None << u"Button1"_qs;
        QTest::newRow("Left wraps from Button1") << u"Button1"_qs << int(Qt::Key_Left) << None << u"Button5"_qs;
        QTest::newRow("Up on Button2 to Button1") << u"Button2"_qs << int(Qt::Key_Up) << None << u"Button1"_qs;
        QTest::newRow("Left on Button2 to Button1") << u"Button2"_qs << int(Qt::Key_Left) << None << u"Button1"_qs;
        // The walk may lead from a button into a field, but it ends there: in a field the arrows
        // no longer move the focus, as the next rows show.
        QTest::newRow("Right on Button2 into Edit1") << u"Button2"_qs << int(Qt::Key_Right) << None << u"Edit1"_qs;
        QTest::newRow("Right in a field stays") << u"Edit1"_qs << int(Qt::Key_Right) << None << u"Edit1"_qs;
        QTest::newRow("Down in a field stays") << u"Edit8"_qs << int(Qt::Key_Down) << None << u"Edit8"_qs;
        QTest::newRow("Up in a field stays") << u"Edit8"_qs << int(Qt::Key_Up) << None << u"Edit8"_qs;
    }

    void Key()
    {
        QFETCH(QString, From);
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(QString, To);
        Control(From)->setFocus(Qt::OtherFocusReason);
        // Checks the start separately, so that a focus that was never set is not mistaken for a
        // key that went wrong.
        QCOMPARE(FocusName(), From);
        QTest::keyClick(Control(From), Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(FocusName(), To);
    }

    void ArrowsMoveTheCaretInAField()
    {
        auto* Edit = static_cast<QLineEdit*>(Control(u"Edit2"_qs));
        Edit->setText(u"abc"_qs);
        Edit->setFocus(Qt::OtherFocusReason);
        // Sets a known start after the focus has arrived: two steps left go from 3 to 1, one step
        // right to 2.
        Edit->setCursorPosition(3);
        QTest::keyClick(Edit, Qt::Key_Left);
        QTest::keyClick(Edit, Qt::Key_Left);
        QCOMPARE(Edit->cursorPosition(), 1);
        QTest::keyClick(Edit, Qt::Key_Right);
        QCOMPARE(Edit->cursorPosition(), 2);
    }

    // Button4 empties Edit8, which shows whether a key pressed it.
    void PressKeys_data()
    {
        QTest::addColumn<QString>("Focus");
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<bool>("Pressed");
        QTest::newRow("Return presses the button") << u"Button4"_qs << int(Qt::Key_Return) << 0 << true;
        // The keypad's own modifier must not count as one, unlike Shift, Ctrl and Alt below.
        QTest::newRow("keypad Enter presses the button")
            << u"Button4"_qs << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space presses the button") << u"Button4"_qs << int(Qt::Key_Space) << 0 << true;
        QTest::newRow("Shift+Return presses nothing")
            << u"Button4"_qs << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Return presses nothing")
            << u"Button4"_qs << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Return presses nothing")
            << u"Button4"_qs << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("Esc presses nothing") << u"Button4"_qs << int(Qt::Key_Escape) << 0 << false;
        // Enter in a field must not reach a button; none of them is a default button.
        QTest::newRow("Return in a field presses nothing") << u"Edit9"_qs << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("Esc in a field presses nothing") << u"Edit9"_qs << int(Qt::Key_Escape) << 0 << false;
    }

    void PressKeys()
    {
        QFETCH(QString, Focus);
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(bool, Pressed);
        // Edit8 needs a text, or its being empty afterwards would say nothing about a press.
        Form->Edit8->setText(u"7"_qs);
        Form->Edit9->setText(u"8"_qs);
        // An emptied field looks the same after one press or two, so the clicks are counted as
        // well.
        QSignalSpy Clicks4(Form->Button4, &QPushButton::clicked);
        Control(Focus)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Control(Focus), Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(Form->Edit8->text().isEmpty(), Pressed);
        QCOMPARE(Clicks4.size(), Pressed ? 1 : 0);
        // Holds for every row, and matters most for Esc, which must not close the window.
        QVERIFY(Form->isVisible());
    }

    void EnterRightAfterStartCloses()
    {
        // The focus starts on Button1, so Return presses the close button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!Form->isVisible());
    }

    void KeyboardFocusSelectsTheWholeText_data()
    {
        QTest::addColumn<QString>("From");
        QTest::addColumn<int>("Key");
        QTest::addColumn<int>("Modifiers");
        QTest::addColumn<QString>("Field");
        QTest::newRow("Tab") << u"Edit1"_qs << int(Qt::Key_Tab) << 0 << u"Edit2"_qs;
        QTest::newRow("Shift+Tab") << u"Edit7"_qs << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << u"Edit6"_qs;
        QTest::newRow("Right from a button") << u"Button2"_qs << int(Qt::Key_Right) << 0 << u"Edit1"_qs;
        // Up goes one step back in the tab order, from Button3 to Edit11.
        QTest::newRow("Up from a button") << u"Button3"_qs << int(Qt::Key_Up) << 0 << u"Edit11"_qs;
    }

    void KeyboardFocusSelectsTheWholeText()
    {
        QFETCH(QString, From);
        QFETCH(int, Key);
        QFETCH(int, Modifiers);
        QFETCH(QString, Field);
        auto* Edit = static_cast<QLineEdit*>(Control(Field));
        Edit->setText(u"12 34"_qs);
        // The reason is neither Tab nor mouse, so only the key below counts as entering the field
        // from the keyboard.
        Control(From)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(Control(From), Qt::Key(Key), Qt::KeyboardModifiers(Modifiers));
        QCOMPARE(FocusName(), Field);
        QCOMPARE(Edit->selectedText(), u"12 34"_qs);
        // Typing replaces a selection. With only the caret at the end, the text would become 12
        // 349.
        QTest::keyClicks(Edit, u"9"_qs);
        QCOMPARE(Edit->text(), u"9"_qs);
    }

    void MouseClickPlacesTheCaret()
    {
        auto* Edit = Form->Edit3;
        Edit->setText(u"1234567890"_qs);
        // Four pixels from the right edge is beyond the ten digits, so the caret goes after the
        // last one, to position 10. Unlike entry by keyboard, the click must select nothing.
        QTest::mouseClick(Edit, Qt::LeftButton, Qt::NoModifier, QPoint(Edit->width() - 4, Edit->height() / 2));
        QCOMPARE(FocusName(), u"Edit3"_qs);
        QVERIFY(!Edit->hasSelectedText());
        QCOMPARE(Edit->cursorPosition(), 10);
    }

    // The box's OK leaves the focus where it was, so the next Enter presses the same button again.
    void FocusComesBackAfterAnErrorBox()
    {
        Form->Button2->setFocus(Qt::OtherFocusReason);
        // The fields are empty, so the press fails on reading and opens one box.
        QTest::keyClick(Form->Button2, Qt::Key_Return);
        QCOMPARE(Boxes.Take().size(), 1);
        // The window becomes active again through the event loop, so this has to wait.
        QTRY_COMPARE(QApplication::activeWindow(), Form.get());
        QCOMPARE(FocusName(), u"Button2"_qs);
        // Sent to whatever has the focus, not to Button2 by name: had the focus moved to another
        // control, no second box would come from Button2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Boxes.Take().size(), 1);
        QTRY_COMPARE(FocusName(), u"Button2"_qs);
    }
};

BANKQUEUE_UI_TEST_MAIN(TKeyboardTest)
#include "KeyboardTest.moc"
