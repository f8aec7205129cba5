/*
 * Creates or edits one import format: a name and the ordered list of item codes that its columns
 * stand for. The global readInfoEditNo decides the mode: a valid slot number loads that entry of
 * readInfoList, any other value starts a new one from the required items. Adding and deleting move
 * rows between the two lists and take dependent items along, so that the relay items stay together
 * and a password is not left without its box number. OK checks the name and the items, then
 * replaces the edited entry or appends a new one and raises readInfoCount.
 */
#include "settings/frmReadItem.h"

#include "app/textrules.h"
#include "settings/codelist.h"
#include "settings/listpair.h"
#include "settings/readformats.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/placement.h"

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

// These three items are added and deleted as one group, whichever of them the user selected.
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
    // The described size is a minimum, 489 x 263 at 15 twips a pixel; a larger size hint wins.
    setFixedSize(sizeHint().expandedTo(QSize(twipsToPixels(7335), twipsToPixels(3945))));
    centreOnAvailableScreen(this);

    // A number outside the slots means a new format. The reset handler is called directly to place
    // the required items, so the controls must exist by now.
    if (readInfoEditNo < 0 || readInfoEditNo >= kReadFormatSlots) {
        ReadReset_Click();
        readName->clear();
    } else {
        const ReadInfo& info = readInfoList[readInfoEditNo];
        readName->setText(readInfoName(info));
        // Indexed by item code, which starts at 1, hence the extra element. The isListedReadItem
        // test below has to come before any access, because a stored code may lie outside this
        // array.
        bool used[kReadItemCount + 1] = {};
        const int count = std::clamp<int>(info.itemCount, 0, kReadItemCount);
        for (int j = 0; j < count; ++j) {
            const int code = info.items[j];
            // The columns of a format saved from the import preview that the item list does
            // not offer (columns not read, the standard layout's own) keep their places. A
            // code outside the table, or an item already placed, is left out.
            if (!isListedReadItem(code)) {
                // Nothing is marked in used here, so several unlisted columns with the same code
                // all keep their places.
                if (!readItemName(code).isEmpty())
                    insertCodeItem(ReadList, ReadList->count(), readItemName(code), code);
                continue;
            }
            if (used[code])
                continue;
            insertCodeItem(ReadList, ReadList->count(), readItemName(code), code);
            used[code] = true;
        }
        // Listed items that the format does not use become available, in code order.
        for (int code = 1; code <= kReadItemCount; ++code) {
            if (!used[code])
                insertCodeItem(ItemList, ItemList->count(), readItemName(code), code);
        }
        pair->afterLoad();
    }
    readName->setFocus();
}

frmReadItem::~frmReadItem() = default;

