/*
 * Leaves the window's state and geometry as they are, only making it visible.
 */
#include "ui/StartupShow.h"

#include <QWidget>

void ShowAtStartup(QWidget& Window)
{
    Window.show();
}
