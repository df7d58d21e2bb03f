// Starts the program: the application object, the main window Form1 shown as the system asked
// (ui/StartupShow.h), and the event loop, which runs until Form1 closes. The exit code is then 0.
//
// The program takes no options. Qt would read its own from the command line (-reverse, -stylesheet,
// -qwindowgeometry and more), so the application object sees only the program's name; the variables
// Qt reads from the environment to pick and open the platform still work.
#include "ui/Application.h"
#include "ui/DesktopDensity.h"
#include "ui/EndOnSignals.h"
#include "ui/NoDisplayGuard.h"
#include "ui/StartupShow.h"
#include "ui/Unit1.h"

#include <memory>

int main(int argc, char* argv[])
{
    static char FallbackName[] = "bankqueue";
    int NameOnlyCount = 1;
    char* NameOnly[] {argc > 0 && argv[0] ? argv[0] : FallbackName, nullptr};

    TakeOverDensityScaling();
    std::unique_ptr<TApplication> Application;
    {
        const TNoDisplayGuard Guard;
        Application = std::make_unique<TApplication>(NameOnlyCount, NameOnly);
    }
    const TEndOnSignals Ending;
    TForm1 Form1;
    ShowAtStartup(Form1);
    return TApplication::exec();
}
