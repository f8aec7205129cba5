/*
 * Builds two lists with four buttons and keeps selection and enabled state in step as entries pass
 * between them. Up and down are wired to moveChosen in the constructor, while add and del are left
 * unconnected. A transfer takes two steps: moveAcross carries one entry over, then afterMove
 * settles both sides. Filling the lists is likewise followed by afterLoad or afterReset. The
 * widgets belong to the owner as their Qt parent, so the pair holds plain pointers and deletes
 * none of them.
 */
#include "settings/listpair.h"

#include "settings/codelist.h"
#include "ui/devicepixels.h"
#include "ui/fieldrules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ListPair::ListPair(QWidget* owner, const QString& itemsCaption, const QString& chosenName,
                   const QString& chosenCaption, int rows, int chars)
{
    itemsLabel = new QLabel(itemsCaption, owner);
    itemsLabel->setObjectName(QStringLiteral("lblItemList"));
    chosenLabel = new QLabel(chosenCaption, owner);
    chosenLabel->setObjectName(QStringLiteral("lbl") + chosenName);
    items = new FramedListWidget(owner);
    items->setObjectName(QStringLiteral("ItemList"));
    chosen = new FramedListWidget(owner);
    chosen->setObjectName(chosenName);
    for (QListWidget* list : {items, chosen}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        sizeCodeList(list, rows, chars);
        FieldRules::installEnterMovesOn(list);
    }

    add = makeButton(owner, "ItemAdd", QStringLiteral("追加 >>"));
    del = makeButton(owner, "ItemDel", QStringLiteral("<< 削除"));
    up = makeButton(owner, "ItemUp", QStringLiteral("上へ"));
    down = makeButton(owner, "ItemDown", QStringLiteral("下へ"));
    // Both lambdas hold this pair's address, so the pair must outlive any click. With owner as the
    // context object, the connections end when it is destroyed.
    QObject::connect(up, &QPushButton::clicked, owner, [this] { moveChosen(-1); });
    QObject::connect(down, &QPushButton::clicked, owner, [this] { moveChosen(1); });
}

QPushButton* ListPair::makeButton(QWidget* owner, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QLatin1String(name));
    // Qt makes push buttons in a QDialog auto-default, and Enter would then press one of them.
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

QHBoxLayout* ListPair::buttonRow(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void ListPair::chainTabOrder(const QList<QWidget*>& widgets)
{
    // Links neighbours, so n widgets need n - 1 calls, and an empty or single-entry list needs
    // none.
    for (qsizetype i = 0; i + 1 < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i], widgets[i + 1]);
}

QGridLayout* ListPair::makeGrid() const
{
    auto* moveButtons = new QVBoxLayout;
    // Equal stretches above and below keep the two buttons at mid-height beside the lists.
    moveButtons->addStretch();
    moveButtons->addWidget(add);
    moveButtons->addWidget(del);
    moveButtons->addStretch();
    auto* orderButtons = new QVBoxLayout;
    orderButtons->addStretch();
    orderButtons->addWidget(up);
    orderButtons->addWidget(down);
    orderButtons->addStretch();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->addWidget(itemsLabel, 0, 0);
    grid->addWidget(chosenLabel, 0, 2);
    grid->addWidget(items, 1, 0, Qt::AlignTop);
    grid->addLayout(moveButtons, 1, 1);
    grid->addWidget(chosen, 1, 2, Qt::AlignTop);
    grid->addLayout(orderButtons, 1, 3);
    return grid;
}

QList<QWidget*> ListPair::tabOrder() const
{
    return {items, add, del, chosen, up, down};
}

void ListPair::moveAcross(QListWidget* from, int row, QListWidget* to)
{
    if (row < 0 || row >= from->count())
        return;
    // takeItem gives up ownership and insertItem hands it to the other list, so the same item
    // object travels with all its data.
    QListWidgetItem* item = from->takeItem(row);
    // With A, B, C in the target and B selected, X goes in at row 1, giving A, X, B, C. X is then
    // selected, so a second entry lands in front of it: entries moved one after another end up in
    // reverse order of the calls.
    const int at = to->count() == 0 ? 0 : std::max(selectedRow(to), 0);
    to->insertItem(at, item);
    selectRow(to, at);
}

void ListPair::moveChosen(int step)
{
    const int a = selectedRow(chosen);
    if (a < 0)
        return;
    const int to = a + step;
    if (to < 0 || to >= chosen->count())
        return;
    QListWidgetItem* item = chosen->takeItem(a);
    // The target row needs no correction for the removal. In A, B, C, moving A down takes it out
    // and inserts it at row 1 of B, C, giving B, A, C.
    chosen->insertItem(to, item);
    selectRow(chosen, to);
}

void ListPair::afterMove(QListWidget* to, int fromRow)
{
    QListWidget* from = to == chosen ? items : chosen;
    // The receiving list may have been disabled while it was empty, and now it holds an entry.
    setListEnabled(to, true);
    // After the removal, fromRow holds the entry that followed the one taken, so the selection
    // stays at the same place.
    if (from->count() > 0)
        selectRow(from, fromRow);
    else
        setListEnabled(from, false);
}

// This can disable the available side but enables nothing, so it relies on the lists still being
// enabled as built.
void ListPair::afterLoad()
{
    if (items->count() > 0)
        selectRow(items, 0);
    else
        setItemsEnabled(false);
    selectRow(chosen, 0);
}

void ListPair::clear()
{
    items->clear();
    chosen->clear();
}

void ListPair::afterReset()
{
    // An earlier afterMove may have disabled either side, so both are enabled before a row is
    // selected.
    setItemsEnabled(true);
    setChosenEnabled(true);
    selectRow(items, 0);
    selectRow(chosen, 0);
}

void ListPair::setItemsEnabled(bool enabled)
{
    items->setEnabled(enabled);
    add->setEnabled(enabled);
}

void ListPair::setChosenEnabled(bool enabled)
{
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(chosen), static_cast<QWidget*>(del),
                       static_cast<QWidget*>(up), static_cast<QWidget*>(down)})
        w->setEnabled(enabled);
}

void ListPair::setListEnabled(QListWidget* list, bool enabled)
{
    // Any list other than items is treated as the chosen one.
    if (list == items)
        setItemsEnabled(enabled);
    else
        setChosenEnabled(enabled);
}

void ListPair::exposeTo(QListWidget*& itemList, QListWidget*& chosenList, QPushButton*& itemAdd,
                        QPushButton*& itemDel, QPushButton*& itemUp, QPushButton*& itemDown) const
{
    itemList = items;
    chosenList = chosen;
    itemAdd = add;
    itemDel = del;
    itemUp = up;
    itemDown = down;
}
