// What a screen reader learns of the window: each control's accessible role and name, the label that
// names each field, the description that marks a result field or tells the twin buttons apart, and
// the order in which Tab walks the controls.
#include "tests/ui/ShownForm.h"
#include "tests/ui/TestMain.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QLabel>
#include <memory>

// Builds a fresh active window for each run of a test and questions it through Qt's accessibility
// interfaces, not through the widgets' own properties. One test is table-driven: a row names a
// control, which is looked up by object name and compared with the role, texts and labelling
// widget expected of it. The other sends real Tab presses and collects the accessible name of
// whichever widget holds the focus. Both depend on the window made in init, and the walk also
// needs it active, since without that no widget has the focus.
class TAccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> Form;

    // The result can be null, so the caller checks it. Qt keeps ownership of the interface; it
    // must not be deleted.
    QAccessibleInterface* Interface(const QString& Name) const
    {
        auto* Control = Form->findChild<QWidget*>(Name);
        if (!Control) {
            // QVERIFY returns without a value and so cannot be used in this function; a misspelt
            // object name ends the whole run instead.
            qFatal("no control %s", qPrintable(Name));
        }
        return QAccessible::queryAccessibleInterface(Control);
    }

private slots:
    void init()
    {
        Form = ActiveForm();
        QVERIFY(Form);
    }

    // Runs after each data row too. Without it the assignment in init would build the next window
    // while the old one was still alive.
    void cleanup() { Form.reset(); }

    // Qt Test calls this before init, so Form is still null here and the rows can hold only object
    // names, not widgets.
    void ControlsHaveRoleNameAndDescription_data()
    {
        QTest::addColumn<QString>("Control");
        QTest::addColumn<int>("Role");
        QTest::addColumn<QString>("Name");
        QTest::addColumn<QString>("Description");
        QTest::addColumn<QString>("Label");

        // Held as int to match the Role column, which spares registering the enum as a metatype.
        const int Edit = QAccessible::EditableText;
        const int Button = QAccessible::Button;
        const QString Left = u"Вероятностная модель"_qs;
        const QString Right = u"Детерминированная модель"_qs;
        // clang-format off
        QTest::newRow("Edit1") << u"Edit1"_qs << Edit << u"максимальное время обслуживания (мин)"_qs << QString() << u"Label1"_qs;
        QTest::newRow("Edit7") << u"Edit7"_qs << Edit << u"минимальное время обслуживания (мин)"_qs << QString() << u"Label7"_qs;
        QTest::newRow("Edit2") << u"Edit2"_qs << Edit << u"максимальоне число входящих за минуту"_qs << QString() << u"Label2"_qs;
        QTest::newRow("Edit3") << u"Edit3"_qs << Edit << u"время моделирования (мин)"_qs << QString() << u"Label3"_qs;
        QTest::newRow("Edit4") << u"Edit4"_qs << Edit << u"допустимое время ожидания (мин)"_qs << QString() << u"Label4"_qs;
        QTest::newRow("Edit5") << u"Edit5"_qs << Edit << u"колличество касс"_qs << QString() << u"Label5"_qs;
        QTest::newRow("Edit6 result") << u"Edit6"_qs << Edit << u"доля плохих минут"_qs << u"результат вероятностной модели"_qs << u"Label6"_qs;
        // Label numbers do not follow field numbers from here on: Edit8 belongs to Label9 and
        // Edit10 to Label13.
        QTest::newRow("Edit8") << u"Edit8"_qs << Edit << u"время обслуживания (мин)"_qs << QString() << u"Label9"_qs;
        QTest::newRow("Edit10") << u"Edit10"_qs << Edit << u"колличество касс"_qs << QString() << u"Label13"_qs;
        QTest::newRow("Edit9") << u"Edit9"_qs << Edit << u"число входящих за минуту"_qs << QString() << u"Label10"_qs;
        QTest::newRow("Edit11 result") << u"Edit11"_qs << Edit << u"требуемое число касс"_qs << u"результат детерминированной модели"_qs << u"Label12"_qs;
        QTest::newRow("Button1") << u"Button1"_qs << Button << u"закрыть"_qs << QString() << QString();
        // Button2 and Button3 share a name, as do Button5 and Button4; only the description says
        // which model each belongs to.
        QTest::newRow("Button2") << u"Button2"_qs << Button << u"смоделировать очередь"_qs << Left << QString();
        QTest::newRow("Button5") << u"Button5"_qs << Button << u"очистка полей"_qs << Left << QString();
        QTest::newRow("Button3") << u"Button3"_qs << Button << u"смоделировать очередь"_qs << Right << QString();
        QTest::newRow("Button4") << u"Button4"_qs << Button << u"очистка полей"_qs << Right << QString();
        // clang-format on
    }

    void ControlsHaveRoleNameAndDescription()
    {
        QFETCH(QString, Control);
        QFETCH(int, Role);
        QFETCH(QString, Name);
        QFETCH(QString, Description);
        QFETCH(QString, Label);

        QAccessibleInterface* Accessible = Interface(Control);
        QVERIFY(Accessible);
        QCOMPARE(int(Accessible->role()), Role);
        // Compared character for character, so a change of wording in the window has to be made in
        // the table as well.
        QCOMPARE(Accessible->text(QAccessible::Name), Name);
        QCOMPARE(Accessible->text(QAccessible::Description), Description);

        // Collects every widget reported as a label of this control, so a second label fails as
        // surely as a missing one. Buttons expect an empty list.
        QStringList LabelledBy;
        for (const auto& [Other, Relation] : Accessible->relations(QAccessible::Label)) {
            LabelledBy << Other->object()->objectName();
        }
        QCOMPARE(LabelledBy, Label.isEmpty() ? QStringList() : QStringList {Label});
    }

    // Tab from the close button visits every control once, in the window's order, and comes back.
    void TabWalksTheControlsInOrder()
    {
        // Seventeen entries for sixteen controls: the close button stands at both ends, which
        // proves that the walk wraps round.
        const QStringList Expected {u"закрыть"_qs,
                                    u"смоделировать очередь"_qs,
                                    u"максимальное время обслуживания (мин)"_qs,
                                    u"максимальоне число входящих за минуту"_qs,
                                    u"время моделирования (мин)"_qs,
                                    u"допустимое время ожидания (мин)"_qs,
                                    u"колличество касс"_qs,
                                    u"доля плохих минут"_qs,
                                    u"минимальное время обслуживания (мин)"_qs,
                                    u"время обслуживания (мин)"_qs,
                                    u"число входящих за минуту"_qs,
                                    u"требуемое число касс"_qs,
                                    u"смоделировать очередь"_qs,
                                    u"колличество касс"_qs,
                                    u"очистка полей"_qs,
                                    u"очистка полей"_qs,
                                    u"закрыть"_qs};
        QStringList Walked;
        for (qsizetype Step = 0; Step < Expected.size(); ++Step) {
            QWidget* Focus = QApplication::focusWidget();
            QVERIFY(Focus);
            // The name is read before Tab is pressed, so the first entry is the control focused
            // when the window opens.
            Walked << QAccessible::queryAccessibleInterface(Focus)->text(QAccessible::Name);
            QTest::keyClick(Focus, Qt::Key_Tab);
        }
        QCOMPARE(Walked, Expected);
    }
};

// The .moc file is included below because a Q_OBJECT class defined in a .cpp file must be visible
// to its generated code.
BANKQUEUE_UI_TEST_MAIN(TAccessibilityTest)
#include "AccessibilityTest.moc"
