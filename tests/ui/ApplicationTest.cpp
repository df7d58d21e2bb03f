// The application object: its name comes from the executable, no display name leaks into window
// titles, it carries the 16-colour icon, and it reads the decimal separator again on a locale change.
#include "fields/DecimalSeparator.h"
#include "tests/ui/TestMain.h"
#include "ui/ApplicationTitle.h"
#include "ui/Unit1.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QSet>

class TApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void NamedAfterTheExecutable()
    {
#ifdef Q_OS_WIN
        // The module's path as Windows gives it; the build's path is ASCII, which the code-page step keeps.
        const QString Path = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
        QVERIFY(Path.contains(u'\\'));
#else
        const QString Path = QCoreApplication::arguments().value(0);
#endif
        QCOMPARE(QCoreApplication::applicationName(), ApplicationTitle(Path));
        QVERIFY(!QCoreApplication::applicationName().isEmpty());
    }

    // Qt appends an explicitly set display name to every window title on X11. Left unset, the display
    // name follows the application name; set, it would stay put when the name changes.
    void DisplayNameIsNotSet()
    {
        const QString Name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(u"probe"_qs);
        const QString FollowedName = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(Name);
        QCOMPARE(FollowedName, u"probe"_qs);

        const TForm1 Form;
        QCOMPARE(Form.windowTitle(), u"Моделирование очереди в банке"_qs);
    }

    void IconIs32By32In16Colours()
    {
        const QImage Image(u":/MAINICON"_qs);
        QCOMPARE(Image.size(), QSize(32, 32));
        QSet<QRgb> Colours;
        for (int Y = 0; Y < Image.height(); ++Y) {
            for (int X = 0; X < Image.width(); ++X) {
                Colours.insert(Image.pixel(X, Y));
            }
        }
        QVERIFY2(Colours.size() <= 16, qPrintable(QString::number(Colours.size())));
        QVERIFY(Colours.size() >= 8); // a picture, not a blank

        const QIcon Icon = QGuiApplication::windowIcon();
        QVERIFY(!Icon.isNull());
        const TForm1 Form;
        QCOMPARE(Form.windowIcon().cacheKey(), Icon.cacheKey());
    }

    // The tests run with LC_ALL=C, whose decimal point is ".".
    void LocaleChangeReadsTheSeparatorAgain()
    {
        SetDecimalSeparator(U',');
        QEvent Event(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &Event);
        QVERIFY(DecimalSeparator() == U'.');
    }
};

BANKQUEUE_UI_TEST_MAIN(TApplicationTest)
#include "ApplicationTest.moc"
