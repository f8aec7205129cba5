/*
 * Switches the main window's wait cursor and remembers the last request, even when there is no
 * window to show it.
 */
#include "ui/mainhost.h"

#include <QWidget>

namespace {
bool hourglassOn = false;
}

void setHourglass(bool on)
{
    hourglassOn = on;
    MainHost* host = mainHost();
    QWidget* w = host ? host->hostWindow() : nullptr;
    if (!w)
        return;
    if (on)
        w->setCursor(Qt::WaitCursor);
    else
        w->unsetCursor();
}

bool hourglassShown()
{
    return hourglassOn;
}
