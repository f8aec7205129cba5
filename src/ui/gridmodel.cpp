/*
 * Holds the grid's data rows for the view, either complete or made on demand from a source
 * function. Reads through data, text and hasPicture go to rowAt, which makes a sourced row on
 * first use and remembers it in made_ and madeOrder_. Sourced rows form a block at the front of
 * rows_; a change that touches the block first turns it into plain rows through makeAllRows, while
 * rows after it can change with the source still in place. Structural changes are bracketed by the
 * begin and end calls that Qt's views rely on.
 */
#include "ui/gridmodel.h"

#include <algorithm>

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

bool GridModel::valid(int row, int column) const
{
    return row >= 0 && row < rows_.size() && column >= 0 && column < columns_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !valid(index.row(), index.column()))
        return {};
    // Reading a cell makes its row if needed, whatever the role. The reference stays good only
    // until a later rowAt lets the made rows go.
    const Row& row = rowAt(index.row());
    const int c = index.column();
    const quint8 picture = c < row.pictures.size() ? row.pictures[c] : 0;
    switch (role) {
    case Qt::DisplayRole:
        return c < row.texts.size() ? row.texts[c] : QString();
    case Qt::DecorationRole:
        if (picture > 0 && picture <= pictures_.size())
            return pictures_[picture - 1];
        return {};
    case Qt::TextAlignmentRole:
        if (picture > 0)
            return int(Qt::AlignCenter);
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_)
        return {};
    if (role == Qt::DisplayRole)
        return heads_.value(section);
    return {};
}

void GridModel::setColumnCount(int n)
{
    n = std::max(0, n);
    if (n == columns_)
        return;
    beginResetModel();
    // Made while columns_ still has the old value; the loop below then brings sourced and plain
    // rows alike to the new width.
    makeAllRows();
    columns_ = n;
    heads_.resize(n);
    for (Row& row : rows_) {
        row.texts.resize(n);
        row.pictures.resize(n);
    }
    endResetModel();
}

void GridModel::setHeaderText(int column, const QString& text)
{
    if (column < 0 || column >= columns_)
        return;
    heads_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString GridModel::headerText(int column) const
{
    return heads_.value(column);
}

GridModel::Row GridModel::blankRow() const
{
    return Row{QVector<QString>(columns_), QVector<quint8>(columns_, 0)};
}

void GridModel::setRowCount(int n)
{
    n = std::max(0, n);
    const int now = int(rows_.size());
    if (n > now) {
        beginInsertRows({}, now, n - 1);
        rows_.reserve(n);
        while (rows_.size() < n)
            rows_.append(blankRow());
        endInsertRows();
    } else if (n < now) {
        beginRemoveRows({}, n, now - 1);
        rows_.resize(n);
        // The shortened block keeps its source. Dropped rows must also leave madeOrder_, or rowAt
        // would later index past the end of rows_ when it empties the rows listed there.
        if (n < sourced_) {
            sourced_ = n;
            made_.resize(std::size_t(n));
            std::erase_if(madeOrder_, [n](int r) { return r >= n; });
        }
        endRemoveRows();
    }
}

void GridModel::insertBlankRow(int at)
{
    at = std::clamp(at, 0, int(rows_.size()));
    // The source knows rows by position, so shifting any of them would mismatch the numbers.
    // Inserting at sourced_ itself moves only the plain rows, and the source stays.
    if (at < sourced_)
        makeAllRows();
    beginInsertRows({}, at, at);
    rows_.insert(at, blankRow());
    endInsertRows();
}

void GridModel::removeDataRow(int at)
{
    if (at < 0 || at >= rows_.size())
        return;
    if (at < sourced_)
        makeAllRows();
    beginRemoveRows({}, at, at);
    rows_.remove(at);
    endRemoveRows();
}

void GridModel::clearCells()
{
    if (rows_.isEmpty())
        return;
    // The source goes first, otherwise rowAt would fill the blanked rows with their texts again.
    source_ = nullptr;
    sourced_ = 0;
    made_.clear();
    madeOrder_.clear();
    const Row blank = blankRow();
    for (Row& row : rows_)
        row = blank;
    emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, std::max(0, columns_ - 1)));
}

