// Starts the program: the application object, the main window Form1 shown as laid out, and the event
// loop, which runs until Form1 closes. The exit code is then 0.
#include "ui/Application.h"
#include "ui/Unit1.h"

int main(int argc, char* argv[])
{
    TApplication Application(argc, argv);
    TForm1 Form1;
    Form1.show();
    return TApplication::exec();
}
