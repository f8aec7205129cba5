// The bytes of a table file (docs/file-format.md describes them): the header's fields, the
// sizes of the body's parts and the little-endian numbers they are written in. The reader, the
// writer and the repair all take the layout from here.
#pragma once

#include "records.h"

#include <array>
#include <cstddef>
#include <cstdint>

constexpr uint16_t kTableFormatVersion = 1;
constexpr int kTableHeaderSize = 32;

namespace tablelayout {

// "\x89KRMV\r\n\x1A": a byte above 127 and a CR LF catch transfers that mangle binary files,
// and Ctrl-Z stops a text viewer.
constexpr std::array<char, 8> kMagic{'\x89', 'K', 'R', 'M', 'V', '\r', '\n', '\x1A'};

// Header fields: 16-bit version, header size, individual and group counts, then 32-bit body
// length, body checksum and the header's own checksum over the bytes before it.
constexpr int kOffVersion = 8;
constexpr int kOffHeaderSize = 10;
constexpr int kOffKojinCount = 12;
constexpr int kOffGroupCount = 14;
constexpr int kOffBodyLength = 16;
constexpr int kOffBodyCrc = 20;
constexpr int kOffHeaderCrc = 28;

// The body: the favorites names, every individual as its number and record, every group as its
// number and record followed by its member numbers.
constexpr std::size_t kOkonomiBytes = 80;
constexpr std::size_t kKojinEntryBytes = 2 + sizeof(KojinRecord);
constexpr std::size_t kGroupEntryBytes = 2 + sizeof(GroupRecord);   // before its members
constexpr std::size_t kOffMemberCount = 2 + offsetof(GroupRecord, memberCount);   // in a group entry

inline uint16_t getU16(const char* p)
{
    return uint16_t(uint8_t(p[0]) | (uint8_t(p[1]) << 8));
}

inline uint32_t getU32(const char* p)
{
    return uint32_t(uint8_t(p[0])) | (uint32_t(uint8_t(p[1])) << 8)
        | (uint32_t(uint8_t(p[2])) << 16) | (uint32_t(uint8_t(p[3])) << 24);
}

inline void putU16(char* p, uint16_t v)
{
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

inline void putU32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace tablelayout
