// The fields' undo history stays small: a paste or a replaced selection beyond the bound leaves nothing
// to undo and the text, caret and selection as the edit left them; edits below it undo as in any line
// edit. Drives Edit3 of the real window, as the user would, with the keyboard and the clipboard.
#include "tests/ui/ShownForm.h"
#include "tests/ui/TestMain.h"
#include "ui/BoundedUndo.h"
#include "ui/Unit1.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

// What the user does to the field, each as the keys they press.
enum class TEdit { Paste, PasteOverAll, TypeOverAll, DeleteAll };

void Perform(QLineEdit* Field, TEdit Edit, const QString& Text)
{
    switch (Edit) {
        case TEdit::Paste:
            QGuiApplication::clipboard()->setText(Text);
            QTest::keySequence(Field, QKeySequence::Paste);
            break;
        case TEdit::PasteOverAll:
            QGuiApplication::clipboard()->setText(Text);
            QTest::keySequence(Field, QKeySequence::SelectAll);
            QTest::keySequence(Field, QKeySequence::Paste);
            break;
        case TEdit::TypeOverAll:
            QTest::keySequence(Field, QKeySequence::SelectAll);
            QTest::keyClicks(Field, Text);
            break;
        case TEdit::DeleteAll:
            QTest::keySequence(Field, QKeySequence::SelectAll);
            QTest::keyClick(Field, Qt::Key_Delete);
            break;
    }
}

} // namespace

class TUndoHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FForm = ShownForm();
        QVERIFY(FForm);
        FForm->Edit3->setFocus();
    }

    void cleanup() { FForm.reset(); }

    void Edits_data()
    {
        QTest::addColumn<QString>("Before"); // set by the program, so nothing to undo at the start
        QTest::addColumn<TEdit>("Edit");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<QString>("After");
        QTest::addColumn<bool>("Undoable");
        const QString Big(UndoBound + 1, u'7');
        const QString Fits(UndoBound / 2, u'7');
        QTest::newRow("paste beyond the bound") << QString() << TEdit::Paste << Big << Big << false;
        QTest::newRow("paste within the bound") << u"1"_qs << TEdit::Paste << Fits << u'1' + Fits << true;
        QTest::newRow("a big text pasted over") << Big << TEdit::PasteOverAll << u"5"_qs << u"5"_qs << false;
        QTest::newRow("a big text typed over") << Big << TEdit::TypeOverAll << u"100"_qs << u"100"_qs << false;
        QTest::newRow("a big text deleted") << Big << TEdit::DeleteAll << QString() << QString() << false;
        QTest::newRow("a small text typed over") << Fits << TEdit::TypeOverAll << u"100"_qs << u"100"_qs << true;
        QTest::newRow("half a bound pasted over half a bound")
            << Fits << TEdit::PasteOverAll << QString(Fits.size() + 1, u'8') << QString(Fits.size() + 1, u'8') << false;
    }

    void Edits()
    {
        QFETCH(QString, Before);
        QFETCH(TEdit, Edit);
        QFETCH(QString, Text);
        QFETCH(QString, After);
        QFETCH(bool, Undoable);
        QLineEdit* Field = FForm->Edit3;
        Field->setText(Before);
        QVERIFY(!Field->isUndoAvailable());
        Perform(Field, Edit, Text);
        QCoreApplication::processEvents();
        QCOMPARE(Field->text(), After);
        QCOMPARE(Field->cursorPosition(), After.size());
        QCOMPARE(Field->isUndoAvailable(), Undoable);
        if (Undoable) {
            QTest::keySequence(Field, QKeySequence::Undo);
            QCOMPARE(Field->text(), Before);
        }
    }

    // Round after round of big pastes typed over never leaves anything to undo, and typing after the
    // last one undoes as usual.
    void RoundsOfBigPastes()
    {
        QLineEdit* Field = FForm->Edit3;
        const QString Big(4 * UndoBound, u'7');
        for (int Round = 0; Round < 5; ++Round) {
            Perform(Field, TEdit::Paste, Big);
            Perform(Field, TEdit::TypeOverAll, u"100"_qs);
            QCoreApplication::processEvents();
            QCOMPARE(Field->text(), u"100"_qs);
            QVERIFY(!Field->isUndoAvailable());
        }
        QTest::keyClicks(Field, u"25"_qs);
        QCOMPARE(Field->text(), u"10025"_qs);
        QVERIFY(Field->isUndoAvailable());
        QTest::keySequence(Field, QKeySequence::Undo);
        QCOMPARE(Field->text(), u"100"_qs);
    }

    // Selecting text is no edit: the caret and the selection stay where the user put them when the
    // history is dropped after a paste.
    void CaretAndSelectionKept()
    {
        QLineEdit* Field = FForm->Edit3;
        const QString Big(UndoBound + 1, u'7');
        Field->setText(u"ab"_qs);
        Field->setCursorPosition(1);
        Perform(Field, TEdit::Paste, Big);
        QTest::keyClick(Field, Qt::Key_Left, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QCOMPARE(Field->text(), u'a' + Big + u'b');
        QVERIFY(!Field->isUndoAvailable());
        QCOMPARE(Field->selectionStart(), Big.size());
        QCOMPARE(Field->selectionLength(), 1);
        QCOMPARE(Field->cursorPosition(), Big.size());
    }

private:
    std::unique_ptr<TForm1> FForm;
};

BANKQUEUE_UI_TEST_MAIN(TUndoHistoryTest)
#include "UndoHistoryTest.moc"
