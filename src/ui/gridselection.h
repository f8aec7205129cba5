// Whole-row selection by mouse in a destination grid (the main list, the member grid of the
// group window, the search results), and the byte widths of its columns.
//
// The unit watches the grid where Qt delivers its events: the rows' viewport, the header's
// viewport (so that a column border dragged there is seen) and the grid itself for keys. A
// press anchors a row, a drag extends the range from the anchor with one row of auto-scroll
// per pointer move beyond the rows shown. The plain navigation keys are refused with a beep;
// with a modifier they work as in any list: Shift with the arrows, the page keys, Home and End
// extends the selection from its anchor, Ctrl with the arrows moves a single selected row,
// Ctrl+Space selects or deselects the current row alone, Ctrl+Enter opens the selected row as a
// double click does, and the menu key or Shift+F10 opens the popup menu of the selection.
// After a border drag the fill column takes what the others leave of the grid's width, and
// when a column's width in bytes (twips ÷ 93) changed the window is told to list again. A
// double click on a border fits the column at its left to the longest whole text of its rows.
//
// The unit moves no menu and no state code: it tells the window what happened, and the window
// applies the selection to the grid with its own enabling rules.
#pragma once

#include <QObject>
#include <QPoint>
#include <QVector>

class FlexGrid;
class QEvent;
class QKeyEvent;
class QMouseEvent;

class GridSelection : public QObject {
    Q_OBJECT

public:
    // What a left press below the last row does.
    enum class BelowLastRow {
        // The anchor lies below the last row: nothing is selected until the pointer comes back
        // over the rows (member grid).
        Nothing,
        // The anchor is the last row, so that a drag upwards includes it; a click there selects
        // nothing (main list).
        NothingOnClick,
        // The last row is selected and anchors a drag (search results).
        LastRow,
    };

    struct Options {
        int indexColumn = 0;     // the hidden column of index numbers; the current cell rests there
        int fillColumn = 0;      // takes the rest of the grid's width after a border drag
        BelowLastRow belowLastRow = BelowLastRow::Nothing;
        bool secondClickClears = false;       // a click on the row selected alone deselects it
        bool keepsFirstColumnInView = false;  // drags and releases scroll back to the first column
        // After a border drag the fill column only widens to the rest of the grid's width; a
        // fill column dragged wider than that keeps its width (search results).
        bool fillOnlyWidens = false;
    };

    GridSelection(FlexGrid* grid, const Options& options);

    FlexGrid* grid() const { return grid_; }
    // The index and fill columns, for a grid whose columns change (the display items).
    void setColumns(int indexColumn, int fillColumn);

    // The number of data rows that hold entries (rows 1 … n) and the grid's row count when all
    // of its rows are shown (the header row included).
    void setRowCount(int n) { rows_ = n; }
    int rowCount() const { return rows_; }
    void setVisibleRows(int n) { visibleRows_ = n; }
    int visibleRows() const { return visibleRows_; }

    // The state of a press: the grid y (twips) where a drag began, 0 when none is under way;
    // whether the left button is down; whether the press came on no data cell (a column
    // border, the hidden index column), which makes the popup and the release do nothing.
    int mouseDownY() const { return mouseDownY_; }
    bool mouseDown() const { return mouseDown_; }
    bool ignoreClick() const { return ignoreClick_; }
    // Forgets the row selected alone by the last click (another control took the click).
    void forgetLastClick() { lastClickRow_ = -1; }

    // ---- Column widths ----
    // The width the columns share, in twips; 0 (the default): the width of the viewport.
    void setLayoutWidthTwips(int twips) { layoutWidthTwips_ = twips; }
    // Lays out column c at `twips`. The twips are kept while the column keeps the pixel width
    // they gave, so that rounding to pixels does not change them.
    void setColumnTwips(int c, int twips);
    // The width of column c in twips: as laid out, unless the user dragged its border since.
    int columnTwips(int c) const;
    // The width of column c in bytes, for cutting its texts: twips ÷ 93.
    int columnBytes(int c) const;
    // The width in bytes that column c had when it was last recorded (recordColumnBytes, or a
    // release that found a changed width).
    int recordedBytes(int c) const { return c >= 0 && c < bytes_.size() ? bytes_[c] : 0; }
    // Records every column's present width in bytes (after a layout).
    void recordColumnBytes();
    // Widens or narrows the fill column by whole pixels so that the columns fill the visible
    // width exactly, unless the user dragged its border.
    void fitFillColumn();
    // Widens or narrows column c so that the longest whole text of its rows (the grid's full
    // texts) fits in its bytes; the fill column then takes the rest, and the window lists
    // again when a width in bytes changed. Nothing for the index column or an empty column.
    void fitColumnToText(int c);

signals:
    // A button went down on the rows or the header; the selection has not moved yet.
    void pressed(Qt::MouseButton button);
    // The window shows rows from … to as selected (on), or no selection (off).
    void selectionChanged(bool on, int from, int to);
    // The window's popup menu opens at a global position.
    void popupRequested(const QPoint& globalPos);
    // A double click on the row of an entry.
    void activated(int row);
    // A column's width in bytes changed: the window lists its rows again.
    void columnBytesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int gridY(const QMouseEvent* e) const;
    int rowHeight() const;
    void onPress(QMouseEvent* e, bool onRows);
    void onMove(QMouseEvent* e);
    void onRelease(QMouseEvent* e);
    void onDoubleClick();
    bool onKey(QKeyEvent* e);
    // The keyboard's anchor and moving end as the selection shown gives them; false when no
    // row is selected.
    bool syncKeyRows();
    // The row the keys start from when none is selected: the row last deselected by
    // Ctrl+Space, else the first.
    int currentKeyRow() const;
    // Selects anchor … cursor as a press would, and scrolls the cursor into view.
    void selectByKey(int anchor, int cursor);
    void keyPopup();
    void drag(int y);
    bool fitAfterBorderDrag();

    FlexGrid* grid_;
    // The widgets watched, kept from the start: while the grid is being destroyed its children
    // still get events, and the grid can no longer be asked for them.
    QObject* rowsViewport_;
    QObject* headerViewport_;
    Options options_;
    int rows_ = 0;
    int visibleRows_ = 0;
    int mouseDownY_ = 0;
    int anchorRow_ = 0;
    int lastClickRow_ = -1;
    bool belowClick_ = false;
    int keyAnchor_ = 0;
    int keyCursor_ = 0;
    bool mouseDown_ = false;
    bool ignoreClick_ = false;

    int layoutWidthTwips_ = 0;
    QVector<int> laidOutPx_;
    QVector<int> laidOutTwips_;
    QVector<int> bytes_;
};
