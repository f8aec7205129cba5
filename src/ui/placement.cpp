/*
 * Moves windows to the middle of a screen or another window, or beside another window so that its
 * left part stays in view. Centring goes by the frame size, title bar included. Placing beside
 * takes its position from a calculation on plain rectangles and falls back to centring when there
 * is no other window.
 */
#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <utility>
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

QPoint besidePosition(const QRect& area, const QRect& other, const QSize& size)
{
    const int w = size.width();
    // Right of the other, left of it, then the right and left ends of the area. With area 0 to
    // 999, other 200 to 799 and w 400, only 600 and 0 fit; their views are (400, 400) and (0,
    // 400), so 600 wins.
    const int candidates[4] = {other.right() + 1, other.left() - w, area.right() + 1 - w, area.left()};
    // What stays in view of the other: first the strip from its left edge (a list's names),
    // then its width in all.
    auto inView = [&](int x) {
        const int cover = std::max(0, std::min(x + w - 1, other.right()) - std::max(x, other.left()) + 1);
        int strip = 0;
        if (x + w - 1 < other.left())
            strip = other.width();
        else if (x > other.left())
            strip = std::min(x, other.right() + 1) - other.left();
        return std::make_pair(strip, other.width() - cover);
    };
    int best = area.left();
    std::pair<int, int> bestView(-1, -1);
    for (int x : candidates) {
        if (x < area.left() || x + w - 1 > area.right())
            continue;
        const std::pair<int, int> view = inView(x);
        // Pairs compare strip first; on a tie the earlier candidate stays.
        if (view > bestView) {
            best = x;
            bestView = view;
        }
    }
    // The inner max keeps the clamp bounds in order for a window taller than the area, which then
    // starts at its top.
    const int y = std::clamp(other.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    return QPoint(best, y);
}

void placeBeside(QWidget* window, const QWidget* over)
{
    QScreen* s = over && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    if (!over || !s) {
        centreOnAvailableScreen(window);
        return;
    }
    // A window not shown yet has no frame: it will get one like the other's.
    QSize size = window->frameGeometry().size();
    if (!window->isVisible())
        size += over->frameGeometry().size() - over->geometry().size();
    window->move(besidePosition(s->availableGeometry(), over->frameGeometry(), size));
}
