#include "ui/ErrorBox.h"

#include "ui/AccessibleRoles.h"
#include "ui/IsolatedQuote.h"
#include "ui/ReportError.h"

#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Room the window manager's title bar and border may take beyond the box's own height.
constexpr int FrameAllowance = 64;

// A read-only text view whose copies leave out the isolating marks.
class TBoxTextView : public QTextEdit
{
public:
    // Quote is what the view shows; WholeText what a copy with nothing selected gives.
    TBoxTextView(TIsolatedQuote Quote, QString WholeText)
        : FQuote(std::move(Quote))
        , FWholeText(std::move(WholeText))
    {
    }

    // Ctrl+C copies the selection, or the whole text when nothing is selected, as message boxes do.
    void Copy() const
    {
        const QString Selected = SelectedText();
        QGuiApplication::clipboard()->setText(Selected.isEmpty() ? FWholeText : Selected);
    }

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        if (Event->matches(QKeySequence::Copy)) {
            Copy();
            Event->accept();
            return;
        }
        QTextEdit::keyPressEvent(Event);
    }

    // What a mouse selection puts into the X selection, and a drag carries.
    QMimeData* createMimeDataFromSelection() const override
    {
        auto* Data = new QMimeData;
        Data->setText(SelectedText());
        return Data;
    }

private:
    QString SelectedText() const
    {
        const QTextCursor Cursor = textCursor();
        return FQuote.Unmarked(Cursor.selectionStart(), Cursor.selectionEnd());
    }

    TIsolatedQuote FQuote;
    QString FWholeText;
};

QTextOption WrapAnywhere()
{
    QTextOption Option;
    Option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return Option;
}

// The size Shown takes in Font, wrapped to at most MaxWidth pixels.
QSize TextSize(const QString& Shown, const QFont& Font, int MaxWidth)
{
    QTextDocument Document;
    Document.setDefaultFont(Font);
    Document.setDocumentMargin(0);
    Document.setDefaultTextOption(WrapAnywhere());
    Document.setPlainText(Shown);
    Document.setTextWidth(MaxWidth);
    const int Width = std::min(MaxWidth, static_cast<int>(std::ceil(Document.idealWidth())) + 1);
    Document.setTextWidth(Width);
    return {Width, static_cast<int>(std::ceil(Document.size().height()))};
}

} // namespace

int BoxTextWidth(int AvailableWidth)
{
    return std::max(200, std::min(AvailableWidth - 160, 640));
}

TErrorBox::TErrorBox(const QString& Text, QWidget* Parent)
    : QDialog(Parent)
{
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("ErrorBox"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QCoreApplication::applicationName());
    setWindowModality(Qt::ApplicationModal);
    const QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
    const QRect Room = Screen ? Screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int MaxWidth = BoxTextWidth(Room.width());

    auto* Icon = new QLabel;
    Icon->setObjectName(QStringLiteral("ErrorIcon"));
    const int IconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(IconSize));
    Icon->setAlignment(Qt::AlignTop);

    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QPushButton* Ok = Buttons->button(QDialogButtonBox::Ok);
    Ok->setDefault(true);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* Row = new QHBoxLayout;
    Row->addWidget(Icon, 0, Qt::AlignTop);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Row);
    Layout->addWidget(Buttons);
    Layout->setSizeConstraint(QLayout::SetFixedSize);

    // The box without its text, to learn how high a text may be.
    const int Chrome = Layout->sizeHint().height() + FrameAllowance;
    const int MaxHeight = Room.height() - Chrome;

    TIsolatedQuote Quote = IsolateQuote(Text);
    QSize Size = TextSize(Quote.Shown, font(), MaxWidth);
    if (Text.size() > MaxWholeUnits || Size.height() > MaxHeight) {
        Quote = IsolateQuote(ElidedBoxText(Text, fontMetrics(), MaxWidth));
        Size = TextSize(Quote.Shown, font(), MaxWidth);
    }
    FText = Quote.Text;

    FView = new TBoxTextView(Quote, Text);
    FView->setObjectName(QStringLiteral("ErrorText"));
    FView->document()->setDocumentMargin(0);
    FView->document()->setDefaultTextOption(WrapAnywhere());
    FView->setPlainText(Quote.Shown);
    FView->setReadOnly(true);
    FView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FView->setFrameShape(QFrame::NoFrame);
    FView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FView->setLineWrapMode(QTextEdit::WidgetWidth);
    FView->setFixedSize(Size);
    QPalette Palette = FView->palette();
    Palette.setColor(QPalette::Base, Palette.color(QPalette::Window));
    FView->setPalette(Palette);
    Row->addWidget(FView, 1);

    Ok->setFocus();
}

void TErrorBox::keyPressEvent(QKeyEvent* Event)
{
    if (Event->matches(QKeySequence::Copy)) {
        static_cast<const TBoxTextView*>(FView)->Copy();
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

// Qt centres the box on its window and pulls it back from the screen's right and bottom edges by the
// frame's left and top borders only, so a wide box by a window near the edge loses its right border
// off the screen. Moved here, before the box is mapped, the whole frame stays on the screen.
void TErrorBox::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A screen reader reads an alert out when told it appeared, whichever control has the focus.
    QAccessibleEvent Appeared(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&Appeared);
    const QScreen* Screen = screen();
    if (!Screen) {
        return;
    }
    const QRect Room = Screen->availableGeometry();
    const QRect Frame = frameGeometry();
    const int Left = std::max(Room.left(), std::min(Frame.left(), Room.right() + 1 - Frame.width()));
    const int Top = std::max(Room.top(), std::min(Frame.top(), Room.bottom() + 1 - Frame.height()));
    if (Left != Frame.left() || Top != Frame.top()) {
        move(Left, Top);
    }
}
