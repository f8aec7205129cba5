#include "settings/frmDispItem.h"

#include "settings/codelist.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/fonts.h"
#include "ui/mainhost.h"
#include "ui/placement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("表示項目設定");

} // namespace

frmDispItem::frmDispItem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmDispItem"));
    setWindowTitle(kCaption);
    setFont(gothicFont(9));
    setModal(true);

    // The order of this table is the order of the available list.
    dispItems[0] = {QStringLiteral("名前"), 2, true, false};
    dispItems[1] = {QStringLiteral("ふりがな"), 3, false, false};
    dispItems[2] = {QStringLiteral("ﾌｧｸｽ番号"), 5, true, false};
    dispItems[3] = {QStringLiteral("所属"), 4, true, false};
    dispItems[4] = {QStringLiteral("電話番号"), 6, true, false};
    dispItems[5] = {QStringLiteral("メモ"), 8, false, false};
    dispItems[6] = {QStringLiteral("E-mail"), 7, false, false};

    createControls();
    loadLists();
    setFixedSize(sizeHint());
    centreOnAvailableScreen(this);
}

void frmDispItem::createControls()
{
    auto* lblItem = new QLabel(QStringLiteral("表示可能項目"), this);
    lblItem->setObjectName(QStringLiteral("lblItemList"));
    auto* lblDisp = new QLabel(QStringLiteral("表示項目"), this);
    lblDisp->setObjectName(QStringLiteral("lblDispList"));
    ItemList = new QListWidget(this);
    ItemList->setObjectName(QStringLiteral("ItemList"));
    DispList = new QListWidget(this);
    DispList->setObjectName(QStringLiteral("DispList"));
    for (QListWidget* list : {ItemList, DispList}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        sizeCodeList(list, 7, 18);
        FieldRules::installEnterMovesOn(list);
    }

    auto makeButton = [this](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    };
    makeButton(ItemAdd, "ItemAdd", QStringLiteral("追加 >>"));
    makeButton(ItemDel, "ItemDel", QStringLiteral("<< 削除"));
    makeButton(ItemUp, "ItemUp", QStringLiteral("上へ"));
    makeButton(ItemDown, "ItemDown", QStringLiteral("下へ"));
    makeButton(DispOK, "DispOK", QStringLiteral("OK"));
    makeButton(DispCancel, "DispCancel", QStringLiteral("ｷｬﾝｾﾙ"));
    makeButton(DispReset, "DispReset", QStringLiteral("ﾘｾｯﾄ"));

    auto* moveButtons = new QVBoxLayout;
    moveButtons->addStretch();
    moveButtons->addWidget(ItemAdd);
    moveButtons->addWidget(ItemDel);
    moveButtons->addStretch();
    auto* orderButtons = new QVBoxLayout;
    orderButtons->addStretch();
    orderButtons->addWidget(ItemUp);
    orderButtons->addWidget(ItemDown);
    orderButtons->addStretch();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->addWidget(lblItem, 0, 0);
    grid->addWidget(lblDisp, 0, 2);
    grid->addWidget(ItemList, 1, 0, Qt::AlignTop);
    grid->addLayout(moveButtons, 1, 1);
    grid->addWidget(DispList, 1, 2, Qt::AlignTop);
    grid->addLayout(orderButtons, 1, 3);

    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(DispOK);
    foot->addWidget(DispCancel);
    foot->addWidget(DispReset);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(foot);

    const QList<QWidget*> order = {ItemList, ItemAdd, ItemDel, DispList, ItemUp,
                                   ItemDown, DispOK, DispCancel, DispReset};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(ItemAdd, &QPushButton::clicked, this, &frmDispItem::ItemAdd_Click);
    connect(ItemDel, &QPushButton::clicked, this, &frmDispItem::ItemDel_Click);
    connect(ItemUp, &QPushButton::clicked, this, &frmDispItem::ItemUp_Click);
    connect(ItemDown, &QPushButton::clicked, this, &frmDispItem::ItemDown_Click);
    connect(DispReset, &QPushButton::clicked, this, &frmDispItem::DispReset_Click);
    connect(DispOK, &QPushButton::clicked, this, &frmDispItem::DispOK_Click);
    connect(DispCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The stored choice: its items in their order, the others available in table order.
void frmDispItem::loadLists()
{
    DispInfo info = {};
    (void)VN_IniInfoGetDispInfo(info);   // a failure leaves the block empty
    const int count = std::clamp<int>(info.count, 0, 7);
    for (int j = 0; j < count; ++j) {
        for (DispItem& item : dispItems) {
            // An item is shown once, even when the stored block names it twice.
            if (item.code == info.codes[j] && !item.displayed) {
                insertCodeItem(DispList, DispList->count(), item.name, item.code);
                item.displayed = true;
            }
        }
    }
    for (const DispItem& item : dispItems) {
        if (!item.displayed)
            insertCodeItem(ItemList, ItemList->count(), item.name, item.code);
    }
    if (ItemList->count() > 0) {
        selectRow(ItemList, 0);
    } else {
        ItemList->setEnabled(false);
        ItemAdd->setEnabled(false);
    }
    selectRow(DispList, 0);
}

void frmDispItem::ItemAdd_Click()
{
    const int k = selectedRow(ItemList);
    if (k < 0)
        return;
    QListWidgetItem* item = ItemList->takeItem(k);
    const int at = DispList->count() == 0 ? 0 : std::max(selectedRow(DispList), 0);
    DispList->insertItem(at, item);
    selectRow(DispList, at);
    for (QWidget* w : {static_cast<QWidget*>(DispList), static_cast<QWidget*>(ItemDel),
                       static_cast<QWidget*>(ItemUp), static_cast<QWidget*>(ItemDown)})
        w->setEnabled(true);
    if (ItemList->count() > 0) {
        selectRow(ItemList, k);
    } else {
        ItemList->setEnabled(false);
        ItemAdd->setEnabled(false);
    }
}

void frmDispItem::ItemDel_Click()
{
    const int k = selectedRow(DispList);
    if (k < 0)
        return;
    QListWidgetItem* item = DispList->takeItem(k);
    const int at = ItemList->count() == 0 ? 0 : std::max(selectedRow(ItemList), 0);
    ItemList->insertItem(at, item);
    selectRow(ItemList, at);
    ItemList->setEnabled(true);
    ItemAdd->setEnabled(true);
    if (DispList->count() > 0) {
        selectRow(DispList, k);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(DispList), static_cast<QWidget*>(ItemDel),
                           static_cast<QWidget*>(ItemUp), static_cast<QWidget*>(ItemDown)})
            w->setEnabled(false);
    }
}

