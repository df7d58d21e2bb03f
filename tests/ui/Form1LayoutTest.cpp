// The main window's layout: every control's kind, place, size and caption at the design text height
// and scaled for another one; the window's caption, outer size, colours and fonts; scroll bars when
// the window is smaller than the page.
#include "tests/ui/TestMain.h"
#include "ui/DensityScale.h"
#include "ui/Unit1.h"
#include "ui/WindowFont.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

struct TPlace
{
    const char* Name;
    QRect Designed;
    const char* Caption; // nullptr for an edit field
};

// Edit fields and buttons, at the design text height of 13 pixels.
const TPlace Controls[] = {
    {"Edit1", {240, 64, 185, 21}, nullptr},
    {"Edit7", {240, 96, 185, 21}, nullptr},
    {"Edit2", {240, 128, 185, 21}, nullptr},
    {"Edit3", {240, 160, 185, 21}, nullptr},
    {"Edit4", {240, 192, 185, 21}, nullptr},
    {"Edit5", {240, 224, 185, 21}, nullptr},
    {"Edit6", {240, 256, 193, 21}, nullptr},
    {"Button2", {16, 296, 193, 49}, "смоделировать очередь"},
    {"Button5", {240, 296, 193, 49}, "очистка полей"},
    {"Edit8", {704, 64, 193, 21}, nullptr},
    {"Edit10", {704, 96, 193, 21}, nullptr},
    {"Edit9", {704, 128, 193, 21}, nullptr},
    {"Edit11", {704, 160, 193, 21}, nullptr},
    {"Button3", {480, 200, 193, 49}, "смоделировать очередь"},
    {"Button4", {704, 200, 193, 49}, "очистка полей"},
    {"Button1", {816, 16, 81, 25}, "закрыть"},
};

struct TLabelPlace
{
    const char* Name;
    QPoint Designed;
    const char* Caption;
    const char* Field; // the field to its right, which it must not reach
    bool Heading;
    int Drawn; // the width the layout was drawn with, at the design text height
};

const TLabelPlace Labels[] = {
    {"Label8", {16, 16}, "Вероятностная модель", nullptr, true, 194},
    {"Label1", {16, 64}, "максимальное время обслуживания (мин)", "Edit1", false, 209},
    {"Label7", {16, 96}, "минимальное время обслуживания (мин)", "Edit7", false, 204},
    {"Label2", {16, 128}, "максимальоне число входящих за минуту", "Edit2", false, 211},
    {"Label3", {16, 160}, "время моделирования (мин)", "Edit3", false, 141},
    {"Label4", {16, 192}, "допустимое время ожидания (мин)", "Edit4", false, 176},
    {"Label5", {16, 224}, "колличество касс", "Edit5", false, 90},
    {"Label6", {16, 256}, "доля плохих минут", "Edit6", false, 97},
    {"Label14", {480, 16}, "Детерминированная модель", nullptr, true, 240},
    {"Label9", {480, 64}, "время обслуживания (мин)", "Edit8", false, 135},
    {"Label13", {480, 96}, "колличество касс", "Edit10", false, 90},
    {"Label10", {480, 128}, "число входящих за минуту", "Edit9", false, 137},
    {"Label12", {480, 160}, "требуемое число касс", "Edit11", false, 111},
};

// How far a label may reach into its field. Qt's offscreen platform on Windows measures without hinting
// (DesignHeightLabelsMatchTheirDrawnSizes), and there the widest label, Label1, ends on its field's first
// column at 11 pixels.
#ifdef Q_OS_WIN
constexpr int LabelOverlap = 1;
#else
constexpr int LabelOverlap = 0;
#endif

QFont TahomaPixels(int Pixels)
{
    QFont Font = WindowFont(96);
    Font.setPixelSize(Pixels);
    return Font;
}

} // namespace

