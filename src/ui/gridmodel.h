// The rows of a destination grid (main list, member grid, search results) as a table model:
// texts by row and column, a picture in some cells, and the header texts. A listing hands
// over all of its rows at once (setRows), which the views take as one reset instead of a
// signal per cell, or hands over a source that makes a row when it is first shown or read
// (setSourcedRows), so that a long listing decodes only the rows that are looked at.
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // One data row: a text per column, and for each column the number of its picture
    // (pictures registered with addPicture; 0 none).
    struct Row {
        QVector<QString> texts;
        QVector<quint8> pictures;
    };

    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setColumnCount(int n);
    void setHeaderText(int column, const QString& text);
    QString headerText(int column) const;

    // Rows 0 … n − 1 (the grid's data rows 1 … n). New rows are blank.
    void setRowCount(int n);
    void insertBlankRow(int at);
    void removeDataRow(int at);
    // Blanks every cell, keeping the number of rows.
    void clearCells();
    // Replaces all rows by `rows`, then adds blank rows up to `atLeast`, in one reset.
    void setRows(QVector<Row> rows, int atLeast = 0);
    // Replaces all rows by n rows that `source` makes (row 0 … n − 1) when one is first shown
    // or read, then blank rows up to `atLeast`, in one reset. At most kKeptRows of them are
    // kept made at a time; the others are made again when asked for. A change among them
    // (a text or picture set, a row inserted or removed before their end, new columns) makes
    // them all first, and they stay as they are from then on.
    using RowSource = std::function<Row(int row)>;
    void setSourcedRows(int n, RowSource source, int atLeast = 0);
    static constexpr int kKeptRows = 512;
    // The number of rows a source gave that are made now.
    int madeRowCount() const { return int(madeOrder_.size()); }

    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // The number of a picture; the same picture (by its cache key) keeps its number.
    quint8 addPicture(const QPixmap& picture);
    void setPicture(int row, int column, quint8 picture);
    bool hasPicture(int row, int column) const;

private:
    Row blankRow() const;
    bool valid(int row, int column) const;
    // Row `row`, made first when a source gives it and it is not made.
    const Row& rowAt(int row) const;
    void makeRow(int row) const;
    // Makes every row the source gives and lets the source go.
    void makeAllRows();

    int columns_ = 0;
    QVector<QString> heads_;
    // Rows 0 … sourced_ − 1 come from source_; made_[r] tells whether row r is made now, and
    // madeOrder_ lists the made rows, so that they can be let go when too many are kept.
    mutable QVector<Row> rows_;
    RowSource source_;
    int sourced_ = 0;
    mutable std::vector<bool> made_;
    mutable std::vector<int> madeOrder_;
    QVector<QPixmap> pictures_;   // number n is pictures_[n - 1]
};
