#include "ui/gridselection.h"

#include "app/listcolumns.h"
#include "app/textrules.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"
#include "ui/twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

GridSelection::GridSelection(FlexGrid* grid, const Options& options)
    : QObject(grid),
      grid_(grid),
      rowsViewport_(grid->viewport()),
      headerViewport_(grid->horizontalHeader()->viewport()),
      options_(options)
{
    rowsViewport_->installEventFilter(this);
    headerViewport_->installEventFilter(this);
    grid_->installEventFilter(this);
    // A double click on a border fits the column by its bytes, not by the view's measure of
    // the texts shown (which the columns cut).
    QHeaderView* header = grid->horizontalHeader();
    disconnect(header, &QHeaderView::sectionHandleDoubleClicked, grid, nullptr);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, &GridSelection::fitColumnToText);
}

void GridSelection::setColumns(int indexColumn, int fillColumn)
{
    options_.indexColumn = indexColumn;
    options_.fillColumn = fillColumn;
}

// ---- Events ----------------------------------------------------------------------------------

bool GridSelection::eventFilter(QObject* watched, QEvent* event)
{
    const bool onRows = watched == rowsViewport_;
    const bool onHeader = watched == headerViewport_;
    if (onRows || onHeader) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            onPress(static_cast<QMouseEvent*>(event), onRows);
            break;
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            onPress(e, onRows);
            if (onRows && e->button() == Qt::LeftButton)
                onDoubleClick();
            break;
        }
        case QEvent::MouseMove:
            onMove(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            onRelease(static_cast<QMouseEvent*>(event));
            break;
        default:
            return false;
        }
        // The rows take no mouse handling of their own; the header keeps its own, so that its
        // column borders can be dragged.
        return onRows;
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress)
        return onKey(static_cast<QKeyEvent*>(event));
    return false;
}

int GridSelection::gridY(const QMouseEvent* e) const
{
    const QPoint inViewport = grid_->viewport()->mapFromGlobal(e->globalPosition().toPoint());
    return grid_->gridYFromViewport(inViewport);
}

int GridSelection::rowHeight() const
{
    return std::max(1, grid_->rowHeightTwips());
}

void GridSelection::onPress(QMouseEvent* e, bool onRows)
{
    belowClick_ = false;
    // The keys start again from what the mouse selects.
    keyAnchor_ = keyCursor_ = 0;
    const Qt::MouseButton button = e->button();
    if (button == Qt::LeftButton) {
        mouseDown_ = true;
        // A press on a data cell makes it current; a press on the header or a border does not.
        int r = 0, c = 0;
        if (onRows && grid_->cellAt(e->position().toPoint(), r, c) && c != options_.indexColumn)
            grid_->setCurrentCell(r, c);
        ignoreClick_ = grid_->col() == options_.indexColumn;
    }

    emit pressed(button);

    if (button != Qt::LeftButton) {
        if (!ignoreClick_) {
            emit popupRequested(e->globalPosition().toPoint());
            mouseDownY_ = 0;
            if (mouseDown_)
                grid_->setCurrentCell(grid_->row(), options_.indexColumn);
        }
        return;
    }
    if (rows_ <= 0)
        return;

    const int y = gridY(e);
    mouseDownY_ = std::max(1, y);
    const int row = grid_->rowAtGridY(y);
    bool on = false;
    if (y < rowHeight()) {
        anchorRow_ = grid_->topRow();
    } else if (row > rows_) {
        switch (options_.belowLastRow) {
        case BelowLastRow::Nothing:
            anchorRow_ = rows_ + 1;
            break;
        case BelowLastRow::NothingOnClick:
            anchorRow_ = rows_;
            belowClick_ = true;
            break;
        case BelowLastRow::LastRow:
            anchorRow_ = rows_;
            on = true;
            break;
        }
    } else {
        anchorRow_ = row;
        on = true;
    }
    emit selectionChanged(on, anchorRow_, anchorRow_);
    if (onRows)
        grid_->setFocus(Qt::MouseFocusReason);
}

void GridSelection::onMove(QMouseEvent* e)
{
    if (e->buttons() == Qt::NoButton)
        return;
    if (options_.keepsFirstColumnInView)
        grid_->scrollToFirstColumn();
    drag(gridY(e));
    if (ignoreClick_)
        grid_->viewport()->update();
}

void GridSelection::onRelease(QMouseEvent* e)
{
    const int top = grid_->topRow();
    if (e->button() == Qt::LeftButton) {
        mouseDown_ = false;
        ignoreClick_ = false;
    }
    if (ignoreClick_)
        return;
    if (options_.keepsFirstColumnInView)
        grid_->scrollToFirstColumn();

    // The user may have dragged a column border.
    const bool changed = fitAfterBorderDrag();

    drag(gridY(e));
    if (options_.secondClickClears && grid_->highlight() && grid_->selStartRow() == grid_->selEndRow()) {
        const int row = grid_->selStartRow();
        if (row == lastClickRow_ || belowClick_) {
            emit selectionChanged(false, row, row);
            lastClickRow_ = -1;
        } else {
            lastClickRow_ = row;
        }
    }
    if (changed)
        emit columnBytesChanged();
    if (!mouseDown_)
        mouseDownY_ = 0;
    grid_->setTopRow(top);
}

