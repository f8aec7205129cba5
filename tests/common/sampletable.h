// Small destination tables for tests and tools, written through the store.
#pragma once

#include "app/textrules.h"
#include "store/records.h"
#include "store/vn.h"

#include <QString>
#include <QVector>
#include <cstring>

// Builds records in memory and writes them to the table that is already open, then finds out which
// index number the store gave them. A write without a requested number is followed by a search
// pass that matches the new entry by its text, since the write call's result is used only as a
// status. Individuals have to be added before groups, because a group is stored as a list of the
// index numbers that addKojin returned. The office table chains the two in that order.
struct SampleKojin {
    QString name;
    QString yomi;
    QString fax;
    QString busho;
    uint8_t okonomi = 0;
};

// Adds an individual to the open table; returns its index number (0 on failure).
inline int16_t addKojin(const SampleKojin& k, int16_t idx = 0)
{
    KojinRecord r;
    // Zeroed before clearKojinRec so that a byte it does not set cannot carry stack contents into
    // the table.
    std::memset(&r, 0, sizeof r);
    clearKojinRec(r);
    r.regYear = 2026;
    // Month in the high byte, day in the low one: 12 * 256 + 1 = 3073 (0x0C01) is 1 December.
    r.regMonthDay = 12 * 256 + 1;
    r.naisen = 0;
    strToField(k.name, r.name);
    strToField(k.yomi, r.yomi);
    strToField(k.fax, r.faxNo);
    strToField(k.busho, r.busho);
    r.okonomi = k.okonomi;
    int16_t before = 0, groups = 0;
    (void)VN_readDataCount(before, groups);
    if (VN_writeKojin(r, idx, -1) != 0)
        return 0;
    // The new entry is the one registered last under the lowest free number or idx.
    if (idx != 0)
        return idx;
    int16_t count = 0;
    (void)VN_beginSRCH(count);
    int16_t found = 0;
    IndexList e;
    for (int i = 0; i < count; ++i) {
        // The read comes first in the condition, so e is examined only after it succeeded. There
        // is no break: among entries with equal name and yomi the last one listed wins. Both texts
        // must come back from their fields unchanged, or the result stays 0 although the record
        // was written.
        if (VN_readSrchData(e) == 0 && !isGroupIdx(e.idx) && fieldToStr(e.name) == k.name
            && fieldToStr(e.yomi) == k.yomi)
            found = e.idx;
    }
    (void)VN_endSRCH();
    return found;
}

// Adds a group with the given members; returns its index number (0 on failure).
inline int16_t addGroup(const QString& name, const QString& yomi, const QVector<int16_t>& members,
                        uint8_t okonomi = 0, int16_t idx = 0)
{
    GroupRecord g;
    std::memset(&g, 0, sizeof g);
    clearGroupRec(g);
    g.regYear = 2026;
    g.regMonthDay = 12 * 256 + 1;
    strToField(name, g.name);
    strToField(yomi, g.yomi);
    // The same count goes into the record and into the write call; it has to fit int16_t, so at
    // most 32767 members.
    g.memberCount = int16_t(members.size());
    g.okonomi = okonomi;
    if (VN_writeGroup(g, idx, int16_t(members.size()), members.constData()) != 0)
        return 0;
    if (idx != 0)
        return idx;
    int16_t count = 0;
    (void)VN_beginSRCH(count);
    int16_t found = 0;
    IndexList e;
    // Groups are matched by name alone, without the yomi, and again the last match is returned.
    for (int i = 0; i < count; ++i)
        if (VN_readSrchData(e) == 0 && isGroupIdx(e.idx) && fieldToStr(e.name) == name)
            found = e.idx;
    (void)VN_endSRCH();
    return found;
}

// An office's table: a dozen individuals across the kana rows and two groups.
inline void fillOfficeTable()
{
    // The yomi mix hiragana, full-width and half-width katakana and Latin letters; one busho holds
    // a line break and two are empty.
    const SampleKojin people[] = {
        {QStringLiteral("青木 一郎"), QStringLiteral("あおき いちろう"), QStringLiteral("03-3201-1111"), QStringLiteral("総務部"), 1},
        {QStringLiteral("伊藤 花子"), QStringLiteral("いとう はなこ"), QStringLiteral("03-3201-2222"), QStringLiteral("営業一課"), 0},
        {QStringLiteral("上田商事"), QStringLiteral("ｳｴﾀﾞｼｮｳｼﾞ"), QStringLiteral("06-6311-3333"), QStringLiteral("購買部"), 2},
        {QStringLiteral("江藤 健"), QStringLiteral("エトウ ケン"), QStringLiteral("045-201-4444"), QString(), 0},
        {QStringLiteral("加藤 美咲"), QStringLiteral("かとう みさき"), QStringLiteral("03-5555-0001"), QStringLiteral("経理部\r\n第二係"), 1},
        {QStringLiteral("後藤 誠"), QStringLiteral("ごとう まこと"), QStringLiteral("03-5555-0002"), QStringLiteral("開発部"), 0},
        {QStringLiteral("佐藤 優"), QStringLiteral("さとう ゆう"), QStringLiteral("011-222-0003"), QStringLiteral("札幌支店"), 0},
        {QStringLiteral("高橋 涼"), QStringLiteral("たかはし りょう"), QStringLiteral("092-111-0004"), QStringLiteral("福岡支店"), 0},
        {QStringLiteral("中村 直子"), QStringLiteral("なかむら なおこ"), QStringLiteral("052-333-0005"), QStringLiteral("名古屋支店"), 0},
        {QStringLiteral("浜田 聡"), QStringLiteral("はまだ さとし"), QStringLiteral("082-444-0006"), QString(), 0},
        {QStringLiteral("山本 真一"), QStringLiteral("やまもと しんいち"), QStringLiteral("075-666-0007"), QStringLiteral("京都営業所"), 0},
        {QStringLiteral("ABC Trading"), QStringLiteral("ABC"), QStringLiteral("+81-3-9999-0008"), QStringLiteral("Import Dept."), 0},
    };
    // Keeps the order of people, and a failed add still takes its place as 0, so positions stay
    // aligned.
    QVector<int16_t> ids;
    for (const SampleKojin& k : people)
        ids << addKojin(k);
    // Positions 6, 7, 8 and 10 are the Sapporo, Fukuoka, Nagoya and Kyoto rows; reordering people
    // changes who belongs to the groups.
    addGroup(QStringLiteral("全支店"), QStringLiteral("ぜんしてん"), {ids[6], ids[7], ids[8], ids[10]}, 1);
    addGroup(QStringLiteral("経営会議"), QStringLiteral("けいえいかいぎ"), {ids[0], ids[4]});
}