void frmReadItem::createControls()
{
    auto* lblName = new QLabel(QStringLiteral("読み込み形式名"), this);
    lblName->setObjectName(QStringLiteral("lblReadName"));
    readName = new QLineEdit(this);
    readName->setObjectName(QStringLiteral("readName"));
    FieldRules::install(readName, kReadFormatNameBytes, FieldRules::Limit::AfterTyping, true);
    lblName->setBuddy(readName);

    pair = std::make_unique<ListPair>(this, QStringLiteral("読み込み可能項目"), QStringLiteral("ReadList"),
                                      QStringLiteral("読み込み項目"), 9, 22);
    pair->exposeTo(ItemList, ReadList, ItemAdd, ItemDel, ItemUp, ItemDown);
    pair->itemsLabel->setBuddy(ItemList);
    pair->chosenLabel->setBuddy(ReadList);
    // The field is as wide as its byte limit counted in digits, plus 12 pixels.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    readName->setFixedWidth(charWidth * kReadFormatNameBytes + 12);

    ReadOK = ListPair::makeButton(this, "ReadOK", QStringLiteral("OK"));
    ReadCancel = ListPair::makeButton(this, "ReadCancel", QStringLiteral("ｷｬﾝｾﾙ"));
    ReadReset = ListPair::makeButton(this, "ReadReset", QStringLiteral("ﾘｾｯﾄ"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblName);
    nameRow->addWidget(readName);
    nameRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(nameRow);
    layout->addSpacing(6);
    layout->addLayout(pair->makeGrid());
    layout->addSpacing(6);
    layout->addLayout(ListPair::buttonRow({ReadOK, ReadCancel, ReadReset}));

    ListPair::chainTabOrder(QList<QWidget*>{readName} + pair->tabOrder()
                            + QList<QWidget*>{ReadOK, ReadCancel, ReadReset});

    connect(ItemAdd, &QPushButton::clicked, this, &frmReadItem::ItemAdd_Click);
    connect(ItemDel, &QPushButton::clicked, this, &frmReadItem::ItemDel_Click);
    connect(ReadReset, &QPushButton::clicked, this, &frmReadItem::ReadReset_Click);
    connect(ReadOK, &QPushButton::clicked, this, &frmReadItem::ReadOK_Click);
    connect(ReadCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmReadItem::ReadReset_Click()
{
    pair->clear();
    for (int code = 1; code <= kReadItemCount; ++code) {
        QListWidget* list = isRequiredReadItem(code) ? ReadList : ItemList;
        insertCodeItem(list, list->count(), readItemName(code), code);
    }
    pair->afterReset();
}

void frmReadItem::addReadItem(int code)
{
    // The row is looked up by code at each call, because an earlier move in the same group shifts
    // the rows.
    pair->moveAcross(ItemList, rowOfCode(ItemList, code), ReadList);
}

void frmReadItem::delReadItem(int code)
{
    pair->moveAcross(ReadList, rowOfCode(ReadList, code), ItemList);
}

void frmReadItem::ItemAdd_Click()
{
    const int k = selectedRow(ItemList);
    if (k < 0)
        return;
    // Taken before the moves, which change the rows; 0 stands in for no selection. With row 2
    // selected, adding a relay item puts 14, then 13, then 12 at that place, so rows 2 to 4 read
    // 12, 13, 14 and the selection returns to row 2.
    const int readBefore = std::max(selectedRow(ReadList), 0);
    const int code = itemCode(ItemList, k);
    if (isRelayItem(code)) {
        // The three stand together in the order 12, 13, 14 where the selection was.
        addReadItem(kItemDohoList);
        addReadItem(kItemRelayOutput);
        addReadItem(kItemRelayId);
    } else if (code == kItemBoxPass) {
        // A password needs its box number, so both are brought over. The box number alone can be
        // added through the last branch.
        addReadItem(kItemBoxPass);
        addReadItem(kItemBoxNo);
    } else {
        addReadItem(code);
    }
    selectRow(ReadList, readBefore);
    pair->afterMove(ReadList, k);
}

void frmReadItem::ItemDel_Click()
{
    const int k = selectedRow(ReadList);
    if (k < 0)
        return;
    const int code = itemCode(ReadList, k);
    // Tested before anything moves, so a refused deletion leaves both lists and their selections
    // as they were.
    if (isRequiredReadItem(code)) {
        msgBox(QStringLiteral("必須ﾃﾞｰﾀのため削除できません。"), vbCritical, kCaption);
        return;
    }
    const int itemBefore = std::max(selectedRow(ItemList), 0);
    // takeItem hands over ownership of the row, so it must be deleted here. Such a column cannot
    // be added back from ItemList.
    if (!isListedReadItem(code)) {
        // Not one of the items offered: it leaves the format without going to the list.
        delete ReadList->takeItem(k);
    } else if (isRelayItem(code)) {
        delReadItem(kItemDohoList);
        delReadItem(kItemRelayOutput);
        delReadItem(kItemRelayId);
    } else if (code == kItemBoxNo) {
        // Removing the box number takes the password with it, while the password can be removed by
        // itself.
        delReadItem(kItemBoxPass);
        delReadItem(kItemBoxNo);
    } else {
        delReadItem(code);
    }
    selectRow(ItemList, itemBefore);
    pair->afterMove(ItemList, k);
}

void frmReadItem::ReadOK_Click()
{
    const QString name = readName->text();
    if (name.isEmpty()) {
        msgBox(QStringLiteral("読み込み形式名を入力して下さい。"), vbCritical, kCaption);
        readName->setFocus();
        return;
    }
    // The entry being edited is skipped so that it can keep its own name. For a new format the
    // edit number matches no index, and every stored name is compared.
    for (int i = 0; i < readInfoCount; ++i) {
        if (i != readInfoEditNo && readInfoName(readInfoList[i]) == name) {
            msgBox(QStringLiteral("この読み込み形式名は既に存在します。"), vbCritical, kCaption);
            readName->setFocus();
            return;
        }
    }

    // The entry is built in a local copy, so each return below leaves readInfoList unchanged and
    // the dialog open.
    ReadInfo info = emptyReadInfo();
    // The limit counts bytes while left() counts characters; getFitLength converts between the
    // two.
    strToField(name.left(getFitLength(name, kReadFormatNameBytes)), info.name,
               kReadFormatNameBytes);
    const QList<int> codes = listCodes(ReadList);
    // A format saved from the import preview may stand at fourteen entries with columns not
    // read; an item added to it would not fit.
    if (codes.size() > kReadItemCount) {
        msgBox(QStringLiteral("読み込み項目は14個までです。\r\n読み込まない列か項目を削除して下さい。"), vbCritical, kCaption);
        return;
    }
    // Counts the broadcast list too, although the loop below leaves it out. That keeps one place
    // free at the end for it.
    info.itemCount = int16_t(codes.size());
    int n = 0;
    for (int code : codes) {
        if (code != kItemDohoList)
            info.items[n++] = int16_t(code);
    }
    // Checked before the question below, so the user is not asked to confirm the order of a list
    // that would be refused anyway.
    if (const QString fault = readFormatItemsFault(codes); !fault.isEmpty()) {
        msgBox(fault, vbCritical, kCaption);
        return;
    }
    if (codes.contains(kItemDohoList)) {
        // last() is valid because contains() has just proved the list non-empty. Answering No
        // returns to the dialog with the rows as they stand.
        if (codes.last() != kItemDohoList
            && msgBox(QStringLiteral("同報宛先短縮番号は、ﾚｺｰﾄﾞの末尾へ設定しなければなりません。"
                                     "\r\nﾚｺｰﾄﾞの末尾へ設定してもよろしいですか？"),
                      vbExclamation | vbYesNo, kCaption) != vbYes)
            return;
        // Fills the place kept free above: rows 1, 14, 2 give a count of 3, the loop stores 1, 2,
        // and 14 goes to index 2.
        info.items[info.itemCount - 1] = kItemDohoList;
    }

    // The same range test as in the constructor. An edited format keeps its slot; a new one goes
    // behind the last, so with three formats it lands at index 3 and the count becomes 4.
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
    // QDialog sees just the keys that the shared handler did not take, since it has its own
    // reactions to Escape and Enter.
    if (!handleFixedDialogKey(this, event, ReadCancel))
        QDialog::keyPressEvent(event);
}
