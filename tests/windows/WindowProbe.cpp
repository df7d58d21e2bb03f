// What Windows itself says of a top-level window, for the end-to-end run under Wine: its outer
// rectangle, its client size, its state and whether it is the foreground window.
//   WindowProbe.exe CAPTION   prints "rect LEFT TOP WIDTH HEIGHT", "client WIDTH HEIGHT",
//                             "state normal|maximized|minimized", "visible yes|no", "foreground yes|no";
//                             exit code 1 when no window has that caption
//   WindowProbe.exe CAPTION restore   asks the window to restore itself, as a click on its taskbar
//                                     entry does
#include <cstdio>
#include <windows.h>

int wmain(int Argc, wchar_t** Argv)
{
    if (Argc != 2 && Argc != 3) {
        std::fputs("usage: WindowProbe CAPTION [restore]\n", stderr);
        return 2;
    }
    const HWND Window = FindWindowW(nullptr, Argv[1]);
    if (Window == nullptr) {
        return 1;
    }
    if (Argc == 3) {
        return PostMessageW(Window, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : 3;
    }
    WINDOWPLACEMENT Placement {};
    Placement.length = sizeof Placement;
    GetWindowPlacement(Window, &Placement);
    RECT Outer {};
    GetWindowRect(Window, &Outer);
    RECT Client {};
    GetClientRect(Window, &Client);
    const char* State = IsIconic(Window) ? "minimized" : IsZoomed(Window) ? "maximized" : "normal";
    std::printf("rect %ld %ld %ld %ld\n", Outer.left, Outer.top, Outer.right - Outer.left, Outer.bottom - Outer.top);
    std::printf("client %ld %ld\n", Client.right, Client.bottom);
    std::printf("normal %ld %ld %ld %ld\n", Placement.rcNormalPosition.left, Placement.rcNormalPosition.top,
                Placement.rcNormalPosition.right - Placement.rcNormalPosition.left,
                Placement.rcNormalPosition.bottom - Placement.rcNormalPosition.top);
    std::printf("state %s\n", State);
    std::printf("visible %s\n", IsWindowVisible(Window) ? "yes" : "no");
    std::printf("foreground %s\n", GetForegroundWindow() == Window ? "yes" : "no");
    return 0;
}
