// Listing one index tab: the entries filed under its tag, each as its reading and the texts of
// the display columns cut to their widths in bytes, sorted as the list shows them. A group
// shows its first member's department, numbers, e-mail and memo. Rows listed before are kept
// with the texts they were made from, so that listing a tab again decodes only what changed.
// The main list (dispTag) and sortPrintData (for printing and export) list through here.
#pragma once

#include "app/sortedlist.h"
#include "store/records.h"
#include "store/vn.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <utility>
#include <vector>

class TagListing {
public:
    // Lists tab tagNo (0..15) for the display items `items`: bytes[l] is the width in bytes of
    // item column l (1 … items.count). Field 0 of each row is the reading, fields 1 … count
    // the column texts. Entries cut or deleted from the list but not yet carried out stay
    // hidden. The store's errors are shown ("タグＯＰＥＮエラー", "個数がよみだせません") and
    // the rows read so far are given.
    SortedList list(int16_t tagNo, const DispInfo& items, const QVector<int>& bytes);
    // Forgets the rows kept from earlier listings, so that the next listing decodes every entry.
    void forget();
    // The number of the listing that list() gave last. A tab whose entries, their stamps, the
    // hidden entries and the columns are the same as when it was listed before gives the same
    // listing with the same number; any change gives a listing with a number never used before.
    quint64 lastSerial() const { return lastSerial_; }

    // A row as a list line: the reading, the column texts, the index number with a leading
    // blank and the mark (" " an individual, "G" a group), each followed by a tab.
    static QString lineOf(const SortedList& rows, qsizetype j);
    // The index number as a list field: decimal with a leading blank.
    static QString indexText(int16_t idx);
    // The whole text that display item `code` shows for entry idx before it is cut to its
    // column (a group's department, numbers, e-mail and memo are its first member's). Empty
    // when the entry cannot be read or the item shows no text.
    static QString fullText(int16_t idx, int code);

private:
    struct Row {
        ListStamp stamp;      // the state of the entry the row was made from
        QStringList fields;   // the reading and the column texts, cut to the columns
        QByteArray sortKey;   // collation key of the reading
    };
    // The last listing of a tab, with the entries (number and stamp) it was made from.
    struct Listed {
        std::vector<std::pair<int16_t, ListStamp>> entries;
        SortedList sorted;
        quint64 serial = 0;
    };
    QHash<int16_t, Row> rows_;
    QHash<int16_t, Listed> listed_;   // by tab
    QByteArray layout_;       // item codes and byte widths the kept rows were cut for
    quint64 serial_ = 0;
    quint64 lastSerial_ = 0;
};

// The first member's department, fax number, telephone number, e-mail and memo of a group;
// all empty when the group has no member or it cannot be read.
void readGroupCols(int16_t idx, QString& dept, QString& fax, QString& tel, QString& mail, QString& memo);
