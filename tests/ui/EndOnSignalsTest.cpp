// SIGTERM and SIGHUP close the program's windows, an open error box first, once the event loop runs;
// the signals get back what they had before when the watcher goes, and SIGINT is never touched.
#include "ui/EndOnSignals.h"

#include "tests/ui/TestMain.h"
#include "ui/ReportError.h"
#include "ui/Unit1.h"

#include <QMessageBox>
#include <QTimer>
#include <csignal>

class TEndOnSignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void ClosesTheWindow_data()
    {
        QTest::addColumn<int>("Signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void ClosesTheWindow()
    {
        QFETCH(int, Signal);
        const TEndOnSignals Ending;
        TForm1 Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QVERIFY(std::raise(Signal) == 0);
        // Nothing happens inside the handler; the window closes when the loop sees the pipe.
        QVERIFY(Form.isVisible());
        QTRY_VERIFY(!Form.isVisible());
    }

    void ClosesAnErrorBoxFirst()
    {
        const TEndOnSignals Ending;
        TForm1 Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        bool BoxSeen = false;
        QTimer Signaller;
        connect(&Signaller, &QTimer::timeout, this, [&BoxSeen] {
            if (QApplication::activeModalWidget() && !BoxSeen) {
                BoxSeen = true;
                std::raise(SIGTERM);
            }
        });
        Signaller.start(5);
        ReportError(u"x"_qs); // returns once the box is closed
        QVERIFY(BoxSeen);
        QTRY_VERIFY(!Form.isVisible());
    }

    // SIGINT is left alone; the other two get back what they had before.
    void DispositionsComeBack()
    {
        struct sigaction Before[3] {};
        const int Signals[3] {SIGTERM, SIGHUP, SIGINT};
        for (int I = 0; I < 3; ++I) {
            sigaction(Signals[I], nullptr, &Before[I]);
        }
        {
            const TEndOnSignals Ending;
            struct sigaction Now[3] {};
            for (int I = 0; I < 3; ++I) {
                sigaction(Signals[I], nullptr, &Now[I]);
            }
            QVERIFY(Now[0].sa_handler != Before[0].sa_handler);
            QVERIFY(Now[1].sa_handler == Now[0].sa_handler);
            QVERIFY(Now[2].sa_handler == Before[2].sa_handler);
        }
        for (int I = 0; I < 3; ++I) {
            struct sigaction After
            {
            };
            sigaction(Signals[I], nullptr, &After);
            QVERIFY(After.sa_handler == Before[I].sa_handler);
        }
    }
};

BANKQUEUE_UI_TEST_MAIN(TEndOnSignalsTest)
#include "EndOnSignalsTest.moc"
