#!/usr/bin/python3
# What a screen reader sees of a program's windows through AT-SPI: one line "role|name" for each
# top-level window of the application named APPLICATION, once it shows a window of role ROLE
# (at most 10 s).
#   atspi_windows.py APPLICATION ROLE
import sys
import time

import pyatspi

application, wanted = sys.argv[1], sys.argv[2]
deadline = time.monotonic() + 10
while True:
    desktop = pyatspi.Registry.getDesktop(0)
    windows = []
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is None or app.name != application:
            continue
        for child in range(app.childCount):
            window = app.getChildAtIndex(child)
            if window is not None:
                windows.append((window.getRoleName(), window.name))
    if any(role == wanted for role, _ in windows) or time.monotonic() > deadline:
        break
    time.sleep(0.1)
for role, name in windows:
    print(f"{role}|{name}")
