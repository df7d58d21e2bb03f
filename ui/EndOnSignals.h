// SIGTERM and SIGHUP, which a shutdown, a log-off or a closed terminal send, close the program's
// windows through the event loop as the close button would, so the program ends with exit code 0.
// A signal handler may do next to nothing safely, so it only writes a byte to a pipe whose other end
// the event loop watches; a signal that arrives during a long run therefore takes effect when the run
// ends. SIGINT keeps its default. Only one watcher may live at a time.
//
// Windows has no such signals: there (EndOnSignalsWindows.cpp) the watcher agrees to the end of the
// session at once and ends with exit code 0 when it comes, and passes a change of the regional settings
// on as a locale change.
#pragma once

#include <QObject>

class QSocketNotifier;

class TEndOnSignals : public QObject
{
public:
    explicit TEndOnSignals(QObject* Parent = nullptr);
    ~TEndOnSignals() override;

    TEndOnSignals(const TEndOnSignals&) = delete;
    TEndOnSignals& operator=(const TEndOnSignals&) = delete;

private:
    void CloseWindows();

    QSocketNotifier* FNotifier = nullptr;
};
