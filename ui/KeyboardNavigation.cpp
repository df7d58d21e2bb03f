#include "ui/KeyboardNavigation.h"

#include <QKeyEvent>
#include <QPushButton>
#include <utility>

namespace {

// The keypad flag is left out: keypad Enter and the keypad arrows count as the plain keys.
constexpr Qt::KeyboardModifiers ShiftCtrlAltMeta
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

TKeyboardNavigation::TKeyboardNavigation(QList<QWidget*> TabOrder, QObject* Parent)
    : QObject(Parent)
    , FTabOrder(std::move(TabOrder))
{
    for (QWidget* Control : std::as_const(FTabOrder)) {
        Control->installEventFilter(this);
    }
}

bool TKeyboardNavigation::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* Control = static_cast<QWidget*>(Watched);
    auto* Button = qobject_cast<QPushButton*>(Control);
    const auto* Key = static_cast<QKeyEvent*>(Event);
    const Qt::KeyboardModifiers Modifiers = Key->modifiers() & ShiftCtrlAltMeta;

    switch (Key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (Modifiers & (Qt::ControlModifier | Qt::AltModifier)) {
                return true; // Ctrl+Tab moves nothing, in an edit field neither
            }
            MoveFocus(Control, Key->key() == Qt::Key_Tab && !(Modifiers & Qt::ShiftModifier));
            return true;
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Up:
            if (!Button || Modifiers) {
                return false; // an edit field moves its caret
            }
            MoveFocus(Control, Key->key() == Qt::Key_Right || Key->key() == Qt::Key_Down);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!Button) {
                return false;
            }
            if (!Modifiers) {
                Button->click();
            }
            return true;
        default:
            return false;
    }
}

void TKeyboardNavigation::MoveFocus(QWidget* From, bool Forward) const
{
    const qsizetype Count = FTabOrder.size();
    const qsizetype Start = FTabOrder.indexOf(From);
    if (Start < 0 || Count == 0) {
        return;
    }
    // Controls that cannot take the focus now are passed over; with none left the focus stays.
    for (qsizetype Step = 1; Step < Count; ++Step) {
        QWidget* Next = FTabOrder[(Start + (Forward ? Step : Count - Step)) % Count];
        if (Next->isEnabled() && Next->isVisible()) {
            Next->setFocus(Forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
