#include "ui/Unit1.h"

#include "fields/FieldToInt.h"
#include "fields/IntToField.h"
#include "fields/ShareToField.h"
#include "models/RandomSource.h"
#include "models/RequiredDeskCount.h"
#include "models/SimulateQueue.h"
#include "ui/AccessibleRoles.h"
#include "ui/Application.h"
#include "ui/BoundedUndo.h"
#include "ui/DensityScale.h"
#include "ui/KeyboardNavigation.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// The window's outer size and place on the screen, frame included; never scaled.
constexpr QSize OuterSize(929, 403);
constexpr QPoint OuterPosition(180, 236);

// The page holding the controls: the right edge of the right column and the bottom edge of the lower
// left buttons, at the design text height.
constexpr QSize PageSize(897, 345);

std::int32_t FieldValue(const QLineEdit* Edit)
{
    return FieldToInt(Edit->text().toStdU16String());
}

// Connects a button to its handler through the application, which reports an error escaping it.
void ConnectClick(QPushButton* Button, TForm1* Form, void (TForm1::*Handler)())
{
    QObject::connect(Button, &QPushButton::clicked, Form,
                     [Form, Handler] { TApplication::RunHandler([Form, Handler] { (Form->*Handler)(); }); });
}

// The page's scroll area. Keys a control leaves unused (Up and Down in an edit field, PageUp and
// PageDown anywhere) reach it from its page; it leaves them unused too instead of scrolling, so the page
// moves only to show the control that takes the focus, and by its scroll bars and the mouse wheel.
class TPageScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* Event) override { Event->ignore(); }
};

class TPageBuilder
{
public:
    TPageBuilder(QWidget* Page, const QFont& Font)
        : FPage(Page)
        , FTextHeight(TextHeight(Font))
        , FHeadingFont(HeadingFont(Font, FTextHeight))
    {
    }

    int TextHeightOfFont() const { return FTextHeight; }

    // A label is as wide as its text and as high as a line of its font.
    QLabel* Label(const char* Name, int Left, int Top, const QString& Caption, bool Heading = false) const
    {
        auto* Control = new QLabel(Caption, FPage);
        Control->setObjectName(QString::fromLatin1(Name));
        Control->setTextFormat(Qt::PlainText);
        if (Heading) {
            Control->setFont(FHeadingFont);
        }
        const QFont& Font = Control->font();
        const QPoint TopLeft = ScaledRect(QRect(Left, Top, 0, 0), FTextHeight).topLeft();
        Control->setGeometry(QRect(TopLeft, QSize(QFontMetrics(Font).horizontalAdvance(Caption), TextHeight(Font))));
        return Control;
    }

    QLineEdit* Edit(const char* Name, const QRect& Designed) const
    {
        auto* Control = new QLineEdit(FPage);
        Control->setObjectName(QString::fromLatin1(Name));
        Control->setMaxLength(std::numeric_limits<int>::max());
        Control->setGeometry(ScaledRect(Designed, FTextHeight));
        BoundUndoHistory(Control);
        return Control;
    }

    QPushButton* Button(const char* Name, const QRect& Designed, const QString& Caption) const
    {
        auto* Control = new QPushButton(Caption, FPage);
        Control->setObjectName(QString::fromLatin1(Name));
        Control->setAutoDefault(false);
        Control->setDefault(false);
        Control->setGeometry(ScaledRect(Designed, FTextHeight));
        return Control;
    }

private:
    QWidget* FPage;
    int FTextHeight;
    QFont FHeadingFont;
};

} // namespace

