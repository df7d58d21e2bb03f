// Tells the main window when the window manager may have changed its frame. Qt reads the frame's
// extents again after a change of the window's properties, but sends no event of its own for it; a
// window manager that restores a maximised window configures it first and sets the restored frame's
// extents after, so the last event Qt sends on a restore still sees the thinner frame. On X11 every
// change of a property of the window is therefore passed on, after Qt has taken it in; elsewhere
// nothing is.
#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

class QWidget;

class TFrameChanges : public QAbstractNativeEventFilter
{
public:
    // Calls Changed from the event loop after each change of a property of Window's native window.
    TFrameChanges(QWidget* Window, std::function<void()> Changed);

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
    QWidget* FWindow;
    std::function<void()> FChanged;
};
