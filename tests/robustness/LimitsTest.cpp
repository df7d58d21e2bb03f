// Every field of both models at the 32-bit limits, pressed through the window. A left run must give a
// share in [0, 1] or one of the two division errors, and the expected one where the inputs decide it;
// a right run must give exactly the required count. No field at a limit may raise a conversion error.
//
// The rows vary one field at a time from a valid base, plus a few corners with every field at a limit.
// Runs stay short: SimulationTime is 20 unless it is the field under test, and 2147483646 and
// 2147483647 minutes are tried with bounds that draw a service time of 0, so the run fails in its first
// minute. A right-hand row whose count-up would be longer than LargestGap reports gets the other fields
// moved so that the need lies just above the open desks.
#include "fields/DecimalSeparator.h"
#include "tests/ui/ModalBoxes.h"
#include "tests/ui/ShownForm.h"
#include "tests/ui/TestMain.h"
#include "ui/Unit1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cstdint>

namespace {

constexpr std::array<std::int32_t, 7> Limits = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
constexpr std::int64_t LargestGap = 1000;

enum TOutcome : int { Share = 1, ZeroDivide = 2, InvalidOp = 4 };

const QString ZeroDivideText = QStringLiteral("Floating point division by zero.");
const QString InvalidOpText = QStringLiteral("Invalid floating point operation.");

struct TLeft
{
    std::int32_t MaxServiceTime = 5;
    std::int32_t MinServiceTime = 1;
    std::int32_t MaxArrivals = 10;
    std::int32_t SimulationTime = 20;
    std::int32_t AllowedWait = 3;
    std::int32_t DeskCount = 4;
};

struct TRight
{
    std::int32_t ServiceTime = 4;
    std::int32_t DeskCount = 5;
    std::int32_t ArrivalsPerMinute = 3;
};

// Whether the service times drawn between the bounds include 0: MinServiceTime upward to
// MaxServiceTime - 1 through the 32-bit wrap, or MinServiceTime alone when the bounds are equal.
bool CanDrawZeroServiceTime(const TLeft& In)
{
    if (In.MaxServiceTime == In.MinServiceTime)
        return In.MinServiceTime == 0;
    const std::uint32_t Count
        = static_cast<std::uint32_t>(In.MaxServiceTime) - static_cast<std::uint32_t>(In.MinServiceTime);
    const std::uint32_t StepsToZero = 0u - static_cast<std::uint32_t>(In.MinServiceTime);
    return StepsToZero < Count;
}

// The outcomes the inputs allow. A zero service time fails in step c, zero desks in step e with a
// queue or without one; whether a given run meets either can depend on what it draws.
int AllowedOutcomes(const TLeft& In)
{
    if (In.SimulationTime < 0)
        return Share;
    if (In.SimulationTime == 0)
        return InvalidOp;
    const bool ServiceOnlyZero = In.MaxServiceTime == In.MinServiceTime && In.MinServiceTime == 0;
    const bool ZeroService = CanDrawZeroServiceTime(In);
    if (In.DeskCount == 0)
        return ServiceOnlyZero ? InvalidOp : ZeroDivide | InvalidOp;
    if (ServiceOnlyZero)
        return ZeroDivide;
    return ZeroService ? Share | ZeroDivide : Share;
}

std::int32_t Need(const TRight& In)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(In.ArrivalsPerMinute)
                                     * static_cast<std::uint32_t>(In.ServiceTime));
}

// Moves the fields other than Varied so that the count-up stays short.
TRight Shortened(TRight In, int Varied)
{
    if (static_cast<std::int64_t>(Need(In)) - In.DeskCount <= LargestGap)
        return In;
    if (Varied == 1) {
        // The open desks are at a limit far below any need: a need of DeskCount + 3 from one-minute services.
        In.ServiceTime = 1;
        In.ArrivalsPerMinute = In.DeskCount + 3;
    } else {
        In.DeskCount = Need(In) - 3;
    }
    return In;
}

QString Number(std::int32_t Value)
{
    return QString::number(Value);
}

} // namespace

class TLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FForm = ShownForm();
        QVERIFY(FForm);
    }

    void cleanup()
    {
        QVERIFY2(FBoxes.Take().isEmpty(), "an error box nobody expected");
        FForm.reset();
    }

    void LeftModel_data()
    {
        QTest::addColumn<TLeft>("In");
        static const char* const Names[]
            = {"MaxServiceTime", "MinServiceTime", "MaxArrivals", "SimulationTime", "AllowedWait", "DeskCount"};
        for (int Field = 0; Field < 6; ++Field) {
            for (std::int32_t Value : Limits) {
                TLeft In;
                std::int32_t* Fields[] = {&In.MaxServiceTime, &In.MinServiceTime, &In.MaxArrivals,
                                          &In.SimulationTime, &In.AllowedWait,    &In.DeskCount};
                *Fields[Field] = Value;
                if (Field == 3 && Value > 1) {
                    In.MaxServiceTime = 0; // every minute draws a service time of 0 and the run stops at once
                    In.MinServiceTime = 0;
                }
                QTest::addRow("%s = %d", Names[Field], Value) << In;
            }
        }
        QTest::newRow("all at INT32_MIN") << TLeft {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
        QTest::newRow("all at -1") << TLeft {-1, -1, -1, -1, -1, -1};
        QTest::newRow("all at 0") << TLeft {0, 0, 0, 0, 0, 0};
        QTest::newRow("all at 1") << TLeft {1, 1, 1, 1, 1, 1};
        QTest::newRow("all at INT32_MAX, 20 minutes")
            << TLeft {INT32_MAX, INT32_MAX, INT32_MAX, 20, INT32_MAX, INT32_MAX};
        QTest::newRow("widest bounds, fewest desks, 20 minutes")
            << TLeft {INT32_MAX, INT32_MIN, INT32_MAX, 20, INT32_MIN, INT32_MIN};
        QTest::newRow("reversed widest bounds, no desks, 20 minutes")
            << TLeft {INT32_MIN, INT32_MAX, INT32_MIN, 20, INT32_MAX, 0};
        QTest::newRow("INT32_MIN desks with service -1, 20 minutes") << TLeft {0, -1, INT32_MAX, 20, 0, INT32_MIN};
    }

    void LeftModel()
    {
        QFETCH(TLeft, In);
        const std::pair<QLineEdit*, std::int32_t> Fields[]
            = {{FForm->Edit1, In.MaxServiceTime}, {FForm->Edit7, In.MinServiceTime}, {FForm->Edit2, In.MaxArrivals},
               {FForm->Edit3, In.SimulationTime}, {FForm->Edit4, In.AllowedWait},    {FForm->Edit5, In.DeskCount}};
        for (const auto& [Edit, Value] : Fields) {
            Edit->selectAll();
            QTest::keyClicks(Edit, Number(Value));
            QCOMPARE(Edit->text(), Number(Value));
        }
        FForm->Edit6->setText(QStringLiteral("before"));

        QTest::mouseClick(FForm->Button2, Qt::LeftButton);

        const int Allowed = AllowedOutcomes(In);
        const QList<TSeenBox> Boxes = FBoxes.Take();
        if (Boxes.isEmpty()) {
            QVERIFY2(Allowed & Share, qPrintable("a share where an error was due: " + FForm->Edit6->text()));
            QString Text = FForm->Edit6->text();
            Text.replace(QString::fromUcs4(std::array<char32_t, 1> {DecimalSeparator()}.data(), 1),
                         QStringLiteral("."));
            bool IsNumber = false;
            const double Value = Text.toDouble(&IsNumber);
            QVERIFY2(IsNumber && Value >= 0 && Value <= 1, qPrintable("not a share: " + FForm->Edit6->text()));
            if (In.SimulationTime < 0)
                QCOMPARE(FForm->Edit6->text(), QStringLiteral("0"));
        } else {
            QCOMPARE(Boxes.size(), 1);
            const QString& Text = Boxes.first().Text;
            QVERIFY2(((Allowed & ZeroDivide) && Text == ZeroDivideText)
                         || ((Allowed & InvalidOp) && Text == InvalidOpText),
                     qPrintable("unexpected box: " + Text));
            QCOMPARE(FForm->Edit6->text(), QStringLiteral("before"));
        }
    }

    void RightModel_data()
    {
        QTest::addColumn<TRight>("In");
        static const char* const Names[] = {"ServiceTime", "DeskCount", "ArrivalsPerMinute"};
        for (int Field = 0; Field < 3; ++Field) {
            for (std::int32_t Value : Limits) {
                TRight In;
                std::int32_t* Fields[] = {&In.ServiceTime, &In.DeskCount, &In.ArrivalsPerMinute};
                *Fields[Field] = Value;
                QTest::addRow("%s = %d", Names[Field], Value) << Shortened(In, Field);
            }
        }
        QTest::newRow("all at -1") << TRight {-1, -1, -1};
        QTest::newRow("all at 0") << TRight {0, 0, 0};
        QTest::newRow("all at 1") << TRight {1, 1, 1};
        QTest::newRow("all at INT32_MAX, need wraps to 1") << TRight {INT32_MAX, INT32_MAX, INT32_MAX};
        QTest::newRow("INT32_MIN squared wraps to 0") << TRight {INT32_MIN, -1, INT32_MIN};
        QTest::newRow("need wraps to INT32_MIN") << TRight {-1, INT32_MAX - 7, INT32_MIN};
        QTest::newRow("need INT32_MAX, count-up to it") << TRight {-1, INT32_MAX - 7, INT32_MIN + 1};
        QTest::newRow("open desks at INT32_MAX") << TRight {INT32_MAX, INT32_MAX, 1};
    }

    void RightModel()
    {
        QFETCH(TRight, In);
        QVERIFY(static_cast<std::int64_t>(Need(In)) - In.DeskCount <= LargestGap);
        const std::pair<QLineEdit*, std::int32_t> Fields[]
            = {{FForm->Edit8, In.ServiceTime}, {FForm->Edit10, In.DeskCount}, {FForm->Edit9, In.ArrivalsPerMinute}};
        for (const auto& [Edit, Value] : Fields) {
            Edit->selectAll();
            QTest::keyClicks(Edit, Number(Value));
            QCOMPARE(Edit->text(), Number(Value));
        }

        QTest::mouseClick(FForm->Button3, Qt::LeftButton);

        QVERIFY(FBoxes.Take().isEmpty());
        QCOMPARE(FForm->Edit11->text(), Number(std::max(Need(In), In.DeskCount)));
    }

private:
    TModalBoxes FBoxes;
    std::unique_ptr<TForm1> FForm;
};

BANKQUEUE_UI_TEST_MAIN(TLimitsTest)
#include "LimitsTest.moc"