void frmDispItem::moveDispItem(int dir)
{
    const int a = selectedRow(DispList);
    if (a < 0)
        return;
    const int to = a + dir;
    if (to < 0 || to >= DispList->count())
        return;
    QListWidgetItem* item = DispList->takeItem(a);
    DispList->insertItem(to, item);
    selectRow(DispList, to);
}

void frmDispItem::ItemUp_Click()
{
    moveDispItem(-1);
}

void frmDispItem::ItemDown_Click()
{
    moveDispItem(1);
}

void frmDispItem::DispReset_Click()
{
    ItemList->clear();
    DispList->clear();
    for (const DispItem& item : dispItems) {
        QListWidget* list = item.shownAfterReset ? DispList : ItemList;
        insertCodeItem(list, list->count(), item.name, item.code);
    }
    for (QWidget* w : {static_cast<QWidget*>(ItemList), static_cast<QWidget*>(DispList),
                       static_cast<QWidget*>(ItemAdd), static_cast<QWidget*>(ItemDel),
                       static_cast<QWidget*>(ItemUp), static_cast<QWidget*>(ItemDown)})
        w->setEnabled(true);
    selectRow(ItemList, 0);
    selectRow(DispList, 0);
}

void frmDispItem::DispOK_Click()
{
    if (DispList->count() == 0) {
        msgBox(QStringLiteral("表示項目を1つ以上設定して下さい。"), vbCritical, kCaption);
        return;
    }
    // A fresh block: the column widths start again from 0.
    DispInfo info = {};
    const QList<int> codes = listCodes(DispList);
    info.count = int16_t(std::min<qsizetype>(codes.size(), 7));
    for (int i = 0; i < info.count; ++i)
        info.codes[i] = int16_t(codes[i]);
    (void)VN_IniInfoSetDispInfo(info);   // a failed store is not reported
    accept();
    if (MainHost* host = mainHost())
        host->dispChangeMain();
}

void frmDispItem::keyPressEvent(QKeyEvent* event)
{
    if (!handleFixedDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