void GridModel::setRows(QVector<Row> rows, int atLeast)
{
    beginResetModel();
    source_ = nullptr;
    sourced_ = 0;
    made_.clear();
    madeOrder_.clear();
    rows_ = std::move(rows);
    // Rows handed over by a caller that keeps them too are shared, not copied, as long as
    // they fit the columns and no blank rows are added.
    const bool fit = std::all_of(rows_.cbegin(), rows_.cend(), [this](const Row& row) {
        return row.texts.size() == columns_ && row.pictures.size() == columns_;
    });
    // Every row must have columns_ entries in both lists, because text and hasPicture check the
    // column against columns_ alone and then index directly.
    if (!fit) {
        for (Row& row : rows_) {
            row.texts.resize(columns_);
            row.pictures.resize(columns_);
        }
    }
    if (rows_.size() < atLeast) {
        const Row blank = blankRow();
        rows_.reserve(atLeast);
        while (rows_.size() < atLeast)
            rows_.append(blank);
    }
    endResetModel();
}

void GridModel::setSourcedRows(int n, RowSource source, int atLeast)
{
    beginResetModel();
    n = std::max(0, n);
    source_ = std::move(source);
    sourced_ = n;
    made_.assign(std::size_t(n), false);
    madeOrder_.clear();
    // Rows not made yet are empty; blank rows follow.
    rows_ = QVector<Row>(std::max(n, atLeast));
    if (rows_.size() > n) {
        const Row blank = blankRow();
        for (qsizetype r = n; r < rows_.size(); ++r)
            rows_[r] = blank;
    }
    endResetModel();
}

const GridModel::Row& GridModel::rowAt(int row) const
{
    if (row < sourced_ && !made_[std::size_t(row)]) {
        // Too many rows kept made: all are let go, and those shown are made again as the
        // view asks for them.
        if (int(madeOrder_.size()) >= kKeptRows) {
            for (const int r : madeOrder_) {
                rows_[r] = Row{};
                made_[std::size_t(r)] = false;
            }
            madeOrder_.clear();
        }
        makeRow(row);
        made_[std::size_t(row)] = true;
        madeOrder_.push_back(row);
    }
    return rows_[row];
}

void GridModel::makeRow(int row) const
{
    Row made = source_(row);
    // A source may return rows of another length; they are cut or padded to the columns here.
    made.texts.resize(columns_);
    made.pictures.resize(columns_);
    rows_[row] = std::move(made);
}

void GridModel::makeAllRows()
{
    for (int r = 0; r < sourced_; ++r) {
        if (!made_[std::size_t(r)])
            makeRow(r);
    }
    source_ = nullptr;
    sourced_ = 0;
    made_.clear();
    madeOrder_.clear();
}

QString GridModel::text(int row, int column) const
{
    return valid(row, column) ? rowAt(row).texts[column] : QString();
}

void GridModel::setText(int row, int column, const QString& text)
{
    if (!valid(row, column))
        return;
    if (row < sourced_)
        makeAllRows();
    Row& r = rows_[row];
    r.texts[column] = text;
    // A new text takes the cell's picture away, so a cell that shows both needs its picture set
    // after the text.
    r.pictures[column] = 0;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

quint8 GridModel::addPicture(const QPixmap& picture)
{
    for (int i = 0; i < pictures_.size(); ++i) {
        if (pictures_[i].cacheKey() == picture.cacheKey())
            return quint8(i + 1);
    }
    // Numbers run from 1 to 255, the most a quint8 holds. A further new picture gets 0, which
    // cells treat as no picture.
    if (pictures_.size() >= 255)
        return 0;
    pictures_.append(picture);
    return quint8(pictures_.size());
}

void GridModel::setPicture(int row, int column, quint8 picture)
{
    if (!valid(row, column))
        return;
    if (row < sourced_)
        makeAllRows();
    rows_[row].pictures[column] = picture;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

bool GridModel::hasPicture(int row, int column) const
{
    return valid(row, column) && rowAt(row).pictures[column] > 0;
}
