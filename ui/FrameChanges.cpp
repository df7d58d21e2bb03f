#include "ui/FrameChanges.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <xcb/xproto.h>

TFrameChanges::TFrameChanges(QWidget* Window, std::function<void()> Changed)
    : FWindow(Window)
    , FChanged(std::move(Changed))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool TFrameChanges::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*)
{
    if (EventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
    // The top bit marks an event another client sent; a property change is one either way.
    if ((Event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* Change = static_cast<const xcb_property_notify_event_t*>(Message);
    // internalWinId, unlike winId, never creates the native window.
    if (FWindow->internalWinId() != 0 && Change->window == FWindow->internalWinId()) {
        // Qt handles the change only after this filter has seen it.
        QTimer::singleShot(0, FWindow, FChanged);
    }
    return false;
}
