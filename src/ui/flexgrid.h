// The grid of the destination lists (main list, member grid, search results): a fixed header
// row 0 and data rows 1..rows-1, column widths in twips, a current cell, a selection range
// that is shown or hidden as a whole ("highlight"), and pictures in cells. The selection by
// mouse is GridSelection's (gridselection.h).
//
// The grid is a view over its rows (GridModel). A cell at a time goes through setTextMatrix;
// a listing hands over all of its rows with setRowTexts, or a source of them with
// setSourcedRows, which the view takes in one piece.
#pragma once

#include "ui/gridmodel.h"
#include "ui/twips.h"

#include <QTableView>

#include <functional>

class QPixmap;

class FlexGrid : public QTableView {
    Q_OBJECT

public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Columns and rows; rows() counts the header row 0.
    void setCols(int n);
    int cols() const { return columnCount(); }
    void setRows(int n);
    int rows() const { return rowCount() + 1; }
    void addRow();
    void removeGridRow(int r);
    // Data rows and columns of the model (rows() less the header row).
    int rowCount() const { return model_->rowCount(); }
    int columnCount() const { return model_->columnCount(); }
    // Blanks every data cell; the rows and the header stay.
    void clearContents();

    // Replaces the data rows 1 … n by `rows` (texts by column, pictures by their numbers from
    // pictureNumber), with blank rows after them up to rows() = `atLeastRows`, at once.
    void setRowTexts(QVector<GridModel::Row> rows, int atLeastRows);
    // The same for n data rows that `source` makes (data row 1 is source row 0) when a row is
    // first shown or read (GridModel::setSourcedRows).
    void setSourcedRows(int n, GridModel::RowSource source, int atLeastRows);
    // The number under which cells show `picture` in rows handed to setRowTexts.
    quint8 pictureNumber(const QPixmap& picture);
    GridModel* gridModel() const { return model_; }

    QString textMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString& text);
    void setCellPicture(int r, int c, const QPixmap& picture);
    bool hasCellPicture(int r, int c) const;
    // Centres the header texts.
    void centerHeader();

    int colWidthTwips(int c) const;
    void setColWidthTwips(int c, int twips);
    // Height of one row (header and data rows alike) in twips.
    int rowHeightTwips() const;
    void setRowHeightPx(int px);

    // First data row shown at the top (1-based).
    int topRow() const;
    void setTopRow(int r);

    // Current cell; -1 when none.
    int row() const { return curRow_; }
    int col() const { return curCol_; }
    void setCurrentCell(int r, int c);

    // Selection range (rows from row() to rowSel(), columns from col() to colSel()).
    int rowSel() const { return rowSel_; }
    int colSel() const { return colSel_; }
    int selStartRow() const { return std::min(curRow_, rowSel_); }
    int selEndRow() const { return std::max(curRow_, rowSel_); }
    void setSelection(int fromRow, int fromCol, int toRow, int toCol);
    void setHighlight(bool on);
    bool highlight() const { return highlight_; }

    // The grid's own y coordinate in twips (0 at the top of the header row) of a point of the
    // viewport or of the header.
    int gridYFromViewport(const QPoint& p) const;
    int gridYFromHeader(const QPoint& p) const;
    // The row under a grid y (0 header); may lie past the last row.
    int rowAtGridY(int y) const;
    // The cell under a viewport point; false when there is none.
    bool cellAt(const QPoint& viewportPos, int& r, int& c) const;
    // The grid's width in twips.
    int widthTwips() const;

    void scrollToFirstColumn();
    // Widens or narrows column c by whole pixels so that the columns fill the visible width
    // exactly (twips rounded to pixels may leave a pixel over or short); returns its width.
    int fitColumnToWidth(int c);
    // The whole text of a cell whose shown text the window cut to its column's width in bytes:
    // the window tells it through `source` (row, column → text). Without a source, or for an
    // empty answer, a cell's text is taken as whole.
    using FullTextSource = std::function<QString(int row, int col)>;
    void setFullTextSource(FullTextSource source) { fullText_ = std::move(source); }
    QString fullText(int r, int c) const;
    // The tooltip of the cell under a viewport point: the cell's whole text when the cell
    // shows it cut, else empty.
    QString toolTipAt(const QPoint& viewportPos) const;

    // The room of the vertical scroll bar stays kept at the right whether the bar shows or not
    // (a grid whose scroll bar shows only when needed, with column widths that do not change).
    void setScrollBarRoomKept(bool kept) { scrollBarRoomKept_ = kept; }

protected:
    // The view's own selection by rectangle stays reachable beside the one by cells above.
    using QTableView::setSelection;
    void keyboardSearch(const QString&) override {}
    bool viewportEvent(QEvent* event) override;

private:
    void applyHighlight();

    GridModel* model_;

    int curRow_ = 0;
    int curCol_ = 0;
    int rowSel_ = 0;
    int colSel_ = 0;
    bool highlight_ = false;
    bool scrollBarRoomKept_ = false;
    FullTextSource fullText_;
};
