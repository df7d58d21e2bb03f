// The window's keyboard rules beyond what Qt does by itself:
// - Tab and Shift+Tab walk the tab order and wrap; Ctrl+Tab moves nothing;
// - on a button, Right and Down move to the next control in tab order, Left and Up to the previous;
// - Enter (Return or keypad Enter, without Shift, Ctrl or Alt) presses the focused button, which a
//   QPushButton outside a dialog would ignore; in an edit field it presses nothing.
// Focus moved from the keyboard arrives with the Tab or Backtab reason, so an edit field selects
// its whole text.
#pragma once

#include <QList>
#include <QObject>
#include <QWidget>

class TKeyboardNavigation : public QObject
{
public:
    // Watches every control of TabOrder, which lists the controls in their tab order.
    TKeyboardNavigation(QList<QWidget*> TabOrder, QObject* Parent);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void MoveFocus(QWidget* From, bool Forward) const;

    QList<QWidget*> FTabOrder;
};
