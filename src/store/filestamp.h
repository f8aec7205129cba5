// The version of a file as this program last read or wrote it: its size, its time of change
// and a hash of its first bytes (a table's header holds the checksum of its whole body).
// A save compares it with the file on disk so that it never replaces what someone else saved
// meanwhile.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;     // nanoseconds since the epoch
    uint64_t headHash = 0;     // FNV-1a of the first kStampedBytes bytes

    bool operator==(const FileStamp&) const = default;

    // One line of text for files that keep a stamp ("size mtime crc", or "-" for no file).
    QString toText() const;
    static std::optional<FileStamp> fromText(const QString& text);
};

constexpr int kStampedBytes = 32;

// The stamp of the file at `path` now (exists = false when there is none or it cannot be read).
FileStamp fileStamp(const QString& path);
// The stamp of an open file by its descriptor, for a stamp of exactly what was read or written.
FileStamp fileStampOf(int fd);
