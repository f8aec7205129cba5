// The fixed-layout blocks that destinations and settings travel in between the windows and
// the destination store. Every block is byte-exact: 16-bit values are signed little-endian,
// texts are Shift-JIS bytes followed by a NUL in a field of fixed width.
#pragma once

#include <cstddef>
#include <cstdint>

// Index numbers: individuals 1..1024, groups from 16385 (0x4001) upwards.
constexpr int16_t kMaxKojin = 1024;
constexpr int16_t kMaxGroup = 1024;
constexpr int16_t kGroupBase = 16384;   // a number above this is a group
constexpr int16_t kFirstGroupIdx = 16385;

inline bool isGroupIdx(int idx) { return idx > 16383; }

#pragma pack(push, 1)

// One individual destination, 598 bytes.
struct KojinRecord {
    int16_t regYear;          // 0
    int16_t regMonthDay;      // 2   month * 256 + day
    char name[41];            // 4
    char yomi[81];            // 45  reading; the list is sorted by it
    char busho[83];           // 126 department, two lines joined by CR LF
    char faxNo[101];          // 209
    char telNo[33];           // 310
    char email[33];           // 343
    char memo[65];            // 376
    char boxNo[17];           // 441 confidential box number at the destination station
    char boxPass[17];         // 458 confidential box password
    char reserved1[17];       // 475
    char relayId[17];         // 492 relay station ID
    char dohoList[65];        // 509 broadcast destinations (speed-dial and group numbers)
    char reserved2[17];       // 574
    uint8_t naisen;           // 591 line type: 0 外線, 1 内線, 2 しない
    uint8_t okonomi;          // 592 favorites tab 0..5
    uint8_t comMode;          // 593 0 Ｇ３自動, 1 Ｇ４自動, 2 国際通信
    uint8_t reserved3;        // 594
    uint8_t sendOption;       // 595 0 none, 1 confidential box, 2 relay broadcast
    uint8_t relayOutput;      // 596 0 しない, 1 する
    uint8_t reserved4;        // 597 never written or compared
};

// One group destination without its members, 130 bytes.
struct GroupRecord {
    int16_t regYear;          // 0
    int16_t regMonthDay;      // 2
    char name[41];            // 4
    char yomi[81];            // 45
    int16_t memberCount;      // 126
    uint8_t okonomi;          // 128
    uint8_t reserved;         // 129 never written or compared
};

// One destination as an entry of a list (tag contents, search results, members), 440 bytes.
struct IndexList {
    int16_t idx;              // 0
    char name[41];            // 2
    char yomi[81];            // 43
    char busho[83];           // 124
    char faxNo[101];          // 207
    char telNo[33];           // 308
    char email[33];           // 341
    char memo[65];            // 374
    char unused;              // 439
};

// The columns of the main grid, 34 bytes.
struct DispInfo {
    int16_t count;            // 0  number of displayed items, 1..7
    int16_t codes[7];         // 2  item codes 2..8 of display positions 1..count
    int16_t widths[9];        // 16 twips of grid column 0..count+1; 0 = not set
};

// The values a fresh individual entry starts with, 440 bytes.
struct DefaultInfo {
    int16_t naisen;           // 0
    int16_t comMode;          // 2
    int16_t sendOption;       // 4
    int16_t relayOutput;      // 6
    char busho[83];           // 8
    char faxNo[101];          // 91
    char telNo[33];           // 192
    char email[33];           // 225
    char memo[65];            // 258
    char boxNo[17];           // 323
    char boxPass[17];         // 340
    char relayId[17];         // 357
    char dohoList[65];        // 374
    uint8_t padding;          // 439
};

// Placement of the main window, 10 bytes.
struct WinInfo {
    int16_t left;             // twips, -1 = not stored
    int16_t top;              // twips, -1 = not stored
    int16_t width;            // twips, 0 = not stored
    int16_t height;           // twips, 0 = not stored
    int16_t state;            // 0 normal, 1 minimized, 2 maximized
};

// Machine speed-dial import settings; only the first field is used by the windows.
struct TovraInfo {
    int16_t offerImport;      // 1: the speed-dial import is offered
    int16_t reserved[7];
};

// Search history, 822 bytes.
struct KeyWordInfo {
    int16_t count;            // 0..10
    char keywords[10][82];    // keyword 1 is the most recent
};

// One user-defined CSV read format, 72 bytes.
struct ReadInfo {
    char name[42];            // empty name = free slot
    int16_t itemCount;        // 42
    int16_t items[14];        // 44 item codes in column order
};

#pragma pack(pop)

