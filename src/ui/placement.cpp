#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void centreIn(QWidget* window, const QRect& area)
{
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

static QScreen* screenOf(QWidget* window)
{
    QScreen* s = window->screen();
    return s ? s : QGuiApplication::primaryScreen();
}

void centreOnScreen(QWidget* window)
{
    if (QScreen* s = screenOf(window))
        centreIn(window, s->geometry());
}

void centreOnAvailableScreen(QWidget* window)
{
    if (QScreen* s = screenOf(window))
        centreIn(window, s->availableGeometry());
}

void centreOver(QWidget* window, const QWidget* over)
{
    if (over)
        centreIn(window, over->geometry());
}
