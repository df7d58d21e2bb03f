// The button handlers: the order in which the fields are read, the first failing field ending the
// handler with the result field untouched, the results written back, the reseeding before every run,
// and the clear buttons.
#include "errors/Error.h"
#include "fields/DecimalSeparator.h"
#include "models/engine/draws/ProgramRandom.h"
#include "tests/ui/ModalBoxes.h"
#include "tests/ui/TestMain.h"
#include "ui/Unit1.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <optional>

namespace {

// The message of the error Handler raises, or nothing when it raises none.
std::optional<QString> ErrorOf(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const EError& E) {
        return QString::fromStdU16String(E.Message());
    }
    return std::nullopt;
}

using TTexts = QList<QPair<QString, QString>>; // field name, text

// Fields are found by object name, so each name must belong to a QLineEdit of the form: the lookup
// result is used at once. A field that is not listed keeps its text, which is how the rows leave
// later fields empty.
void Fill(TForm1& Form, const TTexts& Texts)
{
    for (const auto& [Name, Text] : Texts) {
        Form.findChild<QLineEdit*>(Name)->setText(Text);
    }
}

// The six fields of the left model, in the order the window reads them, and the result field.
void FillLeft(TForm1& Form, const QStringList& Values, const QString& Result = {})
{
    // Edit7 stands second because the handler reads it there, as LeftFieldsReadInOrder checks;
    // values passed in numerical order of the names would land in the wrong fields.
    QLineEdit* const Fields[] {Form.Edit1, Form.Edit7, Form.Edit2, Form.Edit3, Form.Edit4, Form.Edit5};
    // A shorter list leaves the last fields as they are; more than six values would run past the
    // array.
    for (qsizetype Field = 0; Field < Values.size(); ++Field) {
        Fields[Field]->setText(Values[Field]);
    }
    // Written even without a Result argument, which empties the field.
    Form.Edit6->setText(Result);
}

} // namespace

// Handlers are reached in two ways. Called directly through ErrorOf, they let EError out to the
// test, which compares its message; pressed with a simulated mouse click, they end an error in a
// box, which Boxes collects.
class THandlersTest : public QObject
{
    Q_OBJECT

    TModalBoxes Boxes;

private slots:
    void initTestCase() { SetDecimalSeparator(U'.'); }
    // Runs after each data row as well. A test that expects an error box has to take it from Boxes
    // itself, or the count here is not 0 and the row fails.
    void cleanup() { QCOMPARE(Boxes.Take().size(), 0); }

