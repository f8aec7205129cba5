/*
 * A table view addressed the way its windows count: row 0 is the header and data rows start at 1,
 * while the model and the view's own indexes start at 0, so calls shift by one on the way through.
 * Sizes and positions are exchanged in twips and converted to pixels here. The current cell and
 * the far end of the selection are plain numbers kept beside the view; applyHighlight turns them
 * into selected rows and has to run again after a model reset, which empties the selection.
 */
#include "ui/flexgrid.h"

#include "ui/twips.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>


namespace {

// Paints cells without the focus frame: the grid shows whole-row highlights only.
class NoFocusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        // The option is const, so the focus flag is cleared in a copy.
        o.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, o, index);
    }
    // A two-line text (a department) shows its lines side by side.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        QString text = QStyledItemDelegate::displayText(value, locale);
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return text;
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A picture cell shows its picture centred.
        if (index.data(Qt::DecorationRole).isValid()) {
            option->decorationAlignment = Qt::AlignCenter;
            option->displayAlignment = Qt::AlignCenter;
            option->features |= QStyleOptionViewItem::HasDecoration;
        }
    }
};

} // namespace

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this))
{
    setModel(model_);
    // This stops the user's clicks and keys from selecting; applyHighlight still can, as it goes
    // straight to the selection model.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid instead of stepping through its cells.
    setTabKeyNavigation(false);
    // Scrolling by whole rows makes the scroll bar's value a row index, which topRow and setTopRow
    // rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    // The windows cut the texts to their columns' widths in bytes; what still passes the
    // cell's edge by a few pixels is clipped, never shown with "…".
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    // The window draws the frame around the grid; the columns fill the grid's whole width.
    setFrameShape(QFrame::NoFrame);
    // The view does not take ownership of a delegate, so the grid is made its parent.
    setItemDelegate(new NoFocusDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    // Without this the header's own minimum would widen columns that are set very narrow.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    QPalette pal = palette();
    // The highlight keeps its active colours when the window loses the focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    setRowHeightPx(fontMetrics().height() + 4);
}

void FlexGrid::setCols(int n)
{
    model_->setColumnCount(n);
}

// `n` counts the header: 5 gives four data rows, and 0 or 1 gives none. The current row is pulled
// back when it lies past the new end.
void FlexGrid::setRows(int n)
{
    model_->setRowCount(std::max(0, n - 1));
    if (curRow_ > rows() - 1)
        curRow_ = rows() - 1;
}

void FlexGrid::addRow()
{
    model_->insertBlankRow(model_->rowCount());
}

void FlexGrid::removeGridRow(int r)
{
    // The header and rows past the end are left alone.
    if (r >= 1 && r <= rowCount())
        model_->removeDataRow(r - 1);
}

void FlexGrid::clearContents()
{
    model_->clearCells();
}

// `atLeastRows` counts the header as well, so 10 asks the model for at least 9 data rows. The
// parameter `rows` hides the method of that name, hence `this->rows()` below.
void FlexGrid::setRowTexts(QVector<GridModel::Row> rows, int atLeastRows)
{
    // The reset forgets the highlight; it is shown again for the same range.
    model_->setRows(std::move(rows), std::max(0, atLeastRows - 1));
    if (curRow_ > this->rows() - 1)
        curRow_ = this->rows() - 1;
    applyHighlight();
}

void FlexGrid::setSourcedRows(int n, GridModel::RowSource source, int atLeastRows)
{
    // The reset forgets the highlight; it is shown again for the same range.
    model_->setSourcedRows(n, std::move(source), std::max(0, atLeastRows - 1));
    if (curRow_ > this->rows() - 1)
        curRow_ = this->rows() - 1;
    applyHighlight();
}

quint8 FlexGrid::pictureNumber(const QPixmap& picture)
{
    return model_->addPicture(picture);
}

QString FlexGrid::textMatrix(int r, int c) const
{
    if (r == 0)
        return model_->headerText(c);
    return model_->text(r - 1, c);
}

void FlexGrid::setTextMatrix(int r, int c, const QString& text)
{
    if (r == 0)
        model_->setHeaderText(c, text);
    else
        model_->setText(r - 1, c, text);
}

// The picture is registered with the model, and the cell holds only its number. A call for the
// header row does nothing.
void FlexGrid::setCellPicture(int r, int c, const QPixmap& picture)
{
    if (r >= 1)
        model_->setPicture(r - 1, c, model_->addPicture(picture));
}

bool FlexGrid::hasCellPicture(int r, int c) const
{
    return r >= 1 && model_->hasPicture(r - 1, c);
}

void FlexGrid::centerHeader()
{
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

int FlexGrid::colWidthTwips(int c) const
{
    if (c < 0 || c >= columnCount())
        return 0;
    return pixelsToTwips(columnWidth(c));
}

void FlexGrid::setColWidthTwips(int c, int twips)
{
    if (c >= 0 && c < columnCount())
        setColumnWidth(c, twipsToPixels(twips));
}

int FlexGrid::rowHeightTwips() const
{
    // The vertical header is hidden but still holds the height shared by the rows.
    return pixelsToTwips(verticalHeader()->defaultSectionSize());
}

// The header gets the same height as a data row; rowAtGridY depends on this when it divides by a
// single height.
void FlexGrid::setRowHeightPx(int px)
{
    verticalHeader()->setDefaultSectionSize(px);
    verticalHeader()->setMinimumSectionSize(px);
    horizontalHeader()->setFixedHeight(px);
}

int FlexGrid::topRow() const
{
    return verticalScrollBar()->value() + 1;
}

void FlexGrid::setTopRow(int r)
{
    verticalScrollBar()->setValue(std::max(0, r - 1));
}

// Collapses the selection to this one cell. The numbers are stored as given; applyHighlight limits
// them to the existing rows.
void FlexGrid::setCurrentCell(int r, int c)
{
    curRow_ = r;
    curCol_ = c;
    rowSel_ = r;
    colSel_ = c;
    applyHighlight();
}

void FlexGrid::setSelection(int fromRow, int fromCol, int toRow, int toCol)
{
    curRow_ = fromRow;
    curCol_ = fromCol;
    rowSel_ = toRow;
    colSel_ = toCol;
    applyHighlight();
}

void FlexGrid::setHighlight(bool on)
{
    highlight_ = on;
    applyHighlight();
}

void FlexGrid::applyHighlight()
{
    QItemSelectionModel* sel = selectionModel();
    if (!highlight_ || rowCount() == 0) {
        sel->clearSelection();
        return;
    }
    // Only data rows can be highlighted. With three of them, a range from 0 to 2 becomes 1 to 2,
    // while a range from 5 to 7 becomes 5 to 3, which is empty and clears the highlight.
    const int r1 = std::max(1, selStartRow());
    const int r2 = std::min(rowCount(), selEndRow());
    if (r2 < r1) {
        sel->clearSelection();
        return;
    }
    // Whole rows, as the windows always select every column.
    const QItemSelection range(model()->index(r1 - 1, 0), model()->index(r2 - 1, columnCount() - 1));
    sel->select(range, QItemSelectionModel::ClearAndSelect);
}

// Viewport positions start below the header, so its height is added to get a position measured
// from the top of the grid, as gridYFromHeader gives and rowAtGridY expects.
int FlexGrid::gridYFromViewport(const QPoint& p) const
{
    return pixelsToTwips(horizontalHeader()->height() + p.y());
}

int FlexGrid::gridYFromHeader(const QPoint& p) const
{
    return pixelsToTwips(p.y());
}

// The header is visible index 0 and the top data row is index 1. With rows of 300 twips and row 5
// at the top, y = 650 gives index 2 and so row 6. Below the last row the result can exceed the
// number of rows.
int FlexGrid::rowAtGridY(int y) const
{
    const int h = rowHeightTwips();
    if (h <= 0)
        return 0;
    const int visibleIndex = y / h;
    if (visibleIndex == 0)
        return 0;
    return visibleIndex + topRow() - 1;
}

// Finds data cells only; `r` and `c` stay untouched when there is none at the position.
bool FlexGrid::cellAt(const QPoint& viewportPos, int& r, int& c) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return false;
    r = index.row() + 1;
    c = index.column();
    return true;
}

QString FlexGrid::fullText(int r, int c) const
{
    // An unset callback or an empty answer from it falls back to the text in the cell.
    const QString whole = fullText_ ? fullText_(r, c) : QString();
    return whole.isEmpty() ? textMatrix(r, c) : whole;
}

QString FlexGrid::toolTipAt(const QPoint& viewportPos) const
{
    int r = 0, c = 0;
    if (!cellAt(viewportPos, r, c))
        return QString();
    const QString whole = fullText(r, c);
    // A tip is given only when it tells more than the cell already shows.
    return whole != textMatrix(r, c) ? whole : QString();
}

bool FlexGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            int r = 0, c = 0;
            cellAt(help->pos(), r, c);
            // The cell's rectangle makes the tip disappear once the mouse leaves that cell.
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(model_->index(r - 1, c)));
        }
        return true;
    }
    return QTableView::viewportEvent(event);
}

