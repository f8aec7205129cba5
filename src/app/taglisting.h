// Listing one index tab: the entries filed under its tag in the order the list shows them, and
// each entry's row, its reading and the texts of the display columns cut to their widths in
// bytes. A group shows its first member's department, numbers, e-mail and memo.
// The order needs only the readings' collation keys, which are kept between listings by entry
// and stamp; the other texts are read for the entries whose readings tie, and a row's texts
// when it is asked for. So the main list (dispTag) decodes only the rows it shows; printing,
// export and the batch take every row at once (list).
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
#include <functional>
#include <memory>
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
    // The entry numbers of tab tagNo in list order, as list() would give them, without the
    // rows' texts. Errors as for list(); an empty order after them.
    QVector<int16_t> order(int16_t tagNo, const DispInfo& items, const QVector<int>& bytes);
    // The row of entry idx: field 0 the reading, fields 1 … the texts of the item columns that
    // show text, cut to bytes[l]. Empty when the entry cannot be read.
    static QStringList rowFields(int16_t idx, const DispInfo& items, const QVector<int>& bytes);
    // Reads rows as rowFields does, for the entries of the order given last. The row of an
    // entry is kept (for up to kKeptRows entries) while the entry's stamp is the one it was
    // listed with, so that the rows shown are not read again when the tab is listed again.
    // The reader may outlive the listing.
    using RowReader = std::function<QStringList(int16_t idx)>;
    RowReader rowReader(const DispInfo& items, const QVector<int>& bytes);
    static constexpr qsizetype kKeptRows = 512;
    // Forgets the keys and orders kept from earlier listings, so that the next listing reads
    // every entry.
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
    using Entries = std::vector<std::pair<int16_t, ListStamp>>;
    struct RowCache {
        QByteArray layout;   // the item codes and widths the rows were cut for
        QHash<int16_t, std::pair<ListStamp, QStringList>> rows;
    };
    struct Key {
        uint64_t entryStamp = 0;   // the state of the entry the key was made from
        QByteArray sortKey;        // collation key of the reading
    };
    // The last listing of a tab, with the entries (number and stamp) it was made from.
    struct Listed {
        std::shared_ptr<const Entries> entries;   // in ascending numbers
        QVector<int16_t> order;
        quint64 serial = 0;
    };
    // Orders the tab's entries from its last listing when few changed; false when it cannot.
    template <typename KeyOf, typename SortTied>
    bool incrementalOrder(const Listed& last, const Entries& entries, KeyOf keyOf,
                          SortTied sortTied, QVector<int16_t>& ordered);
    static constexpr std::size_t kFewChanged = 64;

    QHash<int16_t, Key> keys_;
    std::shared_ptr<RowCache> rowCache_;
    std::shared_ptr<const Entries> lastEntries_;   // the entries of the order given last
    QHash<int16_t, Listed> listed_;   // by tab
    QByteArray layout_;       // item codes and byte widths the kept orders were made for
    quint64 serial_ = 0;
    quint64 lastSerial_ = 0;
};
