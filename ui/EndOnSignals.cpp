#include "ui/EndOnSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int EndingSignals[] {SIGTERM, SIGHUP};
constexpr int SignalCount = sizeof EndingSignals / sizeof EndingSignals[0];

// The pipe's ends: the handler writes, the event loop reads. Only one instance owns them at a time.
int ReadEnd = -1;
int WriteEnd = -1;

extern "C" void NoteSignal(int)
{
    const int Saved = errno;
    const char Byte = 1;
    // A full pipe already holds a wake-up, so a write that fails loses nothing.
    [[maybe_unused]] const ssize_t Written = write(WriteEnd, &Byte, 1);
    errno = Saved;
}

// What the signals did before, put back when the watcher goes.
struct sigaction Previous[SignalCount];

} // namespace

TEndOnSignals::TEndOnSignals(QObject* Parent)
    : QObject(Parent)
{
    int Ends[2];
    if (pipe2(Ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return; // the signals keep their default, which ends the program too, if not with 0
    }
    ReadEnd = Ends[0];
    WriteEnd = Ends[1];
    FNotifier = new QSocketNotifier(ReadEnd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TEndOnSignals::CloseWindows);
    struct sigaction Action
    {
    };
    Action.sa_handler = NoteSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (int I = 0; I < SignalCount; ++I) {
        sigaction(EndingSignals[I], &Action, &Previous[I]);
    }
}

TEndOnSignals::~TEndOnSignals()
{
    if (!FNotifier) {
        return;
    }
    for (int I = 0; I < SignalCount; ++I) {
        sigaction(EndingSignals[I], &Previous[I], nullptr);
    }
    delete FNotifier;
    close(ReadEnd);
    close(WriteEnd);
    ReadEnd = WriteEnd = -1;
}

void TEndOnSignals::CloseWindows()
{
    char Bytes[64];
    while (read(ReadEnd, Bytes, sizeof Bytes) > 0) { }
    // An open error box closes first, so its own loop ends; then the main window, which ends the program.
    QApplication::closeAllWindows();
}
