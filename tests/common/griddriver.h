// Drives a destination grid with real mouse events: each event goes to the top-level window at
// the point under which the cell or the header border lies, and Qt delivers it to the widget
// there (the grid's viewport for the rows, the header's viewport for the header), as it does
// for a user's mouse. The window must be shown.
#pragma once

#include "ui/flexgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

class GridDriver {
public:
    explicit GridDriver(FlexGrid* grid) : grid_(grid) {}

    FlexGrid* grid() const { return grid_; }

    // The centre of a cell (row 1 is the first data row; rows below the data may be given),
    // in the grid viewport's coordinates.
    QPoint cell(int row, int col = -1) const
    {
        if (col < 0)
            col = firstVisibleColumn();
        const int rowPx = grid_->verticalHeader()->defaultSectionSize();
        const int x = grid_->columnViewportPosition(col) + std::max(1, grid_->columnWidth(col) / 2);
        return {x, (row - grid_->topRow()) * rowPx + rowPx / 2};
    }
    // A point of the header row above column col.
    QPoint header(int col = -1) const
    {
        const QPoint c = cell(1, col);
        return {c.x(), -grid_->horizontalHeader()->height() / 2};
    }
    // The border at the right of column col, in the grid viewport's coordinates (negative y:
    // on the header row).
    QPoint border(int col) const
    {
        QHeaderView* h = grid_->horizontalHeader();
        return {h->sectionViewportPosition(col) + h->sectionSize(col) - 1, -h->height() / 2};
    }

    void press(const QPoint& p, Qt::MouseButton b = Qt::LeftButton) { send(Press, p, b); }
    void move(const QPoint& p) { send(Move, p, Qt::NoButton); }
    void release(const QPoint& p, Qt::MouseButton b = Qt::LeftButton) { send(Release, p, b); }
    void click(const QPoint& p, Qt::MouseButton b = Qt::LeftButton)
    {
        press(p, b);
        release(p, b);
    }
    void doubleClick(const QPoint& p) { send(DoubleClick, p, Qt::LeftButton); }

    void clickRow(int row, Qt::MouseButton b = Qt::LeftButton) { click(cell(row), b); }
    // A double click on the border at the right of column col.
    void doubleClickBorder(int col) { doubleClick(border(col)); }
    // The tooltip shown when the pointer rests on a cell: the help event goes to the rows'
    // viewport as the toolkit sends it; "" when no tooltip is shown.
    QString toolTip(int row, int col) const
    {
        // A tooltip still shown from before goes first (it fades out after a moment).
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
        const QPoint at = cell(row, col);
        QHelpEvent e(QEvent::ToolTip, at, grid_->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid_->viewport(), &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Presses on a row, moves through the points, releases at the last.
    void drag(const QPoint& from, const QList<QPoint>& path)
    {
        press(from);
        for (const QPoint& p : path)
            move(p);
        release(path.isEmpty() ? from : path.last());
    }
    // Drags the border at the right of column col by dx pixels, in small steps as a hand does.
    void dragBorder(int col, int dx)
    {
        const QPoint start = border(col);
        press(start);
        const int steps = 4;
        for (int k = 1; k <= steps; ++k)
            move(start + QPoint(dx * k / steps, 0));
        release(start + QPoint(dx, 0));
    }

private:
    enum Action { Press, Move, Release, DoubleClick };

    int firstVisibleColumn() const
    {
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (grid_->columnWidth(c) > 2)
                return c;
        return 0;
    }

    void send(Action action, const QPoint& inViewport, Qt::MouseButton b)
    {
        QWidget* top = grid_->window();
        QWindow* window = top->windowHandle();
        if (!window) {
            QTest::qFail("the grid's window is not shown", __FILE__, __LINE__);
            return;
        }
        const QPoint global = grid_->viewport()->mapToGlobal(inViewport);
        const QPoint at = window->mapFromGlobal(global);
        switch (action) {
        case Press: QTest::mousePress(window, b, Qt::NoModifier, at); break;
        case Move: QTest::mouseMove(window, at); break;
        case Release: QTest::mouseRelease(window, b, Qt::NoModifier, at); break;
        case DoubleClick: QTest::mouseDClick(window, b, Qt::NoModifier, at); break;
        }
    }

    FlexGrid* grid_;
};