    // Every field holds a text naming it, so the message tells which field was read first.
    void LeftFieldsReadInOrder_data()
    {
        QTest::addColumn<TTexts>("Texts");
        QTest::addColumn<QString>("Message");
        // An empty text gives the same message whichever field it is in, so this row shows that
        // empty input is refused; the rows below pin down the order.
        QTest::newRow("all empty: Edit1 first") << TTexts {} << u"'' is not a valid integer value"_qs;
        QTest::newRow("Edit1 before the others")
            << TTexts {{u"Edit1"_qs, u"e1"_qs}, {u"Edit7"_qs, u"e7"_qs}, {u"Edit2"_qs, u"e2"_qs}}
            << u"'e1' is not a valid integer value"_qs;
        // Edit1 is valid, so reading goes on to the next field. Edit2 and Edit3 are invalid too:
        // if either were read before Edit7, the message would quote e2 or e3 instead of abc.
        QTest::newRow("Edit7 second, before Edit2") << TTexts {{u"Edit1"_qs, u"5"_qs},
                                                               {u"Edit7"_qs, u"abc"_qs},
                                                               {u"Edit2"_qs, u"e2"_qs},
                                                               {u"Edit3"_qs, u"e3"_qs}}
                                                    << u"'abc' is not a valid integer value"_qs;
        QTest::newRow("Edit2 third") << TTexts {{u"Edit1"_qs, u"5"_qs},
                                                {u"Edit7"_qs, u"1"_qs},
                                                {u"Edit2"_qs, u"e2"_qs},
                                                {u"Edit3"_qs, u"e3"_qs}}
                                     << u"'e2' is not a valid integer value"_qs;
        QTest::newRow("Edit3 fourth") << TTexts {{u"Edit1"_qs, u"5"_qs},
                                                 {u"Edit7"_qs, u"1"_qs},
                                                 {u"Edit2"_qs, u"2"_qs},
                                                 {u"Edit3"_qs, u"e3"_qs},
                                                 {u"Edit4"_qs, u"e4"_qs}}
                                      << u"'e3' is not a valid integer value"_qs;
        QTest::newRow("Edit4 fifth") << TTexts {{u"Edit1"_qs, u"5"_qs},  {u"Edit7"_qs, u"1"_qs},
                                                {u"Edit2"_qs, u"2"_qs},  {u"Edit3"_qs, u"10"_qs},
                                                {u"Edit4"_qs, u"e4"_qs}, {u"Edit5"_qs, u"e5"_qs}}
                                     << u"'e4' is not a valid integer value"_qs;
        // The digit alone is accepted, as Edit7 shows; the blanks make the text invalid, and the
        // message must keep them.
        QTest::newRow("Edit5 last, quoted as typed")
            << TTexts {{u"Edit1"_qs, u"5"_qs},  {u"Edit7"_qs, u"1"_qs}, {u"Edit2"_qs, u"2"_qs},
                       {u"Edit3"_qs, u"10"_qs}, {u"Edit4"_qs, u"3"_qs}, {u"Edit5"_qs, u" 1 "_qs}}
            << u"' 1 ' is not a valid integer value"_qs;
        // All six texts are valid integers, so reading succeeds and the error comes from running
        // the model over zero minutes. It must leave the result field alone just as a reading
        // error does.
        QTest::newRow("model error: no minutes")
            << TTexts {{u"Edit1"_qs, u"5"_qs}, {u"Edit7"_qs, u"1"_qs}, {u"Edit2"_qs, u"2"_qs},
                       {u"Edit3"_qs, u"0"_qs}, {u"Edit4"_qs, u"3"_qs}, {u"Edit5"_qs, u"1"_qs}}
            << u"Invalid floating point operation"_qs;
    }

    void LeftFieldsReadInOrder()
    {
        QFETCH(TTexts, Texts);
        QFETCH(QString, Message);
        TForm1 Form;
        Fill(Form, Texts);
        Form.Edit6->setText(u"kept"_qs);
        // A direct call, not a click, so that the exception arrives here instead of being shown in
        // a box.
        QCOMPARE(ErrorOf([&Form] { Form.Button2Click(); }), Message);
        QCOMPARE(Form.Edit6->text(), u"kept"_qs);
        // An override cursor set by the handler must also be taken back when an exception ends it.
        QVERIFY(!QApplication::overrideCursor());
    }

    // Nobody arrives, so no minute is bad unless any wait at all is too long.
    void LeftModelWritesTheShare_data()
    {
        QTest::addColumn<QString>("AllowedWait");
        QTest::addColumn<QString>("Share");
        QTest::newRow("no bad minute") << u"0"_qs << u"0"_qs;
        // With nobody arriving the wait is 0, which is still more than -1, so all 50 minutes are
        // bad and the share is 50 / 50 = 1. With 0 allowed, a wait of 0 is not too long and the
        // share is 0.
        QTest::newRow("every minute bad") << u"-1"_qs << u"1"_qs;
    }

