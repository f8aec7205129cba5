#include "tablefile.h"

#include "atomicwrite.h"
#include "tablelayout.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <array>
#include <bit>
#include <cstring>

namespace {

using namespace tablelayout;

// Eight tables for CRC-32C "slicing by 8": eight bytes per step instead of one.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

const CrcTables& crcTables()
{
    static const CrcTables tables = [] {
        CrcTables t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0x82F63B78u ^ (c >> 1) : c >> 1;   // Castagnoli, reflected
            t[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; ++n) {
            for (std::size_t k = 1; k < 8; ++k)
                t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
        }
        return t;
    }();
    return tables;
}

#if defined(__x86_64__) || defined(__i386__)
// The CRC32 instruction of SSE 4.2 computes exactly this checksum, several times faster than
// the tables; checking a full table then costs about a tenth of a millisecond.
__attribute__((target("sse4.2"))) uint32_t crc32cInstruction(uint32_t state, const char* data, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    uint64_t c = state;
    for (; length >= 8; length -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        c = __builtin_ia32_crc32di(c, word);
    }
    uint32_t c32 = uint32_t(c);
    for (; length > 0; --length, ++p)
        c32 = __builtin_ia32_crc32qi(c32, *p);
    return c32;
}

bool hasCrcInstruction()
{
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
}
#endif

} // namespace

namespace {

// The running state of a checksum (before its final inversion) carried on over `length` bytes.
uint32_t crc32cTables(uint32_t c, const char* data, std::size_t length)
{
    const CrcTables& t = crcTables();
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (; length >= 8; length -= 8, p += 8) {
        const uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                 | uint32_t(p[3]) << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24]
            ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; length > 0; --length, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c;
}

uint32_t crc32cExtend(uint32_t state, const char* data, std::size_t length)
{
#if defined(__x86_64__) || defined(__i386__)
    if (hasCrcInstruction())
        return crc32cInstruction(state, data, length);
#endif
    return crc32cTables(state, data, length);
}

// A checksum computed over several pieces in turn.
class Crc {
public:
    void add(const void* data, std::size_t length)
    {
        state_ = crc32cExtend(state_, static_cast<const char*>(data), length);
    }
    uint32_t value() const { return state_ ^ 0xFFFFFFFFu; }

private:
    uint32_t state_ = 0xFFFFFFFFu;
};

} // namespace

uint32_t crc32cPortable(const char* data, std::size_t length)
{
    return crc32cTables(0xFFFFFFFFu, data, length) ^ 0xFFFFFFFFu;
}

uint32_t crc32c(const char* data, std::size_t length)
{
    return crc32cExtend(0xFFFFFFFFu, data, length) ^ 0xFFFFFFFFu;
}

