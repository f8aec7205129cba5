#include "settings/frmReadItem.h"

#include "app/textrules.h"
#include "settings/codelist.h"
#include "settings/readformats.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/placement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("項目設定");

bool isRelayItem(int code)
{
    return code == kItemRelayId || code == kItemRelayOutput || code == kItemDohoList;
}

} // namespace

frmReadItem::frmReadItem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmReadItem"));
    setWindowTitle(kCaption);
    setFont(gothicFont(9));
    setModal(true);
    createControls();
    setFixedSize(sizeHint().expandedTo(QSize(twipsToPixels(7335), twipsToPixels(3945))));
    centreOnAvailableScreen(this);

    if (readInfoEditNo < 0 || readInfoEditNo >= kReadFormatSlots) {
        ReadReset_Click();
        readName->clear();
    } else {
        const ReadInfo& info = readInfoList[readInfoEditNo];
        readName->setText(readInfoName(info));
        bool used[kReadItemCount + 1] = {};
        const int count = std::clamp<int>(info.itemCount, 0, kReadItemCount);
        for (int j = 0; j < count; ++j) {
            const int code = info.items[j];
            // A code outside the table, or one already placed, is left out.
            if (code < 1 || code > kReadItemCount || used[code])
                continue;
            insertCodeItem(ReadList, ReadList->count(), readItemName(code), code);
            used[code] = true;
        }
        for (int code = 1; code <= kReadItemCount; ++code) {
            if (!used[code])
                insertCodeItem(ItemList, ItemList->count(), readItemName(code), code);
        }
        if (ItemList->count() > 0)
            selectRow(ItemList, 0);
        else
            setItemListEnabled(false);
        selectRow(ReadList, 0);
    }
    readName->setFocus();
}