    void LeftModelWritesTheShare()
    {
        QFETCH(QString, AllowedWait);
        QFETCH(QString, Share);
        TForm1 Form;
        // Zero arrivals make the result independent of the random draws, so an exact share can be
        // expected. The old result is there to be replaced.
        FillLeft(Form, {u"3"_qs, u"3"_qs, u"0"_qs, u"50"_qs, AllowedWait, u"2"_qs}, u"old"_qs);
        QCOMPARE(ErrorOf([&Form] { Form.Button2Click(); }), std::nullopt);
        QCOMPARE(Form.Edit6->text(), Share);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Two presses with the same fields, each from the same generator state: a press that reseeds from
    // the clock leaves the generator in two different states, one that does not draws the same stream
    // twice and leaves it in the same state.
    void LeftModelReseedsBeforeEveryRun()
    {
        TForm1 Form;
        FillLeft(Form, {u"5"_qs, u"1"_qs, u"10"_qs, u"1000"_qs, u"3"_qs, u"4"_qs});
        const auto PressFromSeed = [&Form] {
            // Both presses must start from the same state. Without this the second would start
            // where the first left the generator, and the two numbers could differ with no
            // reseeding at all.
            ProgramRandom().Seed(2026);
            Form.Button2Click();
            // The next draw stands for the state the press left behind.
            return ProgramRandom().Next();
        };
        const std::uint64_t First = PressFromSeed();
        QVERIFY(First != PressFromSeed());
    }

    void RightFieldsReadInOrder_data()
    {
        QTest::addColumn<TTexts>("Texts");
        QTest::addColumn<QString>("Message");
        QTest::newRow("all empty: Edit8 first") << TTexts {} << u"'' is not a valid integer value"_qs;
        QTest::newRow("Edit8 before the others")
            << TTexts {{u"Edit8"_qs, u"e8"_qs}, {u"Edit10"_qs, u"e10"_qs}, {u"Edit9"_qs, u"e9"_qs}}
            << u"'e8' is not a valid integer value"_qs;
        // Edit9 is invalid as well, so a message quoting e10 shows that Edit10 was read before it.
        QTest::newRow("Edit10 second, before Edit9")
            << TTexts {{u"Edit8"_qs, u"4"_qs}, {u"Edit10"_qs, u"e10"_qs}, {u"Edit9"_qs, u"e9"_qs}}
            << u"'e10' is not a valid integer value"_qs;
        // A fraction is refused although the point is the decimal separator set in initTestCase:
        // the field takes integers only.
        QTest::newRow("Edit9 last") << TTexts {{u"Edit8"_qs, u"4"_qs},
                                               {u"Edit10"_qs, u"5"_qs},
                                               {u"Edit9"_qs, u"1.5"_qs}}
                                    << u"'1.5' is not a valid integer value"_qs;
    }

    void RightFieldsReadInOrder()
    {
        QFETCH(TTexts, Texts);
        QFETCH(QString, Message);
        TForm1 Form;
        Fill(Form, Texts);
        Form.Edit11->setText(u"kept"_qs);
        QCOMPARE(ErrorOf([&Form] { Form.Button3Click(); }), Message);
        QCOMPARE(Form.Edit11->text(), u"kept"_qs);
        QVERIFY(!QApplication::overrideCursor());
    }

    void RightModelWritesTheCount_data()
    {
        QTest::addColumn<QString>("ServiceTime");
        QTest::addColumn<QString>("DeskCount");
        QTest::addColumn<QString>("Arrivals");
        QTest::addColumn<QString>("Count");
        // The need is service time times arrivals, 4 * 3 = 12. Five desks are too few, so the
        // count rises to 12.
        QTest::newRow("counts up to the need") << u"4"_qs << u"5"_qs << u"3"_qs << u"12"_qs;
        // The need is 3 * 2 = 6, and ten desks already cover it, so the count stays at 10.
        QTest::newRow("enough desks open") << u"3"_qs << u"10"_qs << u"2"_qs << u"10"_qs;
        // Negative input is not refused: 3 * -2 = -6, and the count rises from -10 to -6.
        QTest::newRow("negative need") << u"3"_qs << u"-10"_qs << u"-2"_qs << u"-6"_qs;
        // The dollar sign marks a hexadecimal number, so $10000 is 65536. The product 65536 *
        // 65536 is 2^32, which wraps to 0 in 32 bits, and the count rises from -3 to 0.
        QTest::newRow("product wraps to 0") << u"65536"_qs << u"-3"_qs << u"$10000"_qs << u"0"_qs;
    }

    void RightModelWritesTheCount()
    {
        QFETCH(QString, ServiceTime);
        QFETCH(QString, DeskCount);
        QFETCH(QString, Arrivals);
        QFETCH(QString, Count);
        TForm1 Form;
        Fill(Form, {{u"Edit8"_qs, ServiceTime}, {u"Edit10"_qs, DeskCount}, {u"Edit9"_qs, Arrivals}});
        // Edit11 starts empty, so a result written to it raises textChanged. Exactly one signal
        // means that the steps of the count never show in the field.
        int Writes = 0;
        connect(Form.Edit11, &QLineEdit::textChanged, &Form, [&Writes] { ++Writes; });
        QCOMPARE(ErrorOf([&Form] { Form.Button3Click(); }), std::nullopt);
        QCOMPARE(Form.Edit11->text(), Count);
        QCOMPARE(Writes, 1);
    }

    // A press from the button reports the error and leaves the window as it was.
    void ButtonPressReportsTheError()
    {
        TForm1 Form;
        Fill(Form, {{u"Edit1"_qs, u"5"_qs}, {u"Edit7"_qs, u"abc"_qs}, {u"Edit6"_qs, u"kept"_qs}});
        QTest::mouseClick(Form.Button2, Qt::LeftButton);
        // Taking the boxes also empties the collection, which cleanup needs.
        const QList<TSeenBox> Seen = Boxes.Take();
        QCOMPARE(Seen.size(), 1);
        // The box ends the message with a full stop, which the message of the EError itself lacks.
        QCOMPARE(Seen[0].Text, u"'abc' is not a valid integer value."_qs);
        // The wait cursor must be gone before the box opens, not just after the handler ends.
        QVERIFY(!Seen[0].WaitCursorShown);
        QCOMPARE(Form.Edit1->text(), u"5"_qs);
        QCOMPARE(Form.Edit7->text(), u"abc"_qs);
        QCOMPARE(Form.Edit6->text(), u"kept"_qs);
    }

    void ClearButtonsEmptyExactlyTheirFieldsInOrder_data()
    {
        QTest::addColumn<QString>("Button");
        QTest::addColumn<QStringList>("Cleared");
        // Each list gives both the fields to be emptied and the order of emptying. Edit7 comes
        // last here, although the model reads it second.
        QTest::newRow("left, Button5") << u"Button5"_qs
                                       << QStringList {u"Edit1"_qs, u"Edit2"_qs, u"Edit3"_qs, u"Edit4"_qs,
                                                       u"Edit5"_qs, u"Edit6"_qs, u"Edit7"_qs};
        QTest::newRow("right, Button4") << u"Button4"_qs
                                        << QStringList {u"Edit8"_qs, u"Edit9"_qs, u"Edit10"_qs, u"Edit11"_qs};
    }

    void ClearButtonsEmptyExactlyTheirFieldsInOrder()
    {
        QFETCH(QString, Button);
        QFETCH(QStringList, Cleared);
        TForm1 Form;
        QStringList Order;
        const QList<QLineEdit*> Edits = Form.findChildren<QLineEdit*>();
        QCOMPARE(Edits.size(), 11);
        for (QLineEdit* Edit : Edits) {
            // Each field needs a text, since clearing an empty one raises no textChanged and would
            // be missing from Order. Connecting after setText keeps this filling out of the
            // record.
            Edit->setText(Edit->objectName());
            connect(Edit, &QLineEdit::textChanged, &Form, [&Order, Edit] { Order << Edit->objectName(); });
        }
        QTest::mouseClick(Form.findChild<QPushButton*>(Button), Qt::LeftButton);
        QCOMPARE(Order, Cleared);
        for (QLineEdit* Edit : Edits) {
            // The fields of the other model must still hold their own names.
            QCOMPARE(Edit->text(), Cleared.contains(Edit->objectName()) ? QString() : Edit->objectName());
        }
    }

    void CloseButtonClosesTheWindow()
    {
        TForm1 Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QTest::mouseClick(Form.Button1, Qt::LeftButton);
        QVERIFY(!Form.isVisible());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
BANKQUEUE_UI_TEST_MAIN(THandlersTest)
#include "HandlersTest.moc"
