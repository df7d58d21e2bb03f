#include "ui/NoDisplayGuard.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct THeldMessage
{
    QtMsgType Type;
    QString Text;
};

QtMessageHandler PreviousHandler = nullptr;
QList<THeldMessage> HeldMessages;

// What the program tried to open, in the words of the variables that chose it.
QString Attempt()
{
    const QString Platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!Platform.isEmpty()) {
        return QStringLiteral("QT_QPA_PLATFORM=") + Platform;
    }
    const QString Display = qEnvironmentVariable("DISPLAY");
    return Display.isEmpty() ? QStringLiteral("DISPLAY is not set") : QStringLiteral("DISPLAY=") + Display;
}

void HoldOrEnd(QtMsgType Type, const QMessageLogContext&, const QString& Text)
{
    if (Type != QtFatalMsg) {
        HeldMessages.append({Type, Text});
        return;
    }
    // The hint repeats the command as it was typed, so that it works from a build folder too.
    std::fprintf(
        stderr, "%s: no display could be opened (%s); run it in a desktop session, or without one as: xvfb-run -a %s\n",
        program_invocation_short_name, qPrintable(Attempt()), program_invocation_name);
    std::fflush(stderr);
    // Qt's state is half made and it would abort on return: end here, without a core file.
    std::_Exit(1);
}

} // namespace

TNoDisplayGuard::TNoDisplayGuard()
{
    PreviousHandler = qInstallMessageHandler(HoldOrEnd);
}

TNoDisplayGuard::~TNoDisplayGuard()
{
    qInstallMessageHandler(PreviousHandler);
    for (const THeldMessage& Message : std::exchange(HeldMessages, {})) {
        qt_message_output(Message.Type, QMessageLogContext(), Message.Text);
    }
}
