// The roles a screen reader is told for the program's two windows. Qt describes any plain top-level
// widget as a client area (AT-SPI's "filler") and a dialog as a dialog; the main window is a frame
// named by its caption, and the error box an alert, which a screen reader reads out, message and all,
// as soon as it appears.
#pragma once

// Makes Qt's accessibility describe TForm1 as a window and TErrorBox as an alert. Called once the
// application object exists; calling it again changes nothing.
void InstallAccessibleRoles();
