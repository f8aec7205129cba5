// List boxes of the settings dialogs whose entries carry an item code as their data, and the
// selection rules the dialogs share when they move entries between two such lists.
#pragma once

#include <QList>
#include <QString>

class QListWidget;

// Inserts an entry with its code at `row` (appended when row is past the end).
void insertCodeItem(QListWidget* list, int row, const QString& name, int code);
// The code of the entry at `row`, -1 when there is no such entry.
int itemCode(const QListWidget* list, int row);
// The row of the entry with `code`, -1 when the list does not hold it.
int rowOfCode(const QListWidget* list, int code);
// The selected row, -1 when none is selected.
int selectedRow(const QListWidget* list);
// Selects `row`, or the last entry when row is past the end; an empty list selects nothing.
void selectRow(QListWidget* list, int row);
// The codes of all entries from top to bottom.
QList<int> listCodes(const QListWidget* list);
// A list box sized to show `rows` entries of text `chars` half-width characters wide.
void sizeCodeList(QListWidget* list, int rows, int chars);
