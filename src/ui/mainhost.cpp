#include "ui/mainhost.h"

#include <QWidget>

namespace {
MainHost* g_host = nullptr;
bool hourglassOn = false;
}

MainHost* mainHost() { return g_host; }
void setMainHost(MainHost* host) { g_host = host; }

void setHourglass(bool on)
{
    hourglassOn = on;
    QWidget* w = g_host ? g_host->hostWindow() : nullptr;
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