TForm1::TForm1(const QFont& Font)
{
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Моделирование очереди в банке"));
    setFont(Font);
    QPalette Palette = palette();
    Palette.setColor(QPalette::Window, Palette.color(QPalette::Button));
    setPalette(Palette);

    ScrollBox = new TPageScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    ScrollBox->setWidgetResizable(false);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(ScrollBox);

    Page = new QWidget;
    Page->setObjectName(QStringLiteral("Page"));
    Page->setFont(font()); // the controls measure their texts before the page joins the window
    const TPageBuilder Add(Page, font());

    Label8 = Add.Label("Label8", 16, 16, QStringLiteral("Вероятностная модель"), true);
    Label1 = Add.Label("Label1", 16, 64, QStringLiteral("максимальное время обслуживания (мин)"));
    Edit1 = Add.Edit("Edit1", {240, 64, 185, 21});
    Label7 = Add.Label("Label7", 16, 96, QStringLiteral("минимальное время обслуживания (мин)"));
    Edit7 = Add.Edit("Edit7", {240, 96, 185, 21});
    Label2 = Add.Label("Label2", 16, 128, QStringLiteral("максимальоне число входящих за минуту"));
    Edit2 = Add.Edit("Edit2", {240, 128, 185, 21});
    Label3 = Add.Label("Label3", 16, 160, QStringLiteral("время моделирования (мин)"));
    Edit3 = Add.Edit("Edit3", {240, 160, 185, 21});
    Label4 = Add.Label("Label4", 16, 192, QStringLiteral("допустимое время ожидания (мин)"));
    Edit4 = Add.Edit("Edit4", {240, 192, 185, 21});
    Label5 = Add.Label("Label5", 16, 224, QStringLiteral("колличество касс"));
    Edit5 = Add.Edit("Edit5", {240, 224, 185, 21});
    Label6 = Add.Label("Label6", 16, 256, QStringLiteral("доля плохих минут"));
    Edit6 = Add.Edit("Edit6", {240, 256, 193, 21});
    Button2 = Add.Button("Button2", {16, 296, 193, 49}, QStringLiteral("смоделировать очередь"));
    Button5 = Add.Button("Button5", {240, 296, 193, 49}, QStringLiteral("очистка полей"));
    Label14 = Add.Label("Label14", 480, 16, QStringLiteral("Детерминированная модель"), true);
    Label9 = Add.Label("Label9", 480, 64, QStringLiteral("время обслуживания (мин)"));
    Edit8 = Add.Edit("Edit8", {704, 64, 193, 21});
    Label13 = Add.Label("Label13", 480, 96, QStringLiteral("колличество касс"));
    Edit10 = Add.Edit("Edit10", {704, 96, 193, 21});
    Label10 = Add.Label("Label10", 480, 128, QStringLiteral("число входящих за минуту"));
    Edit9 = Add.Edit("Edit9", {704, 128, 193, 21});
    Label12 = Add.Label("Label12", 480, 160, QStringLiteral("требуемое число касс"));
    Edit11 = Add.Edit("Edit11", {704, 160, 193, 21});
    Button3 = Add.Button("Button3", {480, 200, 193, 49}, QStringLiteral("смоделировать очередь"));
    Button4 = Add.Button("Button4", {704, 200, 193, 49}, QStringLiteral("очистка полей"));
    Button1 = Add.Button("Button1", {816, 16, 81, 25}, QStringLiteral("закрыть"));

    DescribeForScreenReaders();

    Page->resize(ScaledRect(QRect(QPoint(0, 0), PageSize), Add.TextHeightOfFont()).size());
    ScrollBox->setWidget(Page);

    const QList<QWidget*> TabOrder {Button1, Button2, Edit1, Edit2,  Edit3,   Edit4,  Edit5,   Edit6,
                                    Edit7,   Edit8,   Edit9, Edit11, Button3, Edit10, Button4, Button5};
    for (qsizetype I = 1; I < TabOrder.size(); ++I) {
        setTabOrder(TabOrder[I - 1], TabOrder[I]);
    }
    new TKeyboardNavigation(TabOrder, this);
    // A control that takes the focus scrolls into view, the whole of it: Qt's ensureWidgetVisible shows
    // no more of an edit field than its caret.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (Now && Page->isAncestorOf(Now)) {
            const QRect Shown(Now->mapTo(Page, QPoint()), Now->size());
            ScrollBox->ensureVisible(Shown.center().x(), Shown.center().y(), Shown.width() / 2 + 1,
                                     Shown.height() / 2 + 1);
        }
    });
    Button1->setFocus();

    ConnectClick(Button1, this, &TForm1::Button1Click);
    ConnectClick(Button2, this, &TForm1::Button2Click);
    ConnectClick(Button3, this, &TForm1::Button3Click);
    ConnectClick(Button4, this, &TForm1::Button4Click);
    ConnectClick(Button5, this, &TForm1::Button5Click);

    // The frame is not known before the window manager has framed the window; until then the client
    // area takes the whole outer size, which is right when there is no window manager.
    move(OuterPosition);
    resize(OuterSize);
}

