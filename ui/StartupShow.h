// Shows the main window for the first time, as the system asked the program to start. Linux passes no
// such request, so the window is shown as laid out (StartupShow.cpp). Windows passes a show command in
// the process's start-up information (StartupShowWindows.cpp): 3 shows it maximised; 7 starts the
// program minimised to its taskbar entry without activating it, and restoring the entry shows the
// window as laid out; any other command, or none, shows it as laid out.
#pragma once

class QWidget;

void ShowAtStartup(QWidget& Window);
