#include "ui/StartupShow.h"

#include <QWidget>
#include <windows.h>

namespace {

// The show command the process was started with; SW_SHOWDEFAULT when the start-up information gives none.
WORD StartupShowCommand()
{
    STARTUPINFOW Info {};
    Info.cb = sizeof Info;
    GetStartupInfoW(&Info);
    return (Info.dwFlags & STARTF_USESHOWWINDOW) != 0 ? Info.wShowWindow : SW_SHOWDEFAULT;
}

} // namespace

void ShowAtStartup(QWidget& Window)
{
    switch (StartupShowCommand()) {
        case SW_SHOWMAXIMIZED:
            Window.showMaximized();
            break;
        case SW_SHOWMINNOACTIVE:
            // Qt shows a window that was never visible and is to be minimised with SW_SHOWMINNOACTIVE: it
            // goes to the taskbar without taking the activation, and its normal place stays the laid-out one.
            Window.showMinimized();
            break;
        default:
            Window.show();
            break;
    }
}
