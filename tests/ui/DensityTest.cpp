// The window on a screen of another density, announced as QT_FONT_DPI or asked for as
// QT_SCALE_FACTOR, with the start-up the program has: Qt scales nothing, the font grows with the
// density, the controls and headings with the text height, and the window keeps its place and outer
// size in screen pixels, so the page scrolls; then it scrolls by its bars and the wheel, and to show a
// control that takes the focus, but never for a key pressed in a field or on a button. EXPECTED_DPI names
// the density the run is made for.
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
#include <QWheelEvent>
#include <cmath>

class TDensityTest : public QObject
{
    Q_OBJECT

    const qreal Expected = qEnvironmentVariable("EXPECTED_DPI").toDouble();

    // Shows Form, active, and gives its scroll area once laid out; none if it never became active.
    static QScrollArea* ShownActive(TForm1& Form)
    {
        Form.show();
        Form.activateWindow();
        if (!QTest::qWaitForWindowActive(&Form)) {
            return nullptr;
        }
        QCoreApplication::sendPostedEvents();
        return Form.findChild<QScrollArea*>();
    }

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
        // The headings, in the bold face, as wide as laid out (194 and 240 at 96 dpi) within 4 pixels
        // there, both scaled by the text height. Qt's offscreen platform on Windows measures Wine's
        // Tahoma with FreeType without the hinting that narrows it at small sizes: 199 and 246 there.
#ifdef Q_OS_WIN
        const auto Headings = {std::pair {Form.Label8, 199}, std::pair { Form.Label14, 246 }};
#else
        const auto Headings = {std::pair {Form.Label8, 194}, std::pair {Form.Label14, 240}};
#endif
        for (const auto& [Heading, Drawn] : Headings) {
            qInfo("%s is %d pixels wide", qPrintable(Heading->objectName()), Heading->width());
        }
        for (const auto& [Heading, Drawn] : Headings) {
            QVERIFY2(qAbs(Heading->width() - ScaleBy(Drawn, Height, DesignTextHeight))
                         <= ScaleBy(4, Height, DesignTextHeight),
                     qPrintable(Heading->objectName()));
        }
        QCoreApplication::sendPostedEvents();
        auto* Box = Form.findChild<QScrollArea*>();
        QVERIFY(Box);
        // The page is 897 x 345 at the design text height, the client area 929 x 403.
        QCOMPARE(Box->horizontalScrollBar()->isVisible(), ScaleBy(897, Height, DesignTextHeight) > 929);
        QCOMPARE(Box->verticalScrollBar()->isVisible(), ScaleBy(345, Height, DesignTextHeight) > 403);
    }

    void KeysInAControlNeverScrollThePage_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<int>("Key");
        for (const char* Control : {"Edit1", "Edit5"}) {
            for (const auto& [Name, Key] :
                 {std::pair {"Up", Qt::Key_Up}, std::pair {"Down", Qt::Key_Down}, std::pair {"PageUp", Qt::Key_PageUp},
                  std::pair {"PageDown", Qt::Key_PageDown}}) {
                const QByteArray Row = QByteArray(Control) + ' ' + Name;
                QTest::newRow(Row.constData()) << QString::fromLatin1(Control) << int(Key);
            }
        }
        // On a button the arrows move the focus; the page keys do nothing.
        QTest::newRow("Button2 PageUp") << u"Button2"_qs << int(Qt::Key_PageUp);
        QTest::newRow("Button2 PageDown") << u"Button2"_qs << int(Qt::Key_PageDown);
    }

    // From the middle of the page's range, or as near as shows the control, so that a scroll either way
    // would show; three presses.
    void KeysInAControlNeverScrollThePage()
    {
        QFETCH(QString, Control);
        QFETCH(int, Key);
        if (Expected == 96) {
            QSKIP("the page does not scroll at 96 dpi");
        }
        TForm1 Form;
        QScrollArea* Box = ShownActive(Form);
        QVERIFY(Box && Box->verticalScrollBar()->maximum() > 0);
        auto* Focused = Form.findChild<QWidget*>(Control);
        Focused->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), Focused);
        for (QScrollBar* Bar : {Box->horizontalScrollBar(), Box->verticalScrollBar()}) {
            Bar->setValue(Bar->maximum() / 2);
        }
        Box->ensureWidgetVisible(Focused, 0, 0);
        const QRect Shown(Focused->mapTo(Box->viewport(), QPoint()), Focused->size());
        QVERIFY2(Box->viewport()->rect().contains(Shown), "the control is not in view to begin with");
        const QPoint Before(Box->horizontalScrollBar()->value(), Box->verticalScrollBar()->value());
        for (int Press = 0; Press < 3; ++Press) {
            QTest::keyClick(Focused, Qt::Key(Key));
        }
        const QPoint After(Box->horizontalScrollBar()->value(), Box->verticalScrollBar()->value());
        qInfo("scroll position %d,%d before, %d,%d after", Before.x(), Before.y(), After.x(), After.y());
        QCOMPARE(After, Before);
        QCOMPARE(QApplication::focusWidget(), Focused);
    }

    // The page still scrolls by the wheel.
    void PageScrollsByTheWheel()
    {
        if (Expected == 96) {
            QSKIP("the page does not scroll at 96 dpi");
        }
        TForm1 Form;
        QScrollArea* Box = ShownActive(Form);
        QVERIFY(Box);
        QScrollBar* Bar = Box->verticalScrollBar();
        Bar->setValue(0);
        const QPoint Inside = Box->viewport()->rect().center();
        QWheelEvent Down(Inside, Box->viewport()->mapToGlobal(Inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Box->viewport(), &Down);
        QVERIFY(Bar->value() > 0);
    }

    // A control that takes the focus from the other end of the page comes into view whole, an edit
    // field too, not just its caret.
    void FocusBringsTheWholeControlIntoView_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<bool>("FromTheEnd");
        QTest::newRow("Edit1 from the bottom right") << u"Edit1"_qs << true;
        QTest::newRow("Edit5 from the bottom right") << u"Edit5"_qs << true;
        QTest::newRow("Button1 from the top left") << u"Button1"_qs << false;
        QTest::newRow("Button5 from the top left") << u"Button5"_qs << false;
        QTest::newRow("Edit11 from the top left") << u"Edit11"_qs << false;
    }

    void FocusBringsTheWholeControlIntoView()
    {
        QFETCH(QString, Control);
        QFETCH(bool, FromTheEnd);
        if (Expected == 96) {
            QSKIP("the page does not scroll at 96 dpi");
        }
        TForm1 Form;
        QScrollArea* Box = ShownActive(Form);
        QVERIFY(Box && Box->verticalScrollBar()->maximum() > 0);
        Form.Button2->setFocus(Qt::TabFocusReason);
        for (QScrollBar* Bar : {Box->horizontalScrollBar(), Box->verticalScrollBar()}) {
            Bar->setValue(FromTheEnd ? Bar->maximum() : 0);
        }
        auto* Focused = Form.findChild<QWidget*>(Control);
        Focused->setFocus(Qt::TabFocusReason);
        const QRect Shown(Focused->mapTo(Box->viewport(), QPoint()), Focused->size());
        QVERIFY2(Box->viewport()->rect().contains(Shown), qPrintable(Control));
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