void GridSelection::onDoubleClick()
{
    if (ignoreClick_)
        return;
    const int row = grid_->row();
    if (rows_ > 0 && row >= 1 && row <= rows_ && !belowClick_) {
        lastClickRow_ = -1;
        emit activated(row);
    }
    mouseDownY_ = 0;
}

bool GridSelection::onKey(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = e->key();
    if ((key == Qt::Key_Menu && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
        || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        keyPopup();
        return true;
    }
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
        case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter:
            beep();
            return true;
        default:
            return false;
        }
    }

    // A page moves by the rows shown less one, so that a row of the last page stays in view.
    const int page = std::max(1, visibleRows_ - 2);
    if (mods == Qt::ShiftModifier) {
        int step = 0;
        switch (key) {
        case Qt::Key_Up: step = -1; break;
        case Qt::Key_Down: step = 1; break;
        case Qt::Key_PageUp: step = -page; break;
        case Qt::Key_PageDown: step = page; break;
        case Qt::Key_Home: step = -rows_; break;
        case Qt::Key_End: step = rows_; break;
        default: return false;
        }
        if (rows_ <= 0)
            return true;
        // Without a selection the keys start at the current row; a single step selects it.
        if (!syncKeyRows()) {
            keyAnchor_ = keyCursor_ = currentKeyRow();
            if (step == 1 || step == -1)
                step = 0;
        }
        selectByKey(keyAnchor_, keyCursor_ + step);
        return true;
    }
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
            if (rows_ <= 0)
                return true;
            const int row = syncKeyRows() ? keyCursor_ + (key == Qt::Key_Down ? 1 : -1) : currentKeyRow();
            selectByKey(row, row);
            return true;
        }
        case Qt::Key_Space: {
            if (rows_ <= 0)
                return true;
            const bool any = syncKeyRows();
            const int row = any ? keyCursor_ : currentKeyRow();
            if (any && grid_->selStartRow() == row && grid_->selEndRow() == row) {
                emit pressed(Qt::LeftButton);
                emit selectionChanged(false, row, row);
            } else {
                selectByKey(row, row);
            }
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Opens the row selected alone, as a double click on it does.
            if (syncKeyRows() && grid_->selStartRow() == grid_->selEndRow()) {
                lastClickRow_ = -1;
                emit activated(grid_->selStartRow());
            } else {
                beep();
            }
            return true;
        default:
            return false;
        }
    }
    return false;
}

int GridSelection::currentKeyRow() const
{
    return keyCursor_ >= 1 && keyCursor_ <= rows_ ? keyCursor_ : 1;
}

bool GridSelection::syncKeyRows()
{
    if (!grid_->highlight() || rows_ <= 0)
        return false;
    const int from = std::clamp(grid_->selStartRow(), 1, rows_);
    const int to = std::clamp(grid_->selEndRow(), 1, rows_);
    if (std::min(keyAnchor_, keyCursor_) == from && std::max(keyAnchor_, keyCursor_) == to)
        return true;
    // Selected otherwise (a click, a drag, select all): the press's anchor stays the anchor
    // when it is an end of the range.
    if (anchorRow_ == to) {
        keyAnchor_ = to;
        keyCursor_ = from;
    } else {
        keyAnchor_ = from;
        keyCursor_ = to;
    }
    return true;
}

void GridSelection::selectByKey(int anchor, int cursor)
{
    keyAnchor_ = std::clamp(anchor, 1, rows_);
    keyCursor_ = std::clamp(cursor, 1, rows_);
    lastClickRow_ = -1;
    // The window reacts as to a press on the rows, then shows the range.
    emit pressed(Qt::LeftButton);
    mouseDown_ = false;
    emit selectionChanged(true, std::min(keyAnchor_, keyCursor_), std::max(keyAnchor_, keyCursor_));
    const int shown = std::max(1, visibleRows_ - 1);
    const int top = grid_->topRow();
    if (keyCursor_ < top)
        grid_->setTopRow(keyCursor_);
    else if (keyCursor_ > top + shown - 1)
        grid_->setTopRow(keyCursor_ - shown + 1);
}

