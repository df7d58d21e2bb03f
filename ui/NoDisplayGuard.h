// Qt meets a display it cannot open (no DISPLAY, no server behind it, an unknown QT_QPA_PLATFORM) with
// a fatal message that suggests reinstalling, and then aborts, leaving a core file. While one of these
// guards lives, around the making of the application object, that fatal message becomes one line
// saying how to run the program without a desktop, and the exit code 1. Qt's warnings before it, which
// say the same in its own words, are held back, and let through when the display opened after all.
// On Windows (NoDisplayGuardWindows.cpp) Qt's fatal message itself is shown in a message box.
#pragma once

class TNoDisplayGuard
{
public:
    TNoDisplayGuard();
    ~TNoDisplayGuard();

    TNoDisplayGuard(const TNoDisplayGuard&) = delete;
    TNoDisplayGuard& operator=(const TNoDisplayGuard&) = delete;
};
