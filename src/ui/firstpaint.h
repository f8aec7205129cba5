// The first drawing of a window: work that can wait until the window stands on the screen
// (opening and listing the first table) runs right after it, so that the user sees the window
// at once. A start-up probe for the start-up benchmark reports when the window is drawn.
#pragma once

#include <functional>

class QWidget;

// Runs `then` once, right after `window` has been drawn for the first time (its paint has
// gone to the screen). The window must be shown.
void afterFirstPaint(QWidget* window, std::function<void()> then);

// When the environment variable KARUMIO_STARTUP_PROBE holds a number of milliseconds: writes
// "paint <ns>" to standard output each time `window` has been drawn (ns of the monotonic
// clock when its drawing began) and "size <width> <height>" of the window after its first
// drawing, and ends the program that many milliseconds after the first drawing, writing
// "peak-kb <n>" (its peak resident memory) first. Otherwise does nothing.
void installStartupProbe(QWidget* window);
