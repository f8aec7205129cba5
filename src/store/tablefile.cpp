#include "tablefile.h"

#include "atomicwrite.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <array>
#include <cstring>

namespace {

// "\x89KRMV\r\n\x1A": a byte above 127 and a CR LF catch transfers that mangle binary files,
// and Ctrl-Z stops a text viewer.
constexpr std::array<char, 8> kMagic{'\x89', 'K', 'R', 'M', 'V', '\r', '\n', '\x1A'};

constexpr int kOffVersion = 8;
constexpr int kOffHeaderSize = 10;
constexpr int kOffKojinCount = 12;
constexpr int kOffGroupCount = 14;
constexpr int kOffBodyLength = 16;
constexpr int kOffBodyCrc = 20;
constexpr int kOffHeaderCrc = 28;

constexpr std::size_t kOkonomiBytes = 80;
constexpr std::size_t kKojinEntryBytes = 2 + sizeof(KojinRecord);
constexpr std::size_t kGroupEntryBytes = 2 + sizeof(GroupRecord);   // before its members

uint16_t getU16(const char* p)
{
    return uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8));
}

uint32_t getU32(const char* p)
{
    return uint32_t(uint8_t(p[0])) | (uint32_t(uint8_t(p[1])) << 8)
        | (uint32_t(uint8_t(p[2])) << 16) | (uint32_t(uint8_t(p[3])) << 24);
}

void putU16(char* p, uint16_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

void putU32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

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
__attribute__((target("sse4.2"))) uint32_t crc32cInstruction(const char* data, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    uint64_t c = 0xFFFFFFFFu;
    for (; length >= 8; length -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        c = __builtin_ia32_crc32di(c, word);
    }
    uint32_t c32 = uint32_t(c);
    for (; length > 0; --length, ++p)
        c32 = __builtin_ia32_crc32qi(c32, *p);
    return c32 ^ 0xFFFFFFFFu;
}

bool hasCrcInstruction()
{
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
}
#endif

// Reads up to `length` bytes, also from devices that hand out data in pieces.
QByteArray readUpTo(QIODevice* in, qint64 length)
{
    QByteArray data(qsizetype(length), Qt::Uninitialized);
    qint64 got = 0;
    while (got < length) {
        const qint64 n = in->read(data.data() + got, length - got);
        if (n <= 0)
            break;
        got += n;
    }
    data.resize(qsizetype(got));
    return data;
}

FileResult rejected(std::optional<DestTable>& table)
{
    table.reset();
    return FileResult::damaged;
}

} // namespace

