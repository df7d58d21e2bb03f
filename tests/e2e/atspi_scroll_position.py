#!/usr/bin/python3
# The scroll position of a program's window as a screen reader reads it through AT-SPI: "X,Y", the
# values of its horizontal and vertical scroll bars (0 for one it does not show); exits with 1 when the
# application shows no scroll bar.
#   atspi_scroll_position.py APPLICATION
import sys
import time

import pyatspi


def scroll_bars(accessible, depth=0):
    if accessible is None or depth > 6:
        return
    if accessible.getRole() == pyatspi.ROLE_SCROLL_BAR:
        yield accessible
        return
    for index in range(accessible.childCount):
        yield from scroll_bars(accessible.getChildAtIndex(index), depth + 1)


def read_position():
    """The position, or None while the application shows no scroll bar through AT-SPI."""
    position = {"horizontal": 0, "vertical": 0}
    shown = 0
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is None or app.name != sys.argv[1]:
            continue
        for bar in scroll_bars(app):
            if not bar.getState().contains(pyatspi.STATE_SHOWING):
                continue
            # Qt's bars carry no orientation state: a horizontal one is wider than high.
            extents = bar.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            side = "horizontal" if extents.width > extents.height else "vertical"
            position[side] = int(bar.queryValue().currentValue)
            shown += 1
    return f"{position['horizontal']},{position['vertical']}" if shown else None


# A program that has just started may take a moment to show its tree.
deadline = time.monotonic() + 10
while (position := read_position()) is None:
    if time.monotonic() > deadline:
        sys.exit(f"{sys.argv[1]} shows no scroll bar through AT-SPI")
    time.sleep(0.1)
print(position)
