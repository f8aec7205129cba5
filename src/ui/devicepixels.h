// Frames that stay whole at a fractional scale. At 1.25× or 1.5× the viewport of a scroll area
// is rounded outwards to whole device pixels, and wherever its right or bottom edge falls on a
// whole device pixel it paints over that line of the area's frame, so that the box seems open
// on those sides (the department box, the lists of the settings dialogs). The boxes keep one
// logical pixel between the viewport and those two lines at such scales; at a whole scale
// nothing changes.
#pragma once

#include <QListWidget>
#include <QMargins>

// The viewport margins that keep the frame whole at the application's scale.
QMargins frameKeepingMargins();

// A list whose frame stays whole at a fractional scale.
class FramedListWidget : public QListWidget {
    Q_OBJECT

public:
    explicit FramedListWidget(QWidget* parent = nullptr);
};
