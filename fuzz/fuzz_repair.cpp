// Fuzzing harness of the tolerant table reader behind check and repair. Whatever the bytes, the
// repair must answer without crashing, report a result of 0 to 3, and give a table that the
// normal reader opens and that a second repair finds nothing wrong with.
#include "store/tablefile.h"
#include "store/tablerepair.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<DestTable> table;
    int16_t found = 0;
    bool emptyGroup = false;
    if (repairTableBytes(bytes, table, found, emptyGroup) != FileResult::ok)
        return 0;
    if (found < 0 || found > 3)
        std::abort();

    QByteArray repaired = serializeTable(*table);
    QBuffer in(&repaired);
    in.open(QIODevice::ReadOnly);
    std::optional<DestTable> reread;
    if (readTable(&in, reread) != FileResult::ok)
        std::abort();

    std::optional<DestTable> again;
    int16_t foundAgain = -1;
    bool emptyAgain = false;
    if (repairTableBytes(repaired, again, foundAgain, emptyAgain) != FileResult::ok || foundAgain != 0
        || emptyAgain != emptyGroup || serializeTable(*again) != repaired)
        std::abort();
    return 0;
}
