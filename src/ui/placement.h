// Placing windows: centred on the screen or over another window.
#pragma once

class QRect;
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
