// What the error box shows of a message of any length: the whole message when it fits, else a start
// and an end around an ellipsis that fit the width, with no more than a few line breaks, no more than
// MaxShownUnits units, and no surrogate pair cut in two; and what a copy of the displayed text gives.
#include "tests/ui/TestMain.h"
#include "ui/IsolatedQuote.h"
#include "ui/ReportError.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <algorithm>

namespace {

constexpr int Width = 400;

bool SurrogatesPaired(const QString& Text)
{
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text.at(I).isHighSurrogate()) {
            if (I + 1 == Text.size() || !Text.at(I + 1).isLowSurrogate())
                return false;
            ++I;
        } else if (Text.at(I).isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

class TBoxTextTest : public QObject
{
    Q_OBJECT

private slots:
    void Shortened_data()
    {
        const QString Suffix = QStringLiteral("' is not a valid integer value.");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<bool>("Whole"); // shown as it is
        QTest::newRow("division message") << QStringLiteral("Floating point division by zero.") << true;
        QTest::newRow("short field text") << u'\'' + QStringLiteral("abc") + Suffix << true;
        QTest::newRow("100000 letters") << u'\'' + QString(100000, u'a') + Suffix << false;
        QTest::newRow("words of 100000 characters") << u'\'' + QStringLiteral("12 ").repeated(33334) + Suffix << false;
        QTest::newRow("emoji at every cut") << u'\'' + QStringLiteral("\U0001F600").repeated(50000) + Suffix << false;
        QTest::newRow("emoji after one letter")
            << QStringLiteral("'a") + QStringLiteral("\U0001F600").repeated(50000) + Suffix << false;
        QTest::newRow("line breaks") << u'\'' + QStringLiteral("1\n").repeated(1000) + Suffix << false;
        QTest::newRow("zero-width spaces") << u'\'' + QString(100000, QChar(0x200B)) + Suffix << false;
    }

    void Shortened()
    {
        QFETCH(QString, Text);
        QFETCH(bool, Whole);
        const QFontMetrics Metrics(QApplication::font());
        const QString Shown = ElidedBoxText(Text, Metrics, Width);
        if (Whole) {
            QCOMPARE(Shown, Text);
            return;
        }
        QVERIFY(Shown.contains(QChar(0x2026)));
        QVERIFY(Shown.size() <= MaxShownUnits + 1);
        QVERIFY2(Metrics.horizontalAdvance(Shown) <= Width,
                 qPrintable(QString::number(Metrics.horizontalAdvance(Shown))));
        QVERIFY(std::count(Shown.begin(), Shown.end(), u'\n') <= 4);
        QVERIFY(SurrogatesPaired(Shown));
        QVERIFY(Shown.startsWith(Text.left(2)));
        QVERIFY(Shown.endsWith(QStringLiteral("is not a valid integer value.")) || !Text.endsWith(u"value."));
    }

    // What a selection of the displayed text copies: the marks around the quote are never part of it,
    // whichever end the selection starts from.
    void IsolatedQuoteCopies_data()
    {
        const QString Message = QStringLiteral("'\u202Eabc' is");
        QTest::addColumn<QString>("Text");
        QTest::addColumn<qsizetype>("From");
        QTest::addColumn<qsizetype>("To");
        QTest::addColumn<QString>("Copied");
        QTest::newRow("all") << Message << qsizetype(0) << qsizetype(11) << Message;
        QTest::newRow("the opening apostrophe") << Message << qsizetype(0) << qsizetype(1) << QStringLiteral("'");
        QTest::newRow("the quote from the first mark") << Message << qsizetype(1) << qsizetype(6) << Message.mid(1, 4);
        QTest::newRow("the quote to the second mark") << Message << qsizetype(2) << qsizetype(7) << Message.mid(1, 4);
        QTest::newRow("backwards") << Message << qsizetype(7) << qsizetype(2) << Message.mid(1, 4);
        QTest::newRow("the end") << Message << qsizetype(7) << qsizetype(11) << QStringLiteral("' is");
        QTest::newRow("beyond the end") << Message << qsizetype(8) << qsizetype(99) << QStringLiteral(" is");
        QTest::newRow("no quote") << QStringLiteral("Invalid") << qsizetype(2) << qsizetype(4) << QStringLiteral("va");
        QTest::newRow("one apostrophe") << QStringLiteral("it's") << qsizetype(0) << qsizetype(4)
                                        << QStringLiteral("it's");
    }

    void IsolatedQuoteCopies()
    {
        QFETCH(QString, Text);
        QFETCH(qsizetype, From);
        QFETCH(qsizetype, To);
        QFETCH(QString, Copied);
        const TIsolatedQuote Quote = IsolateQuote(Text);
        QCOMPARE(Quote.Text, Text);
        QCOMPARE(Quote.Shown.size(), Text.size() + (Quote.Open < 0 ? 0 : 2));
        QCOMPARE(Quote.Unmarked(From, To), Copied);
    }
};

BANKQUEUE_UI_TEST_MAIN(TBoxTextTest)
#include "BoxTextTest.moc"
