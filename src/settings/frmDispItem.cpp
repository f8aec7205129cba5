/*
 * Lets the user pick which of seven fields are shown, and in what order, by moving rows between an
 * available and a chosen list. The constructor fills the item table, builds the controls and then
 * loads the stored codes, in that order, since loading needs both the table and the lists. From
 * then on the lists themselves hold the choice: the buttons move rows, and OK reads the codes back
 * in row order, stores them and notifies the main window. Cancel leaves the stored block as it
 * was.
 */
#include "settings/frmDispItem.h"

#include "settings/codelist.h"
#include "settings/listpair.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/fonts.h"
#include "ui/mainhost.h"
#include "ui/placement.h"
#include "ui/settingsreport.h"

#include <QKeyEvent>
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
    // The codes do not follow the table order (5 stands before 4, 8 before 7), so loading matches
    // by code, not by index. The third value puts the item in DispList on reset; the fourth marks
    // it as placed while loading and is not kept up to date afterwards.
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

// Defined here, where ListPair is a complete type: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
frmDispItem::~frmDispItem() = default;

void frmDispItem::createControls()
{
    pair = std::make_unique<ListPair>(this, QStringLiteral("表示可能項目"), QStringLiteral("DispList"),
                                      QStringLiteral("表示項目"), 7, 18);
    pair->exposeTo(ItemList, DispList, ItemAdd, ItemDel, ItemUp, ItemDown);
    DispOK = ListPair::makeButton(this, "DispOK", QStringLiteral("OK"));
    DispCancel = ListPair::makeButton(this, "DispCancel", QStringLiteral("ｷｬﾝｾﾙ"));
    DispReset = ListPair::makeButton(this, "DispReset", QStringLiteral("ﾘｾｯﾄ"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(pair->makeGrid());
    layout->addSpacing(6);
    layout->addLayout(ListPair::buttonRow({DispOK, DispCancel, DispReset}));

    ListPair::chainTabOrder(pair->tabOrder() + QList<QWidget*>{DispOK, DispCancel, DispReset});

    connect(ItemAdd, &QPushButton::clicked, this, &frmDispItem::ItemAdd_Click);
    connect(ItemDel, &QPushButton::clicked, this, &frmDispItem::ItemDel_Click);
    connect(DispReset, &QPushButton::clicked, this, &frmDispItem::DispReset_Click);
    connect(DispOK, &QPushButton::clicked, this, &frmDispItem::DispOK_Click);
    connect(DispCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The stored choice: its items in their order, the others available in table order.
void frmDispItem::loadLists()
{
    DispInfo info = {};
    (void)VN_IniInfoGetDispInfo(info);   // a failure leaves the block empty
    // The clamp keeps an out-of-range count from running past seven codes. Stored codes 5, 2, 5
    // give DispList 5, 2 and leave 3, 4, 6, 8, 7 available; a code missing from the table matches
    // nothing and drops out.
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
    pair->afterLoad();
}

void frmDispItem::ItemAdd_Click()
{
    const int k = selectedRow(ItemList);
    if (k < 0)
        return;
    pair->moveAcross(ItemList, k, DispList);
    pair->afterMove(DispList, k);
}

void frmDispItem::ItemDel_Click()
{
    const int k = selectedRow(DispList);
    if (k < 0)
        return;
    pair->moveAcross(DispList, k, ItemList);
    pair->afterMove(ItemList, k);
}

void frmDispItem::DispReset_Click()
{
    pair->clear();
    // Whatever was chosen before, this gives DispList 2, 5, 4, 6 and ItemList 3, 8, 7. Nothing is
    // stored until OK.
    for (const DispItem& item : dispItems) {
        QListWidget* list = item.shownAfterReset ? DispList : ItemList;
        insertCodeItem(list, list->count(), item.name, item.code);
    }
    pair->afterReset();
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
    reportSettingsSave(VN_IniInfoSetDispInfo(info));
    // The dialog closes whatever the save returned, and is already hidden when the main window
    // rebuilds.
    accept();
    if (MainHost* host = mainHost())
        host->dispChangeMain();
}

void frmDispItem::keyPressEvent(QKeyEvent* event)
{
    if (!handleFixedDialogKey(this, event, DispCancel))
        QDialog::keyPressEvent(event);
}
