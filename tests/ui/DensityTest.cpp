// The window on a screen of another density, announced as QT_FONT_DPI or asked for as
// QT_SCALE_FACTOR, with the start-up the program has: Qt scales nothing, the font grows with the
// density, the controls and headings with the text height, and the window keeps its place and outer
// size in screen pixels, so the page scrolls. EXPECTED_DPI names the density the run is made for.
#include "ui/Application.h"
#include "ui/DensityScale.h"
#include "ui/DesktopDensity.h"
#include "ui/Unit1.h"
#include "ui/WindowFont.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cmath>

class TDensityTest : public QObject
{
    Q_OBJECT

    const qreal Expected = qEnvironmentVariable("EXPECTED_DPI").toDouble();

private slots:
    void QtScalesNothing()
    {
        QCOMPARE(qApp->devicePixelRatio(), 1.0);
        QVERIFY(qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"));
    }

    void DensityIsTheDesktops()
    {
        QVERIFY(Expected > 0);
        QCOMPARE(DesktopDpi(), Expected);
        QCOMPARE(WindowFont().pixelSize(), static_cast<int>(std::lround(11 * Expected / 96)));
    }

    void ControlsScaleWindowDoesNot()
    {
        TForm1 Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QCOMPARE(Form.devicePixelRatioF(), 1.0);
        QCOMPARE(Form.frameGeometry(), QRect(180, 236, 929, 403));
        const int Height = TextHeight(Form.font());
        QCOMPARE(Height == DesignTextHeight, Expected == 96);
        QCOMPARE(Form.Button1->geometry(), ScaledRect(QRect(816, 16, 81, 25), Height));
        QCOMPARE(Form.Edit9->geometry(), ScaledRect(QRect(704, 128, 193, 21), Height));
        QCOMPARE(Form.Label14->font().pixelSize(), ScaleBy(16, Height, DesignTextHeight));
        QCoreApplication::sendPostedEvents();
        auto* Box = Form.findChild<QScrollArea*>();
        QVERIFY(Box);
        // The page is 897 x 345 at the design text height, the client area 929 x 403.
        QCOMPARE(Box->horizontalScrollBar()->isVisible(), ScaleBy(897, Height, DesignTextHeight) > 929);
        QCOMPARE(Box->verticalScrollBar()->isVisible(), ScaleBy(345, Height, DesignTextHeight) > 403);
    }
};

int main(int argc, char** argv)
{
    TakeOverDensityScaling();
    TApplication Application(argc, argv);
    TDensityTest Test;
    return QTest::qExec(&Test, argc, argv);
}

#include "DensityTest.moc"
