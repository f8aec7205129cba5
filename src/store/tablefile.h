// The table file: reading and writing a whole destination table. docs/file-format.md
// describes the bytes.
//
// The reader takes any QIODevice and checks every length, count and number against the bytes
// present before it trusts them; whatever it is given, it answers with a result code and never
// reads past the data or crashes. The writer only ever reaches a file through the atomic writer
// (AtomicFile), which replaces the file only once every byte is known to be in the new one, so
// a save that fails part-way, a full disk included, leaves the previous file whole.
#pragma once

#include "desttable.h"
#include "filestamp.h"
#include "tablelayout.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;


// Results of reading and saving; the VN_ functions hand them on.
enum class FileResult : int16_t {
    ok = 0,
    writeFailed = 4,    // the file could not be written; the previous file is unchanged
    cannotRead = 10,    // missing or unreadable
    notATable = 11,     // another kind of file (no table magic number)
    newerVersion = 12,  // a table of a later format version
    damaged = 13,       // checksum, length or value that cannot be right
    truncated = 14,     // ends before the lengths in its header say it does
    changedOnDisk = 15, // the file is no longer the version expected; it was left as it is
};

// On success `table` holds the table read; on failure it is left empty.
FileResult readTable(QIODevice* in, std::optional<DestTable>& table);
FileResult loadTableFile(const QString& path, std::optional<DestTable>& table);
// The same into a table that keeps its memory (DestTable::clear): on failure it is empty.
FileResult readTableInto(QIODevice* in, DestTable& table);
// With `stamp`, the version of the file read is put there.
FileResult loadTableInto(const QString& path, DestTable& table, FileStamp* stamp = nullptr);

// The complete file contents of a table.
QByteArray serializeTable(const DestTable& table);
// Writes the file contents to `out` in one write; false when the device takes fewer bytes.
bool writeTable(QIODevice* out, const DestTable& table);

// Stands between the writer and the file being saved. Tests put a device there that fails
// after some bytes, to show that the previous file survives.
using SaveDeviceWrapper = std::function<std::unique_ptr<QIODevice>(QIODevice* file)>;

// Saves atomically: the file `path` afterwards holds either the whole new table or, when any
// step fails, exactly what it held before. With `expected`, a file that exists and is no
// longer that version is left as it is (changedOnDisk). `written` receives the version saved.
FileResult saveTableFile(const QString& path, const DestTable& table,
                         const SaveDeviceWrapper& wrapper = {}, const FileStamp* expected = nullptr,
                         FileStamp* written = nullptr);

// Writes the first contents of a new table's working file, which is missing or empty and
// holds nothing of the user's yet: every byte is checked, but the disk is not waited for. A
// file that has contents is saved atomically instead (saveTableFile).
FileResult writeWorkingFile(const QString& path, const DestTable& table);

// CRC-32C (the Castagnoli polynomial, as in iSCSI and ext4) of `length` bytes: through the
// processor's CRC32 instruction where there is one, else through tables.
uint32_t crc32c(const char* data, std::size_t length);
// The same through tables alone.
uint32_t crc32cPortable(const char* data, std::size_t length);
