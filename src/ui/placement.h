// Placing windows: centred on the screen or over another window.
#pragma once

class QPoint;
class QRect;
class QSize;
class QWidget;

// Moves the window so that its frame is centred in `area`.
void centreIn(QWidget* window, const QRect& area);
// Centred on the screen the window is on (the whole screen, as the window's stored placement
// is measured against).
void centreOnScreen(QWidget* window);
// Centred on the screen's area left free by panels.
void centreOnAvailableScreen(QWidget* window);
// Centred over another window.
void centreOver(QWidget* window, const QWidget* over);
// Beside another window, so that as much of it as possible stays in view (besidePosition),
// within the free area of the other window's screen.
void placeBeside(QWidget* window, const QWidget* over);
// Where a window of `size` goes beside the rectangle `other` within `area`: at the other's
// right, at its left, against the right or against the left edge of the area, whichever of
// these lying inside the area leaves the widest strip of the other in view from its left edge
// (where a list shows its names), then the most of its width (in that order when equal). The
// top is the other's, kept inside the area.
QPoint besidePosition(const QRect& area, const QRect& other, const QSize& size);
