// The user-defined read formats of CSV destination files: the fourteen items a format may hold,
// the ten formats being edited by the format list and its editor, and the File menu entries
// that offer them for reading.
#pragma once

#include "store/records.h"

#include <QList>
#include <QString>
#include <cstdint>

class QAction;

constexpr int kReadFormatSlots = 10;
constexpr int kReadItemCount = 14;
constexpr int kReadFormatNameBytes = 40;

// Item codes of a read format (the columns of the CSV file).
enum ReadItemCode : int16_t {
    kItemId = 1,
    kItemName = 2,
    kItemYomi = 3,
    kItemBusho = 4,
    kItemFax = 5,
    kItemTel = 6,
    kItemEmail = 7,
    kItemMemo = 8,
    kItemComMode = 9,
    kItemBoxNo = 10,      // removing it removes the password too
    kItemBoxPass = 11,    // adding it adds the box number too
    kItemRelayId = 12,    // 12, 13 and 14 are added and removed together
    kItemRelayOutput = 13,
    kItemDohoList = 14,   // always the last column
};

// The name an item is shown with: the fourteen items, and the codes a format saved from the
// import preview may hold besides (the standard layout's own columns, columns not read);
// empty for any other code.
QString readItemName(int code);
// True for the fourteen items that the editor offers.
bool isListedReadItem(int code);
// What is wrong with the item codes of a format, as the editor's messages say it: relay items
// that stand only partly, or a box password without the box number; empty when nothing is.
QString readFormatItemsFault(const QList<int>& codes);
// Name, reading and fax number: a format always holds them.
bool isRequiredReadItem(int code);

// The formats being edited: loaded by frmCsvList::InitReadInfo, stored by its OK.
extern ReadInfo readInfoList[kReadFormatSlots];
extern int16_t readInfoCount;      // formats in use, slots 0 .. count - 1
extern int16_t readInfoEditNo;     // slot the editor works on, -1 for a new format

// An empty, all-zero block (a free slot).
ReadInfo emptyReadInfo();
// The format's name as text.
QString readInfoName(const ReadInfo& info);

// The caption a format name gets in the menu: "-" alone becomes "- " (not a separator), and
// every "&" is doubled so that it shows as itself instead of marking an access key.
QString readFormatMenuCaption(const QString& name);
// Rebuilds the File menu's entries of the stored formats: readFile[4 + j] shows the name of
// slot j or is hidden when the slot is free; the separator readFile[3] shows when any does.
void makeSortList(QAction* const readFile[14]);
