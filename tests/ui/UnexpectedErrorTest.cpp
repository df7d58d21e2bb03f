// Exceptions that are none of the program's own errors end the program, wherever they surface: in an
// event handler inside Qt's dispatch, in a button's handler during a dispatch, or in a handler run with
// no dispatch at all. Each case runs in a child process that must print one line naming the exception
// on stderr and exit with 1, without an error box.
#include "tests/support/NamedCases.h"
#include "ui/Application.h"

#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <ostream>
#include <stdexcept>

namespace {

using NamedCases::PrintTo;

// Runs Action inside the dispatch of a user event: through the handler guard as a button's click
// would, or straight from the event handler, as a throw inside Qt's frames would surface.
class TEventHost : public QObject
{
public:
    TEventHost(std::function<void()> Action, bool Guarded)
        : FAction(std::move(Action))
        , FGuarded(Guarded)
    {
    }

protected:
    bool event(QEvent* Event) override
    {
        if (Event->type() != QEvent::User) {
            return QObject::event(Event);
        }
        if (FGuarded) {
            TApplication::RunHandler(FAction);
        } else {
            FAction();
        }
        return true;
    }

private:
    std::function<void()> FAction;
    bool FGuarded;
};

enum class TWhere { EventHandler, HandlerInDispatch, HandlerOutsideDispatch };

struct TCase
{
    const char* Name;
    std::function<void()> Throw;
    TWhere Where;
    const char* Line; // what stderr must say
};

const TCase Cases[] = {
    {"BadAllocInsideQt", [] { throw std::bad_alloc(); }, TWhere::EventHandler, "std::bad_alloc"},
    {"BadAllocInHandler", [] { throw std::bad_alloc(); }, TWhere::HandlerInDispatch, "std::bad_alloc"},
    {"RuntimeErrorInHandler", [] { throw std::runtime_error("bad thing"); }, TWhere::HandlerInDispatch, "bad thing"},
    {"IntOutsideDispatch", [] { throw 42; }, TWhere::HandlerOutsideDispatch, "unknown type"},
    {"LengthErrorInsideQt", [] { throw std::length_error("too long"); }, TWhere::EventHandler, "too long"},
};

void RunCase(const TCase& Case)
{
    int Argc = 1;
    char Name[] = "bankqueue";
    char* Argv[] {Name, nullptr};
    TApplication Application(Argc, Argv);
    // A box would mean the error was reported and survived: fail the child loudly instead of waiting.
    QTimer BoxWatch;
    QObject::connect(&BoxWatch, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget()) {
            std::fputs("a box was shown\n", stderr);
            std::_Exit(3);
        }
    });
    BoxWatch.start(5);
    if (Case.Where == TWhere::HandlerOutsideDispatch) {
        TApplication::RunHandler(Case.Throw);
    } else {
        TEventHost Host(Case.Throw, Case.Where == TWhere::HandlerInDispatch);
        QEvent Event(QEvent::User);
        QCoreApplication::sendEvent(&Host, &Event);
    }
    std::_Exit(0); // the program went on: the test sees exit code 0 and fails
}

class TUnexpectedErrorTest : public testing::TestWithParam<TCase>
{
};

TEST_P(TUnexpectedErrorTest, EndsWithOneLineAndExitCode1)
{
    const TCase& Case = GetParam();
    // The last line; Qt may warn about the test's environment before it.
#ifdef _WIN32
    // GoogleTest's own simple expressions on Windows: no groups or classes, and "." stops at a line's end.
    const std::string Line
        = std::string("UnexpectedErrorTest\\.exe: ending on an unexpected error: .*") + Case.Line + ".*\n$";
#else
    const std::string Line
        = std::string("(^|\n)UnexpectedErrorTest: ending on an unexpected error: [^\n]*") + Case.Line + "[^\n]*\n$";
#endif
    EXPECT_EXIT(RunCase(Case), testing::ExitedWithCode(1), Line);
}

INSTANTIATE_TEST_SUITE_P(Cases, TUnexpectedErrorTest, testing::ValuesIn(Cases), CaseName);

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Each child starts afresh rather than forking a process whose Qt has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