uint32_t crc32cPortable(const char* data, std::size_t length)
{
    const CrcTables& t = crcTables();
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    uint32_t c = 0xFFFFFFFFu;
    for (; length >= 8; length -= 8, p += 8) {
        const uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                 | uint32_t(p[3]) << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24]
            ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; length > 0; --length, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t crc32c(const char* data, std::size_t length)
{
#if defined(__x86_64__) || defined(__i386__)
    if (hasCrcInstruction())
        return crc32cInstruction(data, length);
#endif
    return crc32cPortable(data, length);
}

FileResult readTable(QIODevice* in, std::optional<DestTable>& table)
{
    table.reset();
    if (!in || !in->isReadable())
        return FileResult::cannotRead;

    const QByteArray header = readUpTo(in, kTableHeaderSize);
    const std::size_t magicPart = std::min<std::size_t>(std::size_t(header.size()), kMagic.size());
    if (header.isEmpty() || std::memcmp(header.constData(), kMagic.data(), magicPart) != 0)
        return FileResult::notATable;
    if (header.size() < kTableHeaderSize)
        return FileResult::truncated;

    const char* h = header.constData();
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
    const uint64_t fixedPart = kOkonomiBytes + uint64_t(kojinCount) * kKojinEntryBytes
        + uint64_t(groupCount) * kGroupEntryBytes;
    const uint64_t mostMembers = uint64_t(groupCount) * kMaxMembers * 2;
    if (bodyLength < fixedPart || bodyLength > fixedPart + mostMembers)
        return FileResult::damaged;

    const QByteArray body = readUpTo(in, qint64(bodyLength));
    if (uint32_t(body.size()) < bodyLength)
        return FileResult::truncated;
    char extra;
    if (in->read(&extra, 1) > 0)
        return FileResult::damaged;     // bytes after the end the header gives
    if (crc32c(body.constData(), bodyLength) != getU32(h + kOffBodyCrc))
        return FileResult::damaged;

    DestTable& result = table.emplace();
    const char* p = body.constData();
    const char* const end = p + body.size();
    std::memcpy(result.okonomi.data(), p, kOkonomiBytes);
    p += kOkonomiBytes;

    for (int i = 0; i < kojinCount; ++i) {
        if (std::size_t(end - p) < kKojinEntryBytes)
            return rejected(table);
        const int idx = int16_t(getU16(p));
        KojinRecord rec;
        std::memcpy(&rec, p + 2, sizeof rec);
        p += kKojinEntryBytes;
        if (!result.insertKojin(idx, rec))
            return rejected(table);
    }
    for (int i = 0; i < groupCount; ++i) {
        if (std::size_t(end - p) < kGroupEntryBytes)
            return rejected(table);
        const int idx = int16_t(getU16(p));
        GroupRecord rec;
        std::memcpy(&rec, p + 2, sizeof rec);
        p += kGroupEntryBytes;
        const int count = rec.memberCount;
        if (count < 0 || count > kMaxMembers || std::size_t(end - p) < std::size_t(count) * 2)
            return rejected(table);
        std::vector<int16_t> members(static_cast<std::size_t>(count));
        for (int m = 0; m < count; ++m)
            members[std::size_t(m)] = int16_t(getU16(p + 2 * m));
        p += 2 * count;
        if (!result.insertGroup(idx, rec, std::move(members)))
            return rejected(table);
    }
    if (p != end || !result.membersAreRegistered())
        return rejected(table);
    return FileResult::ok;
}

FileResult loadTableFile(const QString& path, std::optional<DestTable>& table)
{
    table.reset();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return FileResult::cannotRead;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::cannotRead;
    return readTable(&file, table);
}

QByteArray serializeTable(const DestTable& table)
{
    const std::vector<int16_t> entries = table.allEntries();
    std::size_t size = kTableHeaderSize + kOkonomiBytes;
    for (int16_t idx : entries)
        size += table.kojin(idx) ? kKojinEntryBytes : kGroupEntryBytes + 2 * table.members(idx)->size();

    QByteArray file(qsizetype(size), Qt::Uninitialized);
    char* const h = file.data();
    char* p = h + kTableHeaderSize;
    std::memcpy(p, table.okonomi.data(), kOkonomiBytes);
    p += kOkonomiBytes;
    for (int16_t idx : entries) {
        if (!table.kojin(idx))
            continue;
        putU16(p, uint16_t(idx));
        std::memcpy(p + 2, table.kojin(idx), sizeof(KojinRecord));
        p += kKojinEntryBytes;
    }
    for (int16_t idx : entries) {
        const GroupRecord* rec = table.group(idx);
        if (!rec)
            continue;
        putU16(p, uint16_t(idx));
        std::memcpy(p + 2, rec, sizeof *rec);
        p += kGroupEntryBytes;
        for (int16_t m : *table.members(idx)) {
            putU16(p, uint16_t(m));
            p += 2;
        }
    }

    const std::size_t bodyLength = size - kTableHeaderSize;
    std::memset(h, 0, kTableHeaderSize);
    std::memcpy(h, kMagic.data(), kMagic.size());
    putU16(h + kOffVersion, kTableFormatVersion);
    putU16(h + kOffHeaderSize, kTableHeaderSize);
    putU16(h + kOffKojinCount, uint16_t(table.kojinCount()));
    putU16(h + kOffGroupCount, uint16_t(table.groupCount()));
    putU32(h + kOffBodyLength, uint32_t(bodyLength));
    putU32(h + kOffBodyCrc, crc32c(h + kTableHeaderSize, bodyLength));
    putU32(h + kOffHeaderCrc, crc32c(h, kOffHeaderCrc));
    return file;
}

bool writeTable(QIODevice* out, const DestTable& table)
{
    if (!out || !out->isWritable())
        return false;
    // One write of the whole file. A file takes fewer bytes than it is given only when the
    // disk is full or a limit is reached; writing the rest again would only hand it to a
    // buffer whose failure shows later, so a short write is a failed write.
    const QByteArray data = serializeTable(table);
    return out->write(data) == data.size();
}

FileResult saveTableFile(const QString& path, const DestTable& table, const SaveDeviceWrapper& wrapper)
{
    if (path.isEmpty())
        return FileResult::writeFailed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::writeFailed;
    std::unique_ptr<QIODevice> wrapped;
    QIODevice* target = &file;
    if (wrapper) {
        wrapped = wrapper(&file);
        if (!wrapped) {
            file.cancelWriting();
            return FileResult::writeFailed;
        }
        target = wrapped.get();
    }
    if (!writeTable(target, table)) {
        file.cancelWriting();
        return FileResult::writeFailed;
    }
    wrapped.reset();
    return commitSaveFile(file) ? FileResult::ok : FileResult::writeFailed;
}
