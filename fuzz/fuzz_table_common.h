// What both table harnesses check on the bytes they hand to the reader.
#pragma once

#include "store/desttable.h"
#include "store/records.h"
#include "store/tablefile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdlib>
#include <optional>

inline void checkTableBytes(const QByteArray& bytes)
{
    QByteArray copy = bytes;   // the reader must not change what it reads
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    std::optional<DestTable> table;
    const FileResult r = readTable(&in, table);
    if (r != FileResult::ok) {
        if (table)
            std::abort();   // a refused file leaves no table behind
        return;
    }
    if (!table)
        std::abort();

    // Everything the lists show of an accepted table can be produced.
    IndexList entry;
    for (int16_t idx : table->allEntries()) {
        if (!table->fillIndexList(idx, entry))
            std::abort();
    }
    for (int tag = 1; tag <= 11; ++tag)
        (void)table->entriesOfTag(tag);
    for (int tag = 16; tag <= 80; tag += 16)
        (void)table->entriesOfTag(tag);

    // Written and read again, it is the same table: the second write gives the same bytes.
    const QByteArray once = serializeTable(*table);
    QBuffer again;
    again.setData(once);
    again.open(QIODevice::ReadOnly);
    std::optional<DestTable> reread;
    if (readTable(&again, reread) != FileResult::ok || !reread)
        std::abort();
    if (serializeTable(*reread) != once)
        std::abort();
    if (reread->kojinCount() != table->kojinCount() || reread->groupCount() != table->groupCount())
        std::abort();
}
