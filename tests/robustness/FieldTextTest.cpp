// Texts no number looks like, typed or pasted into the window: far too long, control characters, marks
// that turn the writing direction, emoji, unpaired surrogates, NUL. Each must give its conversion
// error box at once, quoting the field as it holds the text, in a box that fits on the screen and goes
// away with a click; the window must stay as it was and go on working.
#include "tests/ui/ModalBoxes.h"
#include "tests/ui/ShownForm.h"
#include "tests/ui/TestMain.h"
#include "ui/Unit1.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString ConversionSuffix = QStringLiteral("' is not a valid integer value.");

// A run of the left model that succeeds whatever it draws: nobody arrives, so the share is 0.
void FillValidLeft(TForm1& Form)
{
    Form.Edit1->setText(QStringLiteral("5"));
    Form.Edit7->setText(QStringLiteral("1"));
    Form.Edit2->setText(QStringLiteral("0"));
    Form.Edit3->setText(QStringLiteral("10"));
    Form.Edit4->setText(QStringLiteral("3"));
    Form.Edit5->setText(QStringLiteral("4"));
}

// Puts Text into Edit through the clipboard and Ctrl+V, as a user pastes it.
void Paste(QLineEdit* Edit, const QString& Text)
{
    Edit->setFocus();
    Edit->selectAll();
    QGuiApplication::clipboard()->setText(Text);
    QTest::keySequence(Edit, QKeySequence::Paste);
}

} // namespace

class TFieldTextTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FForm = ShownForm();
        QVERIFY(FForm);
        FillValidLeft(*FForm);
        FForm->Edit6->setText(QStringLiteral("before"));
    }

    void cleanup()
    {
        QVERIFY2(FBoxes.Take().isEmpty(), "an error box nobody expected");
        FForm.reset();
    }

    // A pasted text far too long to show: the box must still fit on the screen and keep the parts that
    // say what went wrong, the start of the text and the end of the message; only the middle of the text
    // may give way to an ellipsis. The field and the error keep the whole text.
    void LongPastedText_data()
    {
        QTest::addColumn<QString>("Field");
        QTest::addColumn<QString>("Text");
        QTest::newRow("100000 letters in Edit1") << "Edit1" << QString(100000, u'a');
        QTest::newRow("100000 digits in Edit1") << "Edit1" << QString(100000, u'9');
        QTest::newRow("100000 spaces and a digit in Edit1") << "Edit1" << QString(100000, u' ') + u'x';
        QTest::newRow("words of 100000 characters in Edit1") << "Edit1" << QStringLiteral("12 ").repeated(33334);
        QTest::newRow("100000 characters in Edit5, the last field read") << "Edit5" << QString(100000, u'z');
        QTest::newRow("50000 line breaks in Edit1") << "Edit1" << QStringLiteral("1\n").repeated(50000);
        QTest::newRow("100000 zero-width spaces in Edit1") << "Edit1" << QString(100000, QChar(0x200B));
        QTest::newRow("emoji, 100000 units in Edit3") << "Edit3" << QStringLiteral("\U0001F600").repeated(50000);
    }

    void LongPastedText()
    {
        QFETCH(QString, Field);
        QFETCH(QString, Text);
        auto* Edit = FForm->findChild<QLineEdit*>(Field);
        QVERIFY(Edit);
        Paste(Edit, Text);
        QCOMPARE(Edit->text().size(), Text.size());
        QCOMPARE(Edit->text(), Text);

        QTest::mouseClick(FForm->Button2, Qt::LeftButton);

        const QList<TSeenBox> Boxes = FBoxes.Take();
        QCOMPARE(Boxes.size(), 1);
        const TSeenBox& Box = Boxes.first();
        QVERIFY(Box.IsErrorBox);
        QVERIFY2(Box.Screen.contains(Box.Frame),
                 qPrintable(QStringLiteral("box %1x%2 at %3,%4 on a screen of %5x%6")
                                .arg(Box.Frame.width())
                                .arg(Box.Frame.height())
                                .arg(Box.Frame.x())
                                .arg(Box.Frame.y())
                                .arg(Box.Screen.width())
                                .arg(Box.Screen.height())));
        QVERIFY2(Box.TextFits, "the box cuts its text off");
        QVERIFY(Box.ClosedByClick);

        const QString Full = u'\'' + Text + ConversionSuffix;
        QVERIFY(Box.Text.startsWith(u'\'' + Text.left(1)));
#ifdef Q_OS_WIN
        // Qt's offscreen platform on Windows measures text wider (unhinted, tests/ui/Form1LayoutTest.cpp):
        // there the tail kept after the ellipsis is the message's own end alone, without the last line
        // break of the text.
        if (QByteArray(QTest::currentDataTag()) == "50000 line breaks in Edit1") {
            QEXPECT_FAIL("", "the offscreen platform's wider measure leaves no room for the text's last line break",
                         Continue);
        }
#endif
        QVERIFY(Box.Text.endsWith(Text.right(1) + ConversionSuffix));
        if (Box.Text != Full) {
            QVERIFY2(Box.Text.size() < Full.size() && Box.Text.contains(QChar(0x2026)),
                     "a shortened text must be shorter and say so with an ellipsis");
        }

        // The window is as it was and the next press works.
        QCOMPARE(Edit->text(), Text);
        QCOMPARE(FForm->Edit6->text(), QStringLiteral("before"));
        FillValidLeft(*FForm);
        QTest::mouseClick(FForm->Button2, Qt::LeftButton);
        QCOMPARE(FForm->Edit6->text(), QStringLiteral("0"));
    }

    // Characters no number holds, put into a field: the box quotes the field's text unit for unit
    // (shown as plain text, so markup and "%1" stay as typed) and the window goes on.
    void OddCharacters_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::newRow("tab before the digits") << QStringLiteral("\t42");
        QTest::newRow("escape sequence") << QStringLiteral("\x1b[31m7");
        QTest::newRow("bell and backspace") << QStringLiteral("\a\b1");
        QTest::newRow("DEL") << QStringLiteral("1\x7f");
        QTest::newRow("C1 control") << QString(QChar(0x85)) + u'3';
        QTest::newRow("NUL inside") << QString::fromUtf16(u"4\u00002", 3);
        QTest::newRow("NUL alone") << QString(QChar(0));
        QTest::newRow("line feed") << QStringLiteral("1\n2");
        QTest::newRow("carriage return") << QStringLiteral("1\r2");
        QTest::newRow("paragraph separator") << QStringLiteral("1\u20292");
        QTest::newRow("right-to-left mark") << QStringLiteral("\u200F42");
        QTest::newRow("right-to-left override") << QStringLiteral("\u202E123\u202C");
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662");
        QTest::newRow("Hebrew text") << QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
        QTest::newRow("fullwidth digits") << QStringLiteral("\uFF11\uFF12");
        QTest::newRow("byte order mark") << QStringLiteral("\uFEFF1");
        QTest::newRow("zero-width space") << QStringLiteral("1\u200B2");
        QTest::newRow("no-break space before") << QStringLiteral("\u00A05");
        QTest::newRow("combining accent") << QStringLiteral("1\u0301");
        QTest::newRow("emoji") << QStringLiteral("\U0001F600");
        QTest::newRow("emoji family with joiners") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        QTest::newRow("flag") << QStringLiteral("\U0001F1FA\U0001F1E6");
        QTest::newRow("unpaired high surrogate") << QString(QChar(0xD83D)) + u'5';
        QTest::newRow("unpaired low surrogate") << u'5' + QString(QChar(0xDE00));
        QTest::newRow("surrogates reversed") << QString(QChar(0xDE00)) + QChar(0xD83D);
        QTest::newRow("noncharacter") << QString(QChar(0xFFFF));
        QTest::newRow("markup") << QStringLiteral("<b>1</b>&amp;");
        QTest::newRow("placeholders") << QStringLiteral("%1 %s %n");
        QTest::newRow("ampersand") << QStringLiteral("&1");
    }

    void OddCharacters()
    {
        QFETCH(QString, Text);
        // Edit1 is read first, so its text is the one reported.
        FForm->Edit1->setText(Text);
        QCOMPARE(FForm->Edit1->text(), Text);

        QTest::mouseClick(FForm->Button2, Qt::LeftButton);

        const QList<TSeenBox> Boxes = FBoxes.Take();
        QCOMPARE(Boxes.size(), 1);
        QVERIFY(Boxes.first().IsErrorBox);
        QCOMPARE(Boxes.first().Text, u'\'' + Text + ConversionSuffix);
        QVERIFY(Boxes.first().ClosedByClick);
        QCOMPARE(FForm->Edit1->text(), Text);
        QCOMPARE(FForm->Edit6->text(), QStringLiteral("before"));

        FillValidLeft(*FForm);
        QTest::mouseClick(FForm->Button2, Qt::LeftButton);
        QCOMPARE(FForm->Edit6->text(), QStringLiteral("0"));
    }

    // The same texts pasted into a field of the right model: the message quotes exactly what the line
    // edit holds after the paste.
    void OddCharactersPasted_data()
    {
        OddCharacters_data();
    }

    void OddCharactersPasted()
    {
        QFETCH(QString, Text);
        Paste(FForm->Edit8, Text);
        const QString Held = FForm->Edit8->text();
        FForm->Edit10->setText(QStringLiteral("5"));
        FForm->Edit9->setText(QStringLiteral("3"));
        FForm->Edit11->setText(QStringLiteral("before"));

        QTest::mouseClick(FForm->Button3, Qt::LeftButton);

        const QList<TSeenBox> Boxes = FBoxes.Take();
        QCOMPARE(Boxes.size(), 1);
        QCOMPARE(Boxes.first().Text, u'\'' + Held + ConversionSuffix);
        QCOMPARE(FForm->Edit11->text(), QStringLiteral("before"));
    }

private:
    TModalBoxes FBoxes;
    std::unique_ptr<TForm1> FForm;
};

BANKQUEUE_UI_TEST_MAIN(TFieldTextTest)
#include "FieldTextTest.moc"
