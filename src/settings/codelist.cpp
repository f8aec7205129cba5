/*
 * Helpers for list boxes whose entries keep an integer code under Qt::UserRole. Rows and codes are
 * looked up from the widget on each call, so there is no separate index to keep in step.
 */
#include "settings/codelist.h"

#include <QFontMetrics>
#include <QListWidget>

#include <algorithm>

void insertCodeItem(QListWidget* list, int row, const QString& name, int code)
{
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, code);
    // A negative row appends as well, so -1 can be passed for "at the end".
    list->insertItem(row < 0 || row > list->count() ? list->count() : row, item);
}

int itemCode(const QListWidget* list, int row)
{
    const QListWidgetItem* item = row >= 0 ? list->item(row) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

int rowOfCode(const QListWidget* list, int code)
{
    for (int i = 0; i < list->count(); ++i) {
        if (itemCode(list, i) == code)
            return i;
    }
    return -1;
}

int selectedRow(const QListWidget* list)
{
    const int row = list->currentRow();
    // The current row can stay set after its entry was deselected, so both are tested.
    const QListWidgetItem* item = row >= 0 ? list->item(row) : nullptr;
    return item && item->isSelected() ? row : -1;
}

void selectRow(QListWidget* list, int row)
{
    if (list->count() == 0)
        return;
    // A negative row selects the first entry.
    list->setCurrentRow(std::clamp(row, 0, list->count() - 1));
}

QList<int> listCodes(const QListWidget* list)
{
    QList<int> codes;
    for (int i = 0; i < list->count(); ++i)
        codes << itemCode(list, i);
    return codes;
}

void sizeCodeList(QListWidget* list, int rows, int chars)
{
    const QFontMetrics fm(list->font());
    const int frame = 2 * list->frameWidth();
    // The extra pixels leave room around the text inside the frame.
    list->setFixedWidth(fm.horizontalAdvance(QLatin1Char('0')) * chars + frame + 8);
    list->setFixedHeight(fm.height() * rows + frame + 6);
}
