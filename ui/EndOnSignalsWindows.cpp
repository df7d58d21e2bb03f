// On Windows the system asks the program's windows whether the session may end (WM_QUERYENDSESSION)
// and then tells them that it ends (WM_ENDSESSION); there are no signals. The program keeps nothing, so
// it agrees at once and, when the session does end, exits there with exit code 0: once the message has
// been answered the system may end the process at any moment, with an exit code of its own choosing.
// A change of the user's regional settings (WM_SETTINGCHANGE for "intl") reaches the application as
// a locale change, which reads the decimal symbol again, as on Linux.
#include "ui/EndOnSignals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <windows.h>

namespace {

class TSessionMessages : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override
    {
        if (EventType != "windows_generic_MSG") {
            return false;
        }
        const MSG* Msg = static_cast<const MSG*>(Message);
        switch (Msg->message) {
            case WM_QUERYENDSESSION:
                *Result = TRUE;
                return true;
            case WM_ENDSESSION:
                if (Msg->wParam != FALSE) {
                    std::fflush(nullptr);
                    std::_Exit(0);
                }
                *Result = 0;
                return true;
            case WM_SETTINGCHANGE:
                // Every top-level window gets it; reading the symbol more than once does no harm.
                if (Msg->lParam != 0 && std::wcscmp(reinterpret_cast<const wchar_t*>(Msg->lParam), L"intl") == 0) {
                    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LocaleChange));
                }
                return false;
            default:
                return false;
        }
    }
};

TSessionMessages* Installed = nullptr;

} // namespace

TEndOnSignals::TEndOnSignals(QObject* Parent)
    : QObject(Parent)
{
    Installed = new TSessionMessages;
    QCoreApplication::instance()->installNativeEventFilter(Installed);
}

TEndOnSignals::~TEndOnSignals()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(Installed);
    }
    delete Installed;
    Installed = nullptr;
}
