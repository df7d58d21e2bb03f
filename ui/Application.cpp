#include "ui/Application.h"

#include "errors/Error.h"
#include "fields/DecimalSeparator.h"
#include "ui/ApplicationTitle.h"
#include "ui/ExecutablePath.h"
#include "ui/ReportError.h"
#include "ui/UnexpectedError.h"

#include <QEvent>
#include <QIcon>
#include <QSessionManager>
#include <utility>

TApplication::TApplication(int& Argc, char** Argv)
    : QApplication(Argc, Argv)
{
    // QCoreApplication has set the C locale from the environment by now.
    ReadDecimalSeparator();

    // The name becomes WM_CLASS. The display name stays unset: Qt would append it to every window title.
    setApplicationName(ApplicationTitle(ExecutablePath(Argc, Argv)));
    // Lets a desktop match the window to its menu entry and icon, as installed from data/.
    setDesktopFileName(QStringLiteral("io.github.bankqueue.BankQueue"));

    Q_INIT_RESOURCE(bankqueue);
    setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));

    // At log-off the program keeps nothing and agrees at once: nothing cancels, and there is
    // nothing to restart the next session with.
    const auto Agree = [](QSessionManager& Manager) { Manager.setRestartHint(QSessionManager::RestartNever); };
    connect(this, &QGuiApplication::commitDataRequest, this, Agree);
    connect(this, &QGuiApplication::saveStateRequest, this, Agree);
}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    bool Result = false;
    std::exception_ptr Error;
    ++FDispatchDepth;
    try {
        Result = QApplication::notify(Receiver, Event);
    } catch (const EError&) {
        Error = std::current_exception();
    } catch (...) {
        EndOnUnexpectedError(std::current_exception());
    }
    --FDispatchDepth;
    if (!Error) {
        Error = std::exchange(FHeldError, nullptr);
    }
    if (Error) {
        ReportException(Error);
    }
    return Result;
}

void TApplication::RunHandler(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const EError&) {
        auto* Application = dynamic_cast<TApplication*>(QCoreApplication::instance());
        if (Application && Application->FDispatchDepth > 0) {
            if (!Application->FHeldError) {
                Application->FHeldError = std::current_exception();
            }
        } else {
            ReportException(std::current_exception());
        }
    } catch (...) {
        EndOnUnexpectedError(std::current_exception());
    }
}

bool TApplication::event(QEvent* Event)
{
    if (Event->type() == QEvent::LocaleChange) {
        ReadDecimalSeparator();
    }
    return QApplication::event(Event);
}