static_assert(sizeof(KojinRecord) == 598);
static_assert(offsetof(KojinRecord, regYear) == 0);
static_assert(offsetof(KojinRecord, regMonthDay) == 2);
static_assert(offsetof(KojinRecord, name) == 4);
static_assert(offsetof(KojinRecord, yomi) == 45);
static_assert(offsetof(KojinRecord, busho) == 126);
static_assert(offsetof(KojinRecord, faxNo) == 209);
static_assert(offsetof(KojinRecord, telNo) == 310);
static_assert(offsetof(KojinRecord, email) == 343);
static_assert(offsetof(KojinRecord, memo) == 376);
static_assert(offsetof(KojinRecord, boxNo) == 441);
static_assert(offsetof(KojinRecord, boxPass) == 458);
static_assert(offsetof(KojinRecord, reserved1) == 475);
static_assert(offsetof(KojinRecord, relayId) == 492);
static_assert(offsetof(KojinRecord, dohoList) == 509);
static_assert(offsetof(KojinRecord, reserved2) == 574);
static_assert(offsetof(KojinRecord, naisen) == 591);
static_assert(offsetof(KojinRecord, okonomi) == 592);
static_assert(offsetof(KojinRecord, comMode) == 593);
static_assert(offsetof(KojinRecord, reserved3) == 594);
static_assert(offsetof(KojinRecord, sendOption) == 595);
static_assert(offsetof(KojinRecord, relayOutput) == 596);
static_assert(offsetof(KojinRecord, reserved4) == 597);

static_assert(sizeof(GroupRecord) == 130);
static_assert(offsetof(GroupRecord, regYear) == 0);
static_assert(offsetof(GroupRecord, regMonthDay) == 2);
static_assert(offsetof(GroupRecord, name) == 4);
static_assert(offsetof(GroupRecord, yomi) == 45);
static_assert(offsetof(GroupRecord, memberCount) == 126);
static_assert(offsetof(GroupRecord, okonomi) == 128);
static_assert(offsetof(GroupRecord, reserved) == 129);

static_assert(sizeof(IndexList) == 440);
static_assert(offsetof(IndexList, idx) == 0);
static_assert(offsetof(IndexList, name) == 2);
static_assert(offsetof(IndexList, yomi) == 43);
static_assert(offsetof(IndexList, busho) == 124);
static_assert(offsetof(IndexList, faxNo) == 207);
static_assert(offsetof(IndexList, telNo) == 308);
static_assert(offsetof(IndexList, email) == 341);
static_assert(offsetof(IndexList, memo) == 374);
static_assert(offsetof(IndexList, unused) == 439);

static_assert(sizeof(DispInfo) == 34);
static_assert(offsetof(DispInfo, count) == 0);
static_assert(offsetof(DispInfo, codes) == 2);
static_assert(offsetof(DispInfo, widths) == 16);

static_assert(sizeof(DefaultInfo) == 440);
static_assert(offsetof(DefaultInfo, naisen) == 0);
static_assert(offsetof(DefaultInfo, comMode) == 2);
static_assert(offsetof(DefaultInfo, sendOption) == 4);
static_assert(offsetof(DefaultInfo, relayOutput) == 6);
static_assert(offsetof(DefaultInfo, busho) == 8);
static_assert(offsetof(DefaultInfo, faxNo) == 91);
static_assert(offsetof(DefaultInfo, telNo) == 192);
static_assert(offsetof(DefaultInfo, email) == 225);
static_assert(offsetof(DefaultInfo, memo) == 258);
static_assert(offsetof(DefaultInfo, boxNo) == 323);
static_assert(offsetof(DefaultInfo, boxPass) == 340);
static_assert(offsetof(DefaultInfo, relayId) == 357);
static_assert(offsetof(DefaultInfo, dohoList) == 374);
static_assert(offsetof(DefaultInfo, padding) == 439);

static_assert(sizeof(WinInfo) == 10);
static_assert(sizeof(KeyWordInfo) == 822);
static_assert(offsetof(KeyWordInfo, keywords) == 2);
static_assert(sizeof(KeyWordInfo::keywords[0]) == 82);
static_assert(offsetof(KeyWordInfo, keywords) + 9 * sizeof(KeyWordInfo::keywords[0]) == 740);   // keyword 10
static_assert(sizeof(ReadInfo) == 72);
static_assert(offsetof(ReadInfo, itemCount) == 42);
static_assert(offsetof(ReadInfo, items) == 44);

// Clearing as the imports do before each record: date 0, first byte of every text 0,
// line type 2 (しない), bytes 592..596 zero, byte 597 untouched.
void clearKojinRec(KojinRecord& rec);
// Date 0, name and reading empty, no members, favorites 0; byte 129 untouched.
void clearGroupRec(GroupRecord& rec);

// Change checks. Texts are compared up to and including the first NUL (at most the field
// width), so leftovers after the NUL do not count; the registration date and the last
// reserved byte are not compared.
bool IsEqualKOJIN(const KojinRecord& saved, const KojinRecord& current);
bool IsEqualGroup(const GroupRecord& saved, const GroupRecord& current);

// Compares two text fields of the same width the way the change checks do.
bool fieldsEqual(const char* a, const char* b, std::size_t width);