namespace {

// The table keeps its records in the file's byte order (little-endian), so that they move
// between file and memory in one piece.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(DestTable::StoredKojin) == kKojinEntryBytes);
static_assert(sizeof(DestTable::StoredGroup) == kGroupEntryBytes);

// Reads exactly `length` bytes, also from devices that hand out data in pieces; the number of
// bytes read.
qint64 readInto(QIODevice* in, char* to, qint64 length)
{
    qint64 got = 0;
    while (got < length) {
        const qint64 n = in->read(to + got, length - got);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

// Room for the groups' part of a file, kept from one read to the next.
std::vector<char>& groupPart()
{
    static std::vector<char> part;
    return part;
}

// The pieces of a table's file body in their order: favorites names, individuals, groups
// with their members. Individuals that lie one after the other in memory make one piece.
template <typename Fn>
void forEachBodyPiece(const std::vector<int16_t>& order, const DestTable& table, Fn&& piece)
{
    piece(table.okonomi.data(), kOkonomiBytes);
    const char* run = nullptr;
    std::size_t runLength = 0;
    for (int16_t idx : order) {
        if (!isKojinIdx(idx))
            break;
        const char* entry = reinterpret_cast<const char*>(table.kojin(idx)) - offsetof(DestTable::StoredKojin, rec);
        if (run && run + runLength == entry) {
            runLength += kKojinEntryBytes;
            continue;
        }
        if (run)
            piece(run, runLength);
        run = entry;
        runLength = kKojinEntryBytes;
    }
    if (run)
        piece(run, runLength);
    for (int16_t idx : order) {
        if (!isGroupNumber(idx))
            continue;
        piece(reinterpret_cast<const char*>(table.group(idx)) - offsetof(DestTable::StoredGroup, rec), kGroupEntryBytes);
        const std::vector<int16_t>& members = *table.members(idx);
        if (!members.empty())
            piece(reinterpret_cast<const char*>(members.data()), 2 * members.size());
    }
}

// The header of a body of `bodyLength` bytes with checksum `bodyCrc`.
std::array<char, kTableHeaderSize> headerFor(const DestTable& table, std::size_t bodyLength, uint32_t bodyCrc)
{
    std::array<char, kTableHeaderSize> header{};
    char* h = header.data();
    std::memcpy(h, kMagic.data(), kMagic.size());
    putU16(h + kOffVersion, kTableFormatVersion);
    putU16(h + kOffHeaderSize, kTableHeaderSize);
    putU16(h + kOffKojinCount, uint16_t(table.kojinCount()));
    putU16(h + kOffGroupCount, uint16_t(table.groupCount()));
    putU32(h + kOffBodyLength, uint32_t(bodyLength));
    putU32(h + kOffBodyCrc, bodyCrc);
    putU32(h + kOffHeaderCrc, crc32c(h, kOffHeaderCrc));
    return header;
}

} // namespace

FileResult readTableInto(QIODevice* in, DestTable& table)
{
    table.clear();
    if (!in || !in->isReadable())
        return FileResult::cannotRead;

    std::array<char, kTableHeaderSize> header{};
    const qint64 headerRead = readInto(in, header.data(), kTableHeaderSize);
    const std::size_t magicPart = std::min<std::size_t>(std::size_t(headerRead), kMagic.size());
    if (headerRead == 0 || std::memcmp(header.data(), kMagic.data(), magicPart) != 0)
        return FileResult::notATable;
    if (headerRead < kTableHeaderSize)
        return FileResult::truncated;

    const char* h = header.data();
    // Magic number and version keep their places in every format version, so a later
    // version is recognised before anything else of its header is looked at.
    const uint16_t version = getU16(h + kOffVersion);
    if (version > kTableFormatVersion)
        return FileResult::newerVersion;
    if (version == 0 || getU32(h + kOffHeaderCrc) != crc32c(h, kOffHeaderCrc))
        return FileResult::damaged;

    const uint16_t headerSize = getU16(h + kOffHeaderSize);
    const uint16_t kojinCount = getU16(h + kOffKojinCount);
    const uint16_t groupCount = getU16(h + kOffGroupCount);
    const uint32_t bodyLength = getU32(h + kOffBodyLength);
    if (headerSize != kTableHeaderSize || kojinCount > kMaxKojin || groupCount > kMaxGroup)
        return FileResult::damaged;
    const uint64_t kojinBytes = uint64_t(kojinCount) * kKojinEntryBytes;
    const uint64_t fixedPart = kOkonomiBytes + kojinBytes + uint64_t(groupCount) * kGroupEntryBytes;
    const uint64_t mostMembers = uint64_t(groupCount) * kMaxMembers * 2;
    if (bodyLength < fixedPart || bodyLength > fixedPart + mostMembers)
        return FileResult::damaged;

    // The body goes straight where it stays: the names into the table, the individuals into
    // its list of individuals, only the groups through a buffer.
    Crc crc;
    if (readInto(in, table.okonomi.data(), kOkonomiBytes) < qint64(kOkonomiBytes))
        return table.clear(), FileResult::truncated;
    crc.add(table.okonomi.data(), kOkonomiBytes);
    table.kojins_.resize(kojinCount);
    char* const kojinPart = reinterpret_cast<char*>(table.kojins_.data());
    if (readInto(in, kojinPart, qint64(kojinBytes)) < qint64(kojinBytes))
        return table.clear(), FileResult::truncated;
    crc.add(kojinPart, kojinBytes);
    std::vector<char>& groups = groupPart();
    const std::size_t groupBytes = bodyLength - kOkonomiBytes - kojinBytes;
    groups.resize(groupBytes);
    if (readInto(in, groups.data(), qint64(groupBytes)) < qint64(groupBytes))
        return table.clear(), FileResult::truncated;
    crc.add(groups.data(), groupBytes);
    char extra;
    if (in->read(&extra, 1) > 0)
        return table.clear(), FileResult::damaged;     // bytes after the end the header gives
    if (crc.value() != getU32(h + kOffBodyCrc))
        return table.clear(), FileResult::damaged;

    for (std::size_t i = 0; i < table.kojins_.size(); ++i) {
        const DestTable::StoredKojin& k = table.kojins_[i];
        if (!isKojinIdx(k.idx) || table.pos_[std::size_t(DestTable::slotOf(k.idx))] != 0)
            return table.clear(), FileResult::damaged;
        const std::size_t slot = std::size_t(DestTable::slotOf(k.idx));
        table.pos_[slot] = int16_t(i + 1);
        table.tag_[slot] = int8_t(tagOfReading(k.rec.yomi, sizeof k.rec.yomi));
        table.touch(k.idx);
    }

    const char* p = groups.data();
    const char* const end = p + groups.size();
    for (int i = 0; i < groupCount; ++i) {
        if (std::size_t(end - p) < kGroupEntryBytes)
            return table.clear(), FileResult::damaged;
        DestTable::StoredGroup head;
        std::memcpy(&head, p, sizeof head);
        p += kGroupEntryBytes;
        const int count = head.rec.memberCount;
        if (count < 0 || count > kMaxMembers || std::size_t(end - p) < std::size_t(count) * 2)
            return table.clear(), FileResult::damaged;
        if (!isGroupNumber(head.idx) || table.hasGroup(head.idx))
            return table.clear(), FileResult::damaged;
        DestTable::GroupSlot& slot = table.addGroup(head.idx);
        slot.head.rec = head.rec;
        slot.members.resize(std::size_t(count));
        if (count > 0)   // an empty vector may have no storage at all
            std::memcpy(slot.members.data(), p, std::size_t(count) * 2);
        p += 2 * count;
        table.tag_[std::size_t(DestTable::slotOf(head.idx))] = int8_t(tagOfReading(head.rec.yomi, sizeof head.rec.yomi));
        table.touch(head.idx);
    }
    if (p != end || !table.membersAreRegistered())
        return table.clear(), FileResult::damaged;
    return FileResult::ok;
}

FileResult readTable(QIODevice* in, std::optional<DestTable>& table)
{
    DestTable& read = table.emplace();
    const FileResult result = readTableInto(in, read);
    if (result != FileResult::ok)
        table.reset();
    return result;
}

FileResult loadTableInto(const QString& path, DestTable& table, FileStamp* stamp)
{
    table.clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return FileResult::cannotRead;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::cannotRead;
    // The file open is the one read, whatever replaces it meanwhile.
    if (stamp)
        *stamp = fileStampOf(file.handle());
    return readTableInto(&file, table);
}

FileResult loadTableFile(const QString& path, std::optional<DestTable>& table)
{
    DestTable& read = table.emplace();
    const FileResult result = loadTableInto(path, read);
    if (result != FileResult::ok)
        table.reset();
    return result;
}

QByteArray serializeTable(const DestTable& table)
{
    const std::vector<int16_t> order = table.allEntries();
    std::size_t bodyLength = 0;
    Crc crc;
    forEachBodyPiece(order, table, [&](const char* data, std::size_t length) {
        bodyLength += length;
        crc.add(data, length);
    });
    QByteArray file;
    file.reserve(qsizetype(kTableHeaderSize + bodyLength));
    const auto header = headerFor(table, bodyLength, crc.value());
    file.append(header.data(), kTableHeaderSize);
    forEachBodyPiece(order, table, [&](const char* data, std::size_t length) {
        file.append(data, qsizetype(length));
    });
    return file;
}

bool writeTable(QIODevice* out, const DestTable& table)
{
    if (!out || !out->isWritable())
        return false;
    // The checksum comes first in the header, so the pieces are gone through twice: once to
    // sum them, once to write them where they lie.
    const std::vector<int16_t> order = table.allEntries();
    std::size_t bodyLength = 0;
    Crc crc;
    forEachBodyPiece(order, table, [&](const char* data, std::size_t length) {
        bodyLength += length;
        crc.add(data, length);
    });
    // A file takes fewer bytes than it is given only when the disk is full or a limit is
    // reached; writing the rest again would only hand it to a buffer whose failure shows
    // later, so a short write is a failed write.
    auto writeAll = [out](const char* data, std::size_t length) {
        return out->write(data, qint64(length)) == qint64(length);
    };
    const auto header = headerFor(table, bodyLength, crc.value());
    bool ok = writeAll(header.data(), kTableHeaderSize);
    forEachBodyPiece(order, table, [&](const char* data, std::size_t length) {
        ok = ok && writeAll(data, length);
    });
    return ok;
}

FileResult saveTableFile(const QString& path, const DestTable& table, const SaveDeviceWrapper& wrapper,
                         const FileStamp* expected, FileStamp* written)
{
    if (path.isEmpty())
        return FileResult::writeFailed;
    AtomicFile file(path);
    if (!file.open())
        return FileResult::writeFailed;
    std::unique_ptr<QIODevice> wrapped;
    QIODevice* target = file.device();
    if (wrapper) {
        wrapped = wrapper(file.device());
        if (!wrapped) {
            file.cancel();
            return FileResult::writeFailed;
        }
        target = wrapped.get();
    }
    if (!writeTable(target, table)) {
        file.cancel();
        return FileResult::writeFailed;
    }
    wrapped.reset();
    switch (file.commit(expected)) {
    case CommitResult::ok:
        if (written)
            *written = file.writtenStamp();
        return FileResult::ok;
    case CommitResult::changedOnDisk:
        return FileResult::changedOnDisk;
    case CommitResult::failed:
        break;
    }
    return FileResult::writeFailed;
}

FileResult writeWorkingFile(const QString& path, const DestTable& table)
{
    // A file with contents is replaced atomically like any table file.
    const QFileInfo info(path);
    if (path.isEmpty() || (info.exists() && info.size() > 0))
        return saveTableFile(path, table);
    // An empty file reserved for it stays as it was (empty) when the write fails.
    const bool existed = info.exists();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return FileResult::writeFailed;
    const bool written = writeTable(&file, table) && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        if (existed)
            QFile::resize(path, 0);
        else
            QFile::remove(path);
        return FileResult::writeFailed;
    }
    return FileResult::ok;
}
