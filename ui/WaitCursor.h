// Shows the wait cursor for as long as it lives, so a long run shows it and every way out of a
// handler, an error included, puts the cursor back.
#pragma once

#include <QApplication>
#include <QCursor>

class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }

    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
