// The fields' undo history stays small: a paste or a replaced selection beyond the bound leaves nothing
// of the big text to undo, and the text, caret and selection as the edit left them; edits below it undo
// as in any line edit. Drives Edit3 of the real window, as the user would, with the keyboard, the
// clipboard and the context menu's paste.
#include "tests/ui/ShownForm.h"
#include "tests/ui/TestMain.h"
#include "ui/BoundedUndo.h"
#include "ui/Unit1.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

// What the user does to the field: keys pressed, or the paste of the field's context menu.
enum class TEdit { Paste, PasteFromMenu, PasteOverAll, TypeOverAll, DeleteAll, BackspaceAll, CutAll };

void Perform(QLineEdit* Field, TEdit Edit, const QString& Text)
{
    if (Edit == TEdit::Paste || Edit == TEdit::PasteFromMenu || Edit == TEdit::PasteOverAll) {
        QGuiApplication::clipboard()->setText(Text);
    }
    if (Edit != TEdit::Paste && Edit != TEdit::PasteFromMenu) {
        QTest::keySequence(Field, QKeySequence::SelectAll);
    }
    switch (Edit) {
        case TEdit::Paste:
        case TEdit::PasteOverAll:
            QTest::keySequence(Field, QKeySequence::Paste);
            break;
        case TEdit::PasteFromMenu:
            Field->paste();
            break;
        case TEdit::TypeOverAll:
            QTest::keyClicks(Field, Text);
            break;
        case TEdit::DeleteAll:
            QTest::keyClick(Field, Qt::Key_Delete);
            break;
        case TEdit::BackspaceAll:
            QTest::keyClick(Field, Qt::Key_Backspace);
            break;
        case TEdit::CutAll:
            QTest::keySequence(Field, QKeySequence::Cut);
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
        QTest::addColumn<QString>("Undone"); // after an undo; After when there is nothing to undo
        const QString Big(UndoBound + 1, u'7');
        const QString Fits(UndoBound / 2, u'7');
        const QString Over(Fits.size() + 1, u'8');
        QTest::newRow("paste beyond the bound") << QString() << TEdit::Paste << Big << Big << Big;
        QTest::newRow("paste from the menu beyond the bound") << QString() << TEdit::PasteFromMenu << Big << Big << Big;
        QTest::newRow("paste within the bound") << u"1"_qs << TEdit::Paste << Fits << u'1' + Fits << u"1"_qs;
        QTest::newRow("a big text pasted over") << Big << TEdit::PasteOverAll << u"5"_qs << u"5"_qs << u"5"_qs;
        QTest::newRow("half a bound pasted over half a bound") << Fits << TEdit::PasteOverAll << Over << Over << Over;
        // The typing undoes; the big text it replaced is gone for good.
        QTest::newRow("a big text typed over") << Big << TEdit::TypeOverAll << u"100"_qs << u"100"_qs << QString();
        QTest::newRow("a small text typed over") << Fits << TEdit::TypeOverAll << u"100"_qs << u"100"_qs << Fits;
        QTest::newRow("a big text deleted") << Big << TEdit::DeleteAll << QString() << QString() << QString();
        QTest::newRow("a big text backspaced") << Big << TEdit::BackspaceAll << QString() << QString() << QString();
        QTest::newRow("a big text cut") << Big << TEdit::CutAll << QString() << QString() << QString();
    }

    void Edits()
    {
        QFETCH(QString, Before);
        QFETCH(TEdit, Edit);
        QFETCH(QString, Text);
        QFETCH(QString, After);
        QFETCH(QString, Undone);
        QLineEdit* Field = FForm->Edit3;
        Field->setText(Before);
        QVERIFY(!Field->isUndoAvailable());
        Perform(Field, Edit, Text);
        QCoreApplication::processEvents();
        QCOMPARE(Field->text(), After);
        QCOMPARE(Field->cursorPosition(), After.size());
        if (Edit == TEdit::CutAll) {
            QCOMPARE(QGuiApplication::clipboard()->text(), Before);
        }
        QCOMPARE(Field->isUndoAvailable(), Undone != After);
        QTest::keySequence(Field, QKeySequence::Undo);
        QCOMPARE(Field->text(), Undone);
    }

    // Round after round of big pastes typed over, the history holds no more than the last typing.
    // (Qt undoes a run of typing in one step.)
    void RoundsOfBigPastes()
    {
        QLineEdit* Field = FForm->Edit3;
        const QString Big(4 * UndoBound, u'7');
        for (int Round = 0; Round < 5; ++Round) {
            Perform(Field, TEdit::Paste, Big);
            Perform(Field, TEdit::TypeOverAll, u"100"_qs);
            QCoreApplication::processEvents();
            QCOMPARE(Field->text(), u"100"_qs);
        }
        QVERIFY(Field->isUndoAvailable());
        QTest::keySequence(Field, QKeySequence::Undo);
        QCOMPARE(Field->text(), QString());
        QVERIFY(!Field->isUndoAvailable());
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