void GridSelection::keyPopup()
{
    // At the current row of the selection, or at the top of the rows when none is selected.
    const int row = syncKeyRows() ? keyCursor_ : grid_->topRow();
    const int top = grid_->topRow();
    const int h = grid_->verticalHeader()->defaultSectionSize();
    const int y = std::clamp(row - top, 0, std::max(0, visibleRows_ - 2)) * h + h / 2;
    const QPoint at = grid_->viewport()->mapToGlobal(QPoint(h, y));
    emit pressed(Qt::RightButton);
    mouseDown_ = false;
    emit popupRequested(at);
}

// Extends the selection from the anchor to the row under grid y, scrolling one row when the
// pointer is above the first data row or below the last row shown.
void GridSelection::drag(int y)
{
    if (rows_ <= 0 || mouseDownY_ == 0)
        return;
    const int h = rowHeight();
    if (rows_ > visibleRows_ - 1 && y != mouseDownY_) {
        const int top = grid_->topRow();
        if (y < 2 * h) {
            if (top > 1)
                grid_->setTopRow(top - 1);
        } else if (y > h * visibleRows_ - 1) {
            // Down until the last entry is the bottom row of the grid.
            if (top <= rows_ - visibleRows_ + 1)
                grid_->setTopRow(top + 1);
        }
    }
    const int cur = y / h + grid_->topRow() - 1;
    if ((anchorRow_ > rows_ && cur > rows_) || (mouseDownY_ < h && y < h)) {
        emit selectionChanged(false, anchorRow_, anchorRow_);
        return;
    }
    int from, to;
    if (y < h) {
        from = 1;
        to = std::min(anchorRow_, rows_);
    } else if (cur < anchorRow_) {
        from = cur;
        to = std::min(anchorRow_, rows_);
    } else {
        from = anchorRow_;
        to = std::min(cur, rows_);
    }
    emit selectionChanged(true, from, to);
}

// ---- Column widths ---------------------------------------------------------------------------

void GridSelection::setColumnTwips(int c, int twips)
{
    if (c < 0 || c >= grid_->cols())
        return;
    if (laidOutPx_.size() < grid_->cols()) {
        laidOutPx_.resize(grid_->cols(), -1);
        laidOutTwips_.resize(grid_->cols(), 0);
    }
    laidOutTwips_[c] = twips;
    grid_->setColWidthTwips(c, twips);
    laidOutPx_[c] = grid_->columnWidth(c);
}

int GridSelection::columnTwips(int c) const
{
    if (c < 0 || c >= grid_->cols())
        return 0;
    if (c < laidOutPx_.size() && grid_->columnWidth(c) == laidOutPx_[c])
        return laidOutTwips_[c];
    return grid_->colWidthTwips(c);
}

int GridSelection::columnBytes(int c) const
{
    return columnTwips(c) / kTwipsPerByte;
}

void GridSelection::recordColumnBytes()
{
    bytes_.resize(grid_->cols());
    for (int c = 0; c < bytes_.size(); ++c)
        bytes_[c] = columnBytes(c);
}

void GridSelection::fitFillColumn()
{
    const int c = options_.fillColumn;
    // Only a column as the layout left it is fitted; a border the user dragged stays put.
    if (c < laidOutPx_.size() && grid_->columnWidth(c) == laidOutPx_[c])
        laidOutPx_[c] = grid_->fitColumnToWidth(c);
}

void GridSelection::fitColumnToText(int c)
{
    if (c < 0 || c >= grid_->cols() || c == options_.indexColumn)
        return;
    int longest = 0;
    for (int r = 1; r <= rows_; ++r) {
        QString text = grid_->fullText(r, c);
        // A two-line department shows its lines side by side.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        longest = std::max(longest, int(getByteLen(text)));
    }
    if (longest == 0)
        return;
    // Half a byte more, so that rounding to whole pixels cannot lose the last byte.
    setColumnTwips(c, longest * kTwipsPerByte + kTwipsPerByte / 2);
    if (fitAfterBorderDrag())
        emit columnBytesChanged();
}

// The fill column takes what the columns before it leave of the width; true when a column's
// width in bytes changed.
bool GridSelection::fitAfterBorderDrag()
{
    const int fill = options_.fillColumn;
    const int width = layoutWidthTwips_ > 0 ? layoutWidthTwips_ : pixelsToTwips(grid_->viewport()->width());
    int before = 0;
    for (int c = 0; c < fill; ++c)
        before += columnTwips(c);
    const int rest = width - before;
    const bool fits = options_.fillOnlyWidens ? columnTwips(fill) >= rest : columnTwips(fill) == rest;
    if (rest > 0 && !fits) {
        setColumnTwips(fill, rest);
        fitFillColumn();
    }
    bool changed = false;
    if (bytes_.size() < grid_->cols())
        bytes_.resize(grid_->cols());
    for (int c = 0; c < grid_->cols(); ++c) {
        const int bytes = columnBytes(c);
        if (bytes != bytes_[c]) {
            bytes_[c] = bytes;
            changed = true;
        }
    }
    return changed;
}
