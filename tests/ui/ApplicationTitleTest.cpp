// The application title rule: file name without directory, cut at the first ".", every character
// after the first in lower case.
#include "ui/ApplicationTitle.h"

#include <QTest>

class TApplicationTitleTest : public QObject
{
    Q_OBJECT

private slots:
    void Title_data()
    {
        QTest::addColumn<QString>("Path");
        QTest::addColumn<QString>("Title");
        QTest::newRow("upper-case name with extension") << u"ABC.EXE"_qs << u"Abc"_qs;
        QTest::newRow("directory dropped, lower-case name unchanged") << u"/usr/bin/bankqueue"_qs << u"bankqueue"_qs;
        QTest::newRow("first character keeps its case") << u"./BankQueue"_qs << u"Bankqueue"_qs;
        QTest::newRow("cut at the first dot") << u"build/My.Tool.bin"_qs << u"My"_qs;
        QTest::newRow("dot in a directory only") << u"/home/a.b/PROG"_qs << u"Prog"_qs;
        QTest::newRow("cyrillic name") << u"/opt/БАНК.exe"_qs << u"Банк"_qs;
        QTest::newRow("leading dot leaves nothing") << u"/tmp/.hidden"_qs << QString();
        QTest::newRow("one character") << u"Q"_qs << u"Q"_qs;
        QTest::newRow("empty path") << QString() << QString();
        QTest::newRow("digits and signs pass") << u"Q2-TOOL_X"_qs << u"Q2-tool_x"_qs;
        QTest::newRow("first character outside the BMP") << u"\U0001D400BC"_qs << u"\U0001D400bc"_qs;
#ifdef Q_OS_WIN
        // Windows names the executable with backslashes and a drive letter.
        QTest::newRow("backslashes and a drive") << u"Z:\\work\\BANKQUEUE.EXE"_qs << u"Bankqueue"_qs;
        QTest::newRow("dot in a folder, backslashes") << u"C:\\a.b\\PROG"_qs << u"Prog"_qs;
        QTest::newRow("drive without a folder") << u"C:ABC.EXE"_qs << u"Abc"_qs;
        QTest::newRow("network share") << u"\\\\server\\tools\\Q.exe"_qs << u"Q"_qs;
#else
        // A backslash is an ordinary character of a Linux file name.
        QTest::newRow("backslash is part of the name") << u"/tmp/AB\\CD"_qs << u"Ab\\cd"_qs;
#endif
    }

    void Title()
    {
        QFETCH(QString, Path);
        QFETCH(QString, Title);
        QCOMPARE(ApplicationTitle(Path), Title);
    }
};

QTEST_APPLESS_MAIN(TApplicationTitleTest)
#include "ApplicationTitleTest.moc"
