// Fixture generator for check and repair: a small valid table file, and the same file damaged
// in one named way each. Everything is built from the store's own writer, so no binary file is
// made by hand; the tests, the fuzzing seeds and the screenshot tool share it.
#pragma once

#include "store/cp932.h"
#include "store/desttable.h"
#include "store/records.h"
#include "store/tablefile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstring>
#include <vector>

namespace damaged {

// The ways a table is damaged. Those marked "sealed" keep valid checksums: the file looks
// like one written by a faulty program, and only the contents are wrong.
enum class Damage {
    none,
    textByteFlipped,        // one bit of individual 2's fax number; body checksum left wrong
    headerCountFlipped,     // one bit of the individuals count; header checksum left wrong
    truncatedInGroup,       // the file ends inside the last group's member list
    truncatedInGroupRecord, // the file ends inside the last group's record
    garbageAppended,        // 100 bytes after the body
    memberOfDeleted,        // group 16385 also names individual 9, which is not registered (sealed)
    onlyMemberDeleted,      // group 16387 names only individual 9 (sealed)
    invalidLeadByte,        // individual 1's name ends in a lone lead byte 0x88 (sealed)
    missingNul,             // individual 4's name fills its field without a NUL (sealed)
    choiceOutOfRange,       // individual 5: communication mode 7, favorites 9 (sealed)
    repeatedIndex,          // individual 3 carries number 2 (sealed)
    memberCountWrong,       // group 16385 claims 100 members instead of 3 (the list would still fit); body checksum wrong
    memberCountTooLarge,    // group 16385 claims 3000 members, more than any group may hold
    bothKinds,              // invalid lead byte and the only member deleted (sealed), then a
                            // bit of the header's count flipped
    // Wrong counts written with valid checksums, on the sample table with two more groups
    // (16388 and 16389), so that the groups' bytes outrun an individual's 600:
    countsWrong,            // the header counts 3 individuals and 1 group (sealed)
    kojinCountOneHigh,      // 6 individuals (sealed)
    groupCountOneLow,       // 4 groups (sealed)
};

// Damages whose file holds the two extra groups.
inline bool hasExtraGroups(Damage d)
{
    return d == Damage::countsWrong || d == Damage::kojinCountOneHigh || d == Damage::groupCountOneLow;
}

struct DamageName {
    Damage damage;
    const char* name;
};

inline const std::vector<DamageName>& allDamages()
{
    static const std::vector<DamageName> all = {
        {Damage::none, "healthy"},
        {Damage::textByteFlipped, "flipped_text_byte"},
        {Damage::headerCountFlipped, "flipped_header_count"},
        {Damage::truncatedInGroup, "truncated_in_group"},
        {Damage::truncatedInGroupRecord, "truncated_in_group_record"},
        {Damage::garbageAppended, "garbage_appended"},
        {Damage::memberOfDeleted, "member_of_deleted_entry"},
        {Damage::onlyMemberDeleted, "only_member_deleted"},
        {Damage::invalidLeadByte, "invalid_lead_byte"},
        {Damage::missingNul, "missing_nul"},
        {Damage::choiceOutOfRange, "choice_out_of_range"},
        {Damage::repeatedIndex, "repeated_index"},
        {Damage::memberCountWrong, "member_count_wrong"},
        {Damage::memberCountTooLarge, "member_count_too_large"},
        {Damage::bothKinds, "both_kinds"},
        {Damage::countsWrong, "counts_wrong"},
        {Damage::kojinCountOneHigh, "individual_count_one_high"},
        {Damage::groupCountOneLow, "group_count_one_low"},
    };
    return all;
}

inline void putText(char* field, std::size_t width, const QString& text)
{
    std::memset(field, 0, width);
    const QByteArray b = toSjis(text);
    std::memcpy(field, b.constData(), std::min<std::size_t>(std::size_t(b.size()), width - 1));
}

inline KojinRecord sampleKojin(const QString& name, const QString& yomi, const QString& fax)
{
    KojinRecord r;
    std::memset(&r, 0, sizeof r);
    r.regYear = 2026;
    r.regMonthDay = 3 * 256 + 14;
    putText(r.name, sizeof r.name, name);
    putText(r.yomi, sizeof r.yomi, yomi);
    putText(r.faxNo, sizeof r.faxNo, fax);
    return r;
}

inline GroupRecord sampleGroup(const QString& name, const QString& yomi)
{
    GroupRecord g;
    std::memset(&g, 0, sizeof g);
    g.regYear = 2026;
    g.regMonthDay = 3 * 256 + 14;
    putText(g.name, sizeof g.name, name);
    putText(g.yomi, sizeof g.yomi, yomi);
    return g;
}

// The table before any damage: individuals 1..5, groups 16385 {1, 2, 3}, 16386 {4, 5} and
// 16387 {5, 16385}; group 16387 is the last one in the file.
inline DestTable sampleTable(Damage damage = Damage::none)
{
    DestTable t = DestTable::makeEmpty();
    t.insertKojin(1, sampleKojin(QStringLiteral("青木 一郎"), QStringLiteral("あおき"), QStringLiteral("03-3201-1111")));
    t.insertKojin(2, sampleKojin(QStringLiteral("伊藤 花子"), QStringLiteral("いとう"), QStringLiteral("03-3201-2222")));
    t.insertKojin(3, sampleKojin(QStringLiteral("上田商事"), QStringLiteral("ｳｴﾀﾞ"), QStringLiteral("06-6311-3333")));
    t.insertKojin(4, sampleKojin(QStringLiteral("江藤 健"), QStringLiteral("えとう"), QStringLiteral("045-201-4444")));
    KojinRecord five = sampleKojin(QStringLiteral("加藤 美咲"), QStringLiteral("かとう"), QStringLiteral("03-5555-0001"));
    five.okonomi = 1;
    five.comMode = 1;
    t.insertKojin(5, five);
    std::vector<int16_t> first{1, 2, 3};
    if (damage == Damage::memberOfDeleted)
        first = {1, 9, 2, 3};
    t.insertGroup(16385, sampleGroup(QStringLiteral("営業"), QStringLiteral("えいぎょう")), first);
    t.insertGroup(16386, sampleGroup(QStringLiteral("支店"), QStringLiteral("してん")), {4, 5});
    std::vector<int16_t> last{5, 16385};
    if (damage == Damage::onlyMemberDeleted || damage == Damage::bothKinds)
        last = {9};
    t.insertGroup(16387, sampleGroup(QStringLiteral("会議"), QStringLiteral("かいぎ")), last);
    if (hasExtraGroups(damage)) {
        t.insertGroup(16388, sampleGroup(QStringLiteral("総務"), QStringLiteral("そうむ")), {1, 2, 3, 4, 5});
        t.insertGroup(16389, sampleGroup(QStringLiteral("全員"), QStringLiteral("ぜんいん")), {2, 16385, 16388});
    }
    return t;
}

// The table a repair that keeps every intact entry gives back.
inline DestTable intactTable(Damage damage)
{
    return sampleTable(hasExtraGroups(damage) ? damage : Damage::none);
}

// Offsets in the file of the sample table.
constexpr int kBody = 32;
constexpr int kFirstKojin = kBody + 80;
inline int kojinEntry(int n) { return kFirstKojin + 600 * (n - 1); }   // n-th individual, 1-based

inline int lastGroupEntry()
{
    // Groups follow the five individuals: 16385 (3 members), 16386 (2 members).
    return kojinEntry(6) + (132 + 2 * 3) + (132 + 2 * 2);
}

// Recomputes both checksums, so that only the contents are damaged.
inline void seal(QByteArray& file)
{
    char* h = file.data();
    const uint32_t length = uint32_t(file.size() - kBody);
    auto put32 = [](char* p, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(h + 16, length);
    put32(h + 20, crc32c(h + kBody, length));
    put32(h + 28, crc32c(h, 28));
}

// The sample table's file damaged as named.
inline QByteArray damagedFile(Damage damage)
{
    QByteArray f = serializeTable(sampleTable(damage));
    switch (damage) {
    case Damage::none:
    case Damage::memberOfDeleted:
    case Damage::onlyMemberDeleted:
        break;
    case Damage::textByteFlipped:
        f[kojinEntry(2) + 2 + int(offsetof(KojinRecord, faxNo)) + 1] ^= 0x01;   // "03" → "02"
        break;
    case Damage::headerCountFlipped:
        f[12] = char(f[12] ^ 0x04);   // 5 individuals read as 1
        break;
    case Damage::truncatedInGroup:
        f.truncate(lastGroupEntry() + 132 + 2);   // the first of its two members stays
        break;
    case Damage::truncatedInGroupRecord:
        f.truncate(lastGroupEntry() + 60);
        break;
    case Damage::garbageAppended:
        for (int i = 0; i < 100; ++i)
            f.append(char(0xA5 ^ i));
        break;
    case Damage::invalidLeadByte:
    case Damage::bothKinds: {
        char* name = f.data() + kojinEntry(1) + 2 + offsetof(KojinRecord, name);
        const std::size_t len = std::strlen(name);
        name[len] = char(0x88);
        name[len + 1] = 0;
        seal(f);
        if (damage == Damage::bothKinds)
            f[12] = char(f[12] ^ 0x04);
        break;
    }
    case Damage::missingNul: {
        char* name = f.data() + kojinEntry(4) + 2 + offsetof(KojinRecord, name);
        for (int i = 0; i < 41; ++i)
            name[i] = char('A' + i % 26);
        seal(f);
        break;
    }
    case Damage::choiceOutOfRange: {
        char* rec = f.data() + kojinEntry(5) + 2;
        rec[offsetof(KojinRecord, comMode)] = 7;
        rec[offsetof(KojinRecord, okonomi)] = 9;
        seal(f);
        break;
    }
    case Damage::repeatedIndex:
        f[kojinEntry(3)] = 2;
        seal(f);
        break;
    case Damage::countsWrong:
    case Damage::kojinCountOneHigh:
    case Damage::groupCountOneLow: {
        const int kojin = damage == Damage::countsWrong ? 3 : damage == Damage::kojinCountOneHigh ? 6 : 5;
        const int groups = damage == Damage::countsWrong ? 1 : damage == Damage::groupCountOneLow ? 4 : 5;
        f[12] = char(kojin);
        f[14] = char(groups);
        seal(f);
        break;
    }
    case Damage::memberCountWrong:
    case Damage::memberCountTooLarge: {
        const int count = damage == Damage::memberCountWrong ? 100 : 3000;
        f[kojinEntry(6) + 128] = char(count & 0xFF);
        f[kojinEntry(6) + 129] = char(count >> 8);
        break;
    }
    }
    return f;
}

// A full table: 1024 individuals and 1024 groups of 50 individual members each.
inline DestTable fullTable()
{
    DestTable t = DestTable::makeEmpty();
    for (int i = 1; i <= kMaxKojin; ++i)
        t.insertKojin(i, sampleKojin(QStringLiteral("宛先%1").arg(i), QStringLiteral("あてさき%1").arg(i),
                                     QStringLiteral("03-1234-%1").arg(i, 4, 10, QLatin1Char('0'))));
    for (int g = 0; g < kMaxGroup; ++g) {
        std::vector<int16_t> members;
        for (int m = 0; m < 50; ++m)
            members.push_back(int16_t(1 + (g * 7 + m * 13) % kMaxKojin));
        t.insertGroup(kFirstGroupIdx + g, sampleGroup(QStringLiteral("グループ%1").arg(g + 1),
                                                     QStringLiteral("ぐるーぷ%1").arg(g + 1)),
                      members);
    }
    return t;
}

} // namespace damaged