// A screen reader names each field by the label beside it (the buddy gives Qt's labelled-by relation),
// tells the two result fields from the inputs, and tells apart the two pairs of buttons that share a
// caption by the model they belong to.
void TForm1::DescribeForScreenReaders()
{
    const std::pair<QLabel*, QLineEdit*> LabelledFields[] {
        {Label1, Edit1}, {Label7, Edit7}, {Label2, Edit2},   {Label3, Edit3},  {Label4, Edit4},   {Label5, Edit5},
        {Label6, Edit6}, {Label9, Edit8}, {Label13, Edit10}, {Label10, Edit9}, {Label12, Edit11},
    };
    for (const auto& [Label, Field] : LabelledFields) {
        Label->setBuddy(Field);
        Field->setAccessibleName(Label->text());
    }
    Edit6->setAccessibleDescription(QStringLiteral("результат вероятностной модели"));
    Edit11->setAccessibleDescription(QStringLiteral("результат детерминированной модели"));
    for (QPushButton* Button : {Button2, Button5}) {
        Button->setAccessibleDescription(Label8->text());
    }
    for (QPushButton* Button : {Button3, Button4}) {
        Button->setAccessibleDescription(Label14->text());
    }
}

bool TForm1::event(QEvent* Event)
{
    switch (Event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate:
            FitOuterSize();
            break;
        default:
            break;
    }
    return QWidget::event(Event);
}

// Once the window manager's frame is known in the normal state, the client area shrinks by it so that
// the outer size is as laid out. After that first fit, maximising, restoring and resizing are the
// window manager's and the user's: a refit then would undo them, or, sent while Qt still holds the
// place of a state just left, move the window there. The one exception is a frame that has grown
// while the client area is still the one fitted: a window manager that maps the window maximised gives
// it a thinner frame, and on the restore Qt sees the normal state before it sees the normal frame
// (ui/FrameChanges.h), so the first fit can be against the thin one. A frame only ever thins on the
// way into a maximised state, and a size the user chose is not the fitted one, so neither is refitted.
void TForm1::FitOuterSize()
{
    if (!isVisible() || isMaximized() || isMinimized() || isFullScreen()) {
        return;
    }
    const QSize Frame = frameGeometry().size() - geometry().size();
    if (Frame.width() <= 0 && Frame.height() <= 0) {
        return;
    }
    if (FFittedFrame.isValid()) {
        const bool Grown
            = Frame.width() >= FFittedFrame.width() && Frame.height() >= FFittedFrame.height() && Frame != FFittedFrame;
        if (!Grown || size() != OuterSize - FFittedFrame) {
            return;
        }
    }
    FFittedFrame = Frame;
    resize(OuterSize - Frame);
}

// Only a frame that changes after the first fit is fitted from here: before it, Qt may still hold the
// maximised place, and a resize would move the window there.
void TForm1::FrameMayHaveChanged()
{
    if (FFittedFrame.isValid()) {
        FitOuterSize();
    }
}

void TForm1::Button1Click()
{
    close();
}

void TForm1::Button2Click()
{
    const TWaitCursor Busy;
    ReseedRandom();
    TQueueSimInput Input;
    Input.MaxServiceTime = FieldValue(Edit1);
    Input.MinServiceTime = FieldValue(Edit7);
    Input.MaxArrivals = FieldValue(Edit2);
    Input.SimulationTime = FieldValue(Edit3);
    Input.AllowedWait = FieldValue(Edit4);
    Input.DeskCount = FieldValue(Edit5);
    Edit6->setText(QString::fromStdU16String(ShareToField(SimulateQueue(Input))));
}

void TForm1::Button3Click()
{
    const TWaitCursor Busy;
    TDeskCountInput Input;
    Input.ServiceTime = FieldValue(Edit8);
    Input.DeskCount = FieldValue(Edit10);
    Input.ArrivalsPerMinute = FieldValue(Edit9);
    // Every count is reported in turn, and no event is processed until the handler returns, so only
    // the last one could ever be seen: the field is written once, with the count the model settled on.
    std::int32_t Latest = Input.DeskCount;
    RequiredDeskCount(Input, [&Latest](std::int32_t Count) { Latest = Count; });
    Edit11->setText(QString::fromStdU16String(IntToField(Latest)));
}

void TForm1::Button4Click()
{
    for (QLineEdit* Edit : {Edit8, Edit9, Edit10, Edit11}) {
        Edit->setText(QString());
    }
}

void TForm1::Button5Click()
{
    for (QLineEdit* Edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}) {
        Edit->setText(QString());
    }
}
