// Writing the open table as a CSV destination file, in registration order or in the reading
// order of the index tabs as the settings say: the export that the menu "データ書き出し" and the
// batch conversion share. Qt Core only.
#pragma once

#include <QString>
#include <QVector>

#include <cstdint>

// Index numbers in reading order for an export: elements 1..1024, 0 after the last entry.
extern QVector<int16_t> kojinSortIdx;
extern QVector<int16_t> groupSortIdx;

// Fills kojinSortIdx and groupSortIdx with the entries of the index tabs あ … A-Z／数字 in the
// order the list shows them, as the registered main window (or the batch's table) lists them.
void makeKanaOrder();
// Writes the table to `path` in the order the settings choose; the store's result (0 written).
int16_t writeTableAsCsv(const QString& path);
