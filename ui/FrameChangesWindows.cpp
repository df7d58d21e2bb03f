// On Windows Qt learns every change of the frame from the system's own messages, so nothing is passed on.
#include "ui/FrameChanges.h"

TFrameChanges::TFrameChanges(QWidget* Window, std::function<void()> Changed)
    : FWindow(Window)
    , FChanged(std::move(Changed))
{
}

bool TFrameChanges::nativeEventFilter(const QByteArray&, void*, qintptr*)
{
    return false;
}
