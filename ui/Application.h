// The application object: one per process. It names the application after its executable, carries
// the icon, keeps the decimal separator in step with the locale, and is the one place where errors
// escaping the dispatch of an event are caught: the program's own errors (EError) are reported and the
// event loop goes on; anything else ends the program (ui/UnexpectedError.h).
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& Argc, char** Argv);

    bool notify(QObject* Receiver, QEvent* Event) override;

    // Runs a button's handler. Qt's GUI libraries are built without exception support, so an
    // exception unwinding through their frames would skip their clean-ups; an error escaping the
    // handler is therefore caught here and reported as soon as the dispatch of the event that ran the
    // handler returns, or at once when no event is being dispatched. Any other exception ends the program.
    static void RunHandler(const std::function<void()>& Handler);

protected:
    bool event(QEvent* Event) override;

private:
    int FDispatchDepth = 0;
    std::exception_ptr FHeldError;
};
