// On Windows there is always a desktop; what can fail is the loading of Qt's Windows platform plugin
// (platforms\qwindows.dll missing beside the exe). Qt's fatal message then says so and that
// reinstalling may help, which is right here, but a program started from the desktop has nowhere to
// print it: it is shown in a message box instead, and the program ends with exit code 1.
#include "ui/NoDisplayGuard.h"

#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <windows.h>

namespace {

QtMessageHandler PreviousHandler = nullptr;

void ShowFatal(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (Type != QtFatalMsg) {
        if (PreviousHandler) {
            PreviousHandler(Type, Context, Text);
        }
        return;
    }
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(Text.utf16()), L"bankqueue",
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
    // Qt's state is half made and it would abort on return.
    std::_Exit(1);
}

} // namespace

TNoDisplayGuard::TNoDisplayGuard()
{
    PreviousHandler = qInstallMessageHandler(ShowFatal);
}

TNoDisplayGuard::~TNoDisplayGuard()
{
    qInstallMessageHandler(PreviousHandler);
}