void frmReadItem::createControls()
{
    auto* lblName = new QLabel(QStringLiteral("読み込み形式名"), this);
    lblName->setObjectName(QStringLiteral("lblReadName"));
    readName = new QLineEdit(this);
    readName->setObjectName(QStringLiteral("readName"));
    FieldRules::install(readName, kReadFormatNameBytes, FieldRules::Limit::AfterTyping, true);
    lblName->setBuddy(readName);

    auto* lblItem = new QLabel(QStringLiteral("読み込み可能項目"), this);
    lblItem->setObjectName(QStringLiteral("lblItemList"));
    auto* lblRead = new QLabel(QStringLiteral("読み込み項目"), this);
    lblRead->setObjectName(QStringLiteral("lblReadList"));
    ItemList = new QListWidget(this);
    ItemList->setObjectName(QStringLiteral("ItemList"));
    ReadList = new QListWidget(this);
    ReadList->setObjectName(QStringLiteral("ReadList"));
    for (QListWidget* list : {ItemList, ReadList}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        sizeCodeList(list, 9, 22);
        FieldRules::installEnterMovesOn(list);
    }
    lblItem->setBuddy(ItemList);
    lblRead->setBuddy(ReadList);
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    readName->setFixedWidth(charWidth * kReadFormatNameBytes + 12);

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
    makeButton(ReadOK, "ReadOK", QStringLiteral("OK"));
    makeButton(ReadCancel, "ReadCancel", QStringLiteral("ｷｬﾝｾﾙ"));
    makeButton(ReadReset, "ReadReset", QStringLiteral("ﾘｾｯﾄ"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblName);
    nameRow->addWidget(readName);
    nameRow->addStretch();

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
    grid->addWidget(lblRead, 0, 2);
    grid->addWidget(ItemList, 1, 0, Qt::AlignTop);
    grid->addLayout(moveButtons, 1, 1);
    grid->addWidget(ReadList, 1, 2, Qt::AlignTop);
    grid->addLayout(orderButtons, 1, 3);

    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(ReadOK);
    foot->addWidget(ReadCancel);
    foot->addWidget(ReadReset);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(nameRow);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addLayout(foot);

    const QList<QWidget*> order = {readName, ItemList, ItemAdd, ItemDel, ReadList, ItemUp,
                                   ItemDown, ReadOK, ReadCancel, ReadReset};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(ItemAdd, &QPushButton::clicked, this, &frmReadItem::ItemAdd_Click);
    connect(ItemDel, &QPushButton::clicked, this, &frmReadItem::ItemDel_Click);
    connect(ItemUp, &QPushButton::clicked, this, [this] { moveReadItem(-1); });
    connect(ItemDown, &QPushButton::clicked, this, [this] { moveReadItem(0); });
    connect(ReadReset, &QPushButton::clicked, this, &frmReadItem::ReadReset_Click);
    connect(ReadOK, &QPushButton::clicked, this, &frmReadItem::ReadOK_Click);
    connect(ReadCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmReadItem::setReadListButtons(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(ReadList), static_cast<QWidget*>(ItemDel),
                       static_cast<QWidget*>(ItemUp), static_cast<QWidget*>(ItemDown)})
        w->setEnabled(enabled);
}

void frmReadItem::setItemListEnabled(bool enabled)
{
    ItemList->setEnabled(enabled);
    ItemAdd->setEnabled(enabled);
}

void frmReadItem::ReadReset_Click()
{
    ItemList->clear();
    ReadList->clear();
    for (int code = 1; code <= kReadItemCount; ++code) {
        QListWidget* list = isRequiredReadItem(code) ? ReadList : ItemList;
        insertCodeItem(list, list->count(), readItemName(code), code);
    }
    setItemListEnabled(true);
    setReadListButtons(true);
    selectRow(ItemList, 0);
    selectRow(ReadList, 0);
}

void frmReadItem::addReadItem(int code)
{
    const int from = rowOfCode(ItemList, code);
    if (from < 0)
        return;
    QListWidgetItem* item = ItemList->takeItem(from);
    const int at = ReadList->count() == 0 ? 0 : std::max(selectedRow(ReadList), 0);
    ReadList->insertItem(at, item);
    selectRow(ReadList, at);
}

void frmReadItem::delReadItem(int code)
{
    const int from = rowOfCode(ReadList, code);
    if (from < 0)
        return;
    QListWidgetItem* item = ReadList->takeItem(from);
    const int at = ItemList->count() == 0 ? 0 : std::max(selectedRow(ItemList), 0);
    ItemList->insertItem(at, item);
    selectRow(ItemList, at);
}

void frmReadItem::moveReadItem(int dir)
{
    const int a = selectedRow(ReadList);
    if (a < 0)
        return;
    const int to = dir == -1 ? a - 1 : a + 1;
    if (to < 0 || to >= ReadList->count())
        return;
    QListWidgetItem* item = ReadList->takeItem(a);
    ReadList->insertItem(to, item);
    selectRow(ReadList, to);
}

void frmReadItem::ItemAdd_Click()
{
    const int k = selectedRow(ItemList);
    if (k < 0)
        return;
    const int readBefore = std::max(selectedRow(ReadList), 0);
    const int code = itemCode(ItemList, k);
    if (isRelayItem(code)) {
        // The three stand together in the order 12, 13, 14 where the selection was.
        addReadItem(kItemDohoList);
        addReadItem(kItemRelayOutput);
        addReadItem(kItemRelayId);
    } else if (code == kItemBoxPass) {
        addReadItem(kItemBoxPass);
        addReadItem(kItemBoxNo);
    } else {
        addReadItem(code);
    }
    selectRow(ReadList, readBefore);
    setReadListButtons(true);
    if (ItemList->count() > 0)
        selectRow(ItemList, k);
    else
        setItemListEnabled(false);
}

void frmReadItem::ItemDel_Click()
{
    const int k = selectedRow(ReadList);
    if (k < 0)
        return;
    const int code = itemCode(ReadList, k);
    if (isRequiredReadItem(code)) {
        msgBox(QStringLiteral("必須ﾃﾞｰﾀのため削除できません。"), vbCritical, kCaption);
        return;
    }
    const int itemBefore = std::max(selectedRow(ItemList), 0);
    if (isRelayItem(code)) {
        delReadItem(kItemDohoList);
        delReadItem(kItemRelayOutput);
        delReadItem(kItemRelayId);
    } else if (code == kItemBoxNo) {
        delReadItem(kItemBoxPass);
        delReadItem(kItemBoxNo);
    } else {
        delReadItem(code);
    }
    selectRow(ItemList, itemBefore);
    setItemListEnabled(true);
    if (ReadList->count() > 0)
        selectRow(ReadList, k);
    else
        setReadListButtons(false);
}

void frmReadItem::ReadOK_Click()
{
    const QString name = readName->text();
    if (name.isEmpty()) {
        msgBox(QStringLiteral("読み込み形式名を入力して下さい。"), vbCritical, kCaption);
        readName->setFocus();
        return;
    }
    for (int i = 0; i < readInfoCount; ++i) {
        if (i != readInfoEditNo && readInfoName(readInfoList[i]) == name) {
            msgBox(QStringLiteral("この読み込み形式名は既に存在します。"), vbCritical, kCaption);
            readName->setFocus();
            return;
        }
    }

    ReadInfo info = emptyReadInfo();
    strToField(name.left(getFitLength(name, kReadFormatNameBytes)), info.name,
               kReadFormatNameBytes);
    const QList<int> codes = listCodes(ReadList);
    info.itemCount = int16_t(codes.size());
    int n = 0;
    bool relay[3] = {};
    bool boxNo = false;
    bool boxPass = false;
    for (int code : codes) {
        if (isRelayItem(code))
            relay[code - kItemRelayId] = true;
        boxNo = boxNo || code == kItemBoxNo;
        boxPass = boxPass || code == kItemBoxPass;
        if (code != kItemDohoList)
            info.items[n++] = int16_t(code);
    }

    const int relayCount = int(relay[0]) + int(relay[1]) + int(relay[2]);
    if (relayCount > 0 && relayCount < 3) {
        msgBox(QStringLiteral("中継同報指定の設定が不正です。\r\n中継同報を設定するときは、"
                              "中継局ID、中継局に出力、同報宛先短縮番号をすべて設定して下さい。"),
               vbCritical, kCaption);
        return;
    }
    if (boxPass && !boxNo) {
        msgBox(QStringLiteral("親展ﾎﾞｯｸｽ指定の設定が不正です。\r\n親展暗証番号を設定するときは、"
                              "親展ﾎﾞｯｸｽ番号も同時に設定して下さい。"),
               vbCritical, kCaption);
        return;
    }
    if (relay[2]) {
        if (codes.last() != kItemDohoList
            && msgBox(QStringLiteral("同報宛先短縮番号は、ﾚｺｰﾄﾞの末尾へ設定しなければなりません。"
                                     "\r\nﾚｺｰﾄﾞの末尾へ設定してもよろしいですか？"),
                      vbExclamation | vbYesNo, kCaption) != vbYes)
            return;
        info.items[info.itemCount - 1] = kItemDohoList;
    }

    if (readInfoEditNo >= 0 && readInfoEditNo < kReadFormatSlots) {
        readInfoList[readInfoEditNo] = info;
    } else if (readInfoCount < kReadFormatSlots) {
        readInfoList[readInfoCount] = info;
        ++readInfoCount;
    }
    accept();
}

void frmReadItem::keyPressEvent(QKeyEvent* event)
{
    if (!handleFixedDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