int FlexGrid::widthTwips() const
{
    return pixelsToTwips(width());
}

int FlexGrid::fitColumnToWidth(int c)
{
    if (c < 0 || c >= columnCount())
        return 0;
    // The width the columns can use: the grid less the vertical scroll bar when the rows do
    // not all fit.
    int avail = width() - 2 * frameWidth();
    const int rowPx = verticalHeader()->defaultSectionSize();
    // The space is worked out from the grid's outer size, not from the viewport, whose size
    // depends on whether the scroll bar is showing at the moment.
    const int dataHeight = height() - 2 * frameWidth() - horizontalHeader()->height();
    const Qt::ScrollBarPolicy bar = verticalScrollBarPolicy();
    // The division drops a partly visible row: 210 pixels hold ten rows of 20, so an eleventh
    // needs the bar. scrollBarRoomKept_ reserves the room whatever the policy and row count.
    if (bar == Qt::ScrollBarAlwaysOn || scrollBarRoomKept_
        || (bar == Qt::ScrollBarAsNeeded && rowPx > 0 && rowCount() > dataHeight / rowPx))
        avail -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int others = 0;
    for (int i = 0; i < columnCount(); ++i)
        if (i != c)
            others += columnWidth(i);
    // With 400 pixels available and 250 taken by the other columns, this one gets 150. When they
    // leave nothing, it keeps its present width. The result is in pixels, not twips.
    if (avail - others > 0)
        setColumnWidth(c, avail - others);
    return columnWidth(c);
}

void FlexGrid::scrollToFirstColumn()
{
    horizontalScrollBar()->setValue(0);
}
