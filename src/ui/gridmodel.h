// The rows of a destination grid (main list, member grid, search results) as a table model:
// texts by row and column, a picture in some cells, and the header texts. A listing hands
// over all of its rows at once (setRows), which the views take as one reset instead of a
// signal per cell.
#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>
#include <QVector>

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

    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // The number of a picture; the same picture (by its cache key) keeps its number.
    quint8 addPicture(const QPixmap& picture);
    void setPicture(int row, int column, quint8 picture);
    bool hasPicture(int row, int column) const;

private:
    Row blankRow() const;
    bool valid(int row, int column) const;

    int columns_ = 0;
    QVector<QString> heads_;
    QVector<Row> rows_;
    QVector<QPixmap> pictures_;   // number n is pictures_[n - 1]
};