class TForm1LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void ScaledRect_data()
    {
        QTest::addColumn<QRect>("Designed");
        QTest::addColumn<int>("TextHeight");
        QTest::addColumn<QRect>("Scaled");
        QTest::newRow("design height keeps the rect") << QRect(240, 64, 185, 21) << 13 << QRect(240, 64, 185, 21);
        QTest::newRow("double height doubles") << QRect(240, 64, 185, 21) << 26 << QRect(480, 128, 370, 42);
        QTest::newRow("edges rounded, width between them") << QRect(16, 296, 193, 49) << 16 << QRect(20, 364, 237, 61);
        QTest::newRow("smaller font shrinks") << QRect(704, 200, 193, 49) << 11 << QRect(596, 169, 163, 42);
    }

    void ScaledRect()
    {
        QFETCH(QRect, Designed);
        QFETCH(int, TextHeight);
        QFETCH(QRect, Scaled);
        QCOMPARE(::ScaledRect(Designed, TextHeight), Scaled);
    }

    void WindowFontIsTahoma11PixelsAt96Dpi()
    {
        const QFont Font = WindowFont(96);
        QCOMPARE(QFontInfo(Font).family(), u"Tahoma"_qs);
        QCOMPARE(Font.pixelSize(), 11);
        QCOMPARE(TextHeight(Font), 13);
        QCOMPARE(WindowFont(144).pixelSize(), 17); // 11 * 1.5 = 16.5, rounded
        QCOMPARE(TextHeight(HeadingFont(Font, 13)), 19);
    }

    void Controls_data()
    {
        QTest::addColumn<int>("Pixels");
        QTest::newRow("Tahoma 11 px, text height 13") << 11;
        QTest::newRow("Tahoma 22 px, layout scaled") << 22;
    }

    void Controls()
    {
        QFETCH(int, Pixels);
        const QFont Font = TahomaPixels(Pixels);
        const int Height = TextHeight(Font);
        const TForm1 Form(Font);
        for (const TPlace& Place : ::Controls) {
            auto* Control = Form.findChild<QWidget*>(QString::fromLatin1(Place.Name));
            QVERIFY2(Control, Place.Name);
            QCOMPARE(Control->geometry(), ::ScaledRect(Place.Designed, Height));
            if (Place.Caption) {
                auto* Button = qobject_cast<QPushButton*>(Control);
                QVERIFY2(Button, Place.Name);
                QCOMPARE(Button->text(), QString::fromUtf8(Place.Caption));
                QVERIFY(!Button->autoDefault() && !Button->isDefault());
            } else {
                auto* Edit = qobject_cast<QLineEdit*>(Control);
                QVERIFY2(Edit, Place.Name);
                QVERIFY(Edit->text().isEmpty());
                QVERIFY(Edit->maxLength() >= 1 << 30);
            }
        }
    }

    void Labels_data() { Controls_data(); }

    void Labels()
    {
        QFETCH(int, Pixels);
        const QFont Font = TahomaPixels(Pixels);
        const int Height = TextHeight(Font);
        const TForm1 Form(Font);
        for (const TLabelPlace& Place : ::Labels) {
            auto* Label = Form.findChild<QLabel*>(QString::fromLatin1(Place.Name));
            QVERIFY2(Label, Place.Name);
            QCOMPARE(Label->text(), QString::fromUtf8(Place.Caption));
            QCOMPARE(Label->font().bold(), Place.Heading);
            QCOMPARE(Label->font().pixelSize(), Place.Heading ? ScaleBy(16, Height, 13) : Pixels);
            QCOMPARE(Label->pos(), ::ScaledRect(QRect(Place.Designed, QSize()), Height).topLeft());
            QCOMPARE(Label->width(), Label->fontMetrics().horizontalAdvance(Label->text()));
            QCOMPARE(Label->height(), TextHeight(Label->font()));
            if (Place.Field) {
                const auto* Field = Form.findChild<QWidget*>(QString::fromLatin1(Place.Field));
                QVERIFY2(Label->geometry().right() < Field->x() + LabelOverlap, Place.Name);
            }
        }
    }

    // Wine's Tahoma, its bold face for the headings, measures within a few pixels of the widths the
    // layout was drawn with.
    void DesignHeightLabelsMatchTheirDrawnSizes()
    {
        const TForm1 Form(WindowFont(96));
#ifdef Q_OS_WIN
        // Qt's offscreen platform on Windows measures Wine's Tahoma with FreeType, without the hinting that
        // narrows it at small sizes: 225 pixels where the layout was drawn with 209.
        QCOMPARE(Form.Label1->width(), 225);
        QCOMPARE(Form.Label8->height(), 19);
        QCOMPARE(Form.Label1->height(), 13);
#else
        for (const TLabelPlace& Place : ::Labels) {
            auto* Label = Form.findChild<QLabel*>(QString::fromLatin1(Place.Name));
            QVERIFY2(Label, Place.Name);
            qInfo("%s is %d pixels wide, drawn %d", Place.Name, Label->width(), Place.Drawn);
            QVERIFY2(qAbs(Label->width() - Place.Drawn) <= 4, Place.Name);
            QCOMPARE(Label->height(), Place.Heading ? 19 : 13);
        }
#endif
    }

    void Window()
    {
        TForm1 Form(WindowFont(96));
        QCOMPARE(Form.objectName(), u"Form1"_qs);
        QCOMPARE(Form.windowTitle(), u"Моделирование очереди в банке"_qs);
        QCOMPARE(Form.palette().color(QPalette::Window), Form.palette().color(QPalette::Button));
        QCOMPARE(Form.font().pixelSize(), 11);
        const Qt::WindowFlags Flags = Form.windowFlags();
        QVERIFY(Flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(Flags & Qt::WindowMaximizeButtonHint);
        QVERIFY(Flags & Qt::WindowCloseButtonHint);
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        // Without a window manager there is no frame: the outer size is the client size.
        QCOMPARE(Form.frameGeometry(), QRect(180, 236, 929, 403));
    }

    void ScrollBarsOnlyBelowThePageSize_data()
    {
        QTest::addColumn<QSize>("Size");
        QTest::addColumn<bool>("Horizontal");
        QTest::addColumn<bool>("Vertical");
        QTest::newRow("laid-out size") << QSize(929, 403) << false << false;
        QTest::newRow("exactly the page") << QSize(897, 345) << false << false;
        QTest::newRow("one pixel too narrow") << QSize(896, 400) << true << false;
        QTest::newRow("one pixel too low") << QSize(920, 344) << false << true;
        QTest::newRow("small") << QSize(300, 200) << true << true;
    }

    void ScrollBarsOnlyBelowThePageSize()
    {
        QFETCH(QSize, Size);
        QFETCH(bool, Horizontal);
        QFETCH(bool, Vertical);
        TForm1 Form(WindowFont(96));
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        Form.resize(Size);
        QTRY_COMPARE(Form.size(), Size);
        auto* Box = Form.findChild<QScrollArea*>();
        QVERIFY(Box);
        QCOMPARE(Box->frameShape(), QFrame::NoFrame);
        // The scroll area lays its bars out when it handles the layout request the resize posted.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(Box->horizontalScrollBar()->isVisible(), Horizontal);
        QCOMPARE(Box->verticalScrollBar()->isVisible(), Vertical);
        // Resizing never moves a control on its page.
        QCOMPARE(Form.Edit9->geometry(), QRect(704, 128, 193, 21));
    }

    void ScrollingMovesAllControlsTogether()
    {
        TForm1 Form(WindowFont(96));
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        Form.resize(400, 200);
        auto* Box = Form.findChild<QScrollArea*>();
        QTRY_VERIFY(Box->horizontalScrollBar()->isVisible());
        const QPoint Edit9Before = Form.Edit9->mapTo(&Form, QPoint());
        const QPoint Label1Before = Form.Label1->mapTo(&Form, QPoint());
        Box->horizontalScrollBar()->setValue(100);
        Box->verticalScrollBar()->setValue(40);
        QCOMPARE(Form.Edit9->mapTo(&Form, QPoint()), Edit9Before - QPoint(100, 40));
        QCOMPARE(Form.Label1->mapTo(&Form, QPoint()), Label1Before - QPoint(100, 40));
    }
};

BANKQUEUE_UI_TEST_MAIN(TForm1LayoutTest)
#include "Form1LayoutTest.moc"
