#include "tablefile.h"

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

void appendU16(QByteArray& out, int16_t v)
{
    char b[2];
    putU16(b, uint16_t(v));
    out.append(b, 2);
}

const std::array<uint32_t, 256>& crcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Reads up to `length` bytes, also from devices that hand out data in pieces.
QByteArray readUpTo(QIODevice* in, qint64 length)
{
    QByteArray data;
    data.resize(qsizetype(length));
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

} // namespace

uint32_t crc32Of(const char* data, std::size_t length)
{
    const auto& table = crcTable();
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i)
        c = table[(c ^ uint8_t(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

FileResult readTable(QIODevice* in, DestTable& table)
{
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
    if (version == 0 || getU32(h + kOffHeaderCrc) != crc32Of(h, kOffHeaderCrc))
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
    if (crc32Of(body.constData(), bodyLength) != getU32(h + kOffBodyCrc))
        return FileResult::damaged;

    DestTable result;
    const char* p = body.constData();
    const char* const end = p + body.size();
    std::memcpy(result.okonomi.data(), p, kOkonomiBytes);
    p += kOkonomiBytes;

    for (int i = 0; i < kojinCount; ++i) {
        if (std::size_t(end - p) < kKojinEntryBytes)
            return FileResult::damaged;
        const int idx = int16_t(getU16(p));
        KojinRecord rec;
        std::memcpy(&rec, p + 2, sizeof rec);
        p += kKojinEntryBytes;
        if (!result.insertKojin(idx, rec))
            return FileResult::damaged;
    }
    for (int i = 0; i < groupCount; ++i) {
        if (std::size_t(end - p) < kGroupEntryBytes)
            return FileResult::damaged;
        const int idx = int16_t(getU16(p));
        GroupRecord rec;
        std::memcpy(&rec, p + 2, sizeof rec);
        p += kGroupEntryBytes;
        const int count = rec.memberCount;
        if (count < 0 || count > kMaxMembers || std::size_t(end - p) < std::size_t(count) * 2)
            return FileResult::damaged;
        std::vector<int16_t> members(static_cast<std::size_t>(count));
        for (int m = 0; m < count; ++m)
            members[std::size_t(m)] = int16_t(getU16(p + 2 * m));
        p += 2 * count;
        if (!result.insertGroup(idx, rec, std::move(members)))
            return FileResult::damaged;
    }
    if (p != end || !result.membersAreRegistered())
        return FileResult::damaged;

    table = std::move(result);
    return FileResult::ok;
}

FileResult loadTableFile(const QString& path, DestTable& table)
{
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
    QByteArray body;
    body.reserve(qsizetype(kOkonomiBytes + entries.size() * kKojinEntryBytes));
    body.append(table.okonomi.data(), qsizetype(kOkonomiBytes));
    int kojinCount = 0;
    int groupCount = 0;
    for (int16_t idx : entries) {
        if (const KojinRecord* rec = table.kojin(idx)) {
            appendU16(body, idx);
            body.append(reinterpret_cast<const char*>(rec), sizeof *rec);
            ++kojinCount;
        } else if (const GroupRecord* rec = table.group(idx)) {
            appendU16(body, idx);
            body.append(reinterpret_cast<const char*>(rec), sizeof *rec);
            for (int16_t m : *table.members(idx))
                appendU16(body, m);
            ++groupCount;
        }
    }

    QByteArray file(kTableHeaderSize, '\0');
    char* h = file.data();
    std::memcpy(h, kMagic.data(), kMagic.size());
    putU16(h + kOffVersion, kTableFormatVersion);
    putU16(h + kOffHeaderSize, kTableHeaderSize);
    putU16(h + kOffKojinCount, uint16_t(kojinCount));
    putU16(h + kOffGroupCount, uint16_t(groupCount));
    putU32(h + kOffBodyLength, uint32_t(body.size()));
    putU32(h + kOffBodyCrc, crc32Of(body.constData(), std::size_t(body.size())));
    putU32(h + kOffHeaderCrc, crc32Of(h, kOffHeaderCrc));
    file.append(body);
    return file;
}

bool writeTable(QIODevice* out, const DestTable& table)
{
    if (!out || !out->isWritable())
        return false;
    const QByteArray data = serializeTable(table);
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = out->write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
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
    return file.commit() ? FileResult::ok : FileResult::writeFailed;
}
