// Times the round trip of a full table (1024 individuals with every text field filled, 1024
// groups of 50 members) through a vCard file — written with VN_VCardWrite, read into an empty
// table through the import's reading calls — next to the same round trip through a CSV file in
// the standard layout, round by round, against the goal of at most twice the CSV's time.
// Run by hand: bench_vcard [rounds]
#include "store/cp932.h"
#include "store/vn_vcard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Fills both parts of the open table to their limits. A refused write aborts the run, so no timing
// is ever taken on a table that is only partly full.
void fillTable()
{
    for (int i = 1; i <= kMaxKojin; ++i) {
        KojinRecord r{};
        clearKojinRec(r);
        r.regYear = 2026;
        // Month in the high byte and day in the low one: 12 * 256 + 13 = 3085 is 13 December, the
        // same date readInto passes when it opens the file.
        r.regMonthDay = 12 * 256 + 13;
        setFieldText(QStringLiteral("株式会社サンプル商事 第%1営業所").arg(i), r.name, 40);
        setFieldText(QStringLiteral("かぶしきがいしゃさんぷるしょうじ だい%1えいぎょうしょ").arg(i), r.yomi, 80);
        setFieldText(QStringLiteral("営業本部\r\n第%1課").arg(i % 40), r.busho, 82);
        // The number is padded to four digits, so entry 7 gets 03-5555-0007 and entry 1024 gets
        // 03-5555-1024, which keeps the text the same length for each entry.
        setFieldText(QStringLiteral("03-5555-%1").arg(i, 4, 10, QLatin1Char('0')), r.faxNo, 100);
        setFieldText(QStringLiteral("03-5555-9%1").arg(i, 4, 10, QLatin1Char('0')), r.telNo, 32);
        setFieldText(QStringLiteral("office%1@example.co.jp").arg(i), r.email, 32);
        setFieldText(QStringLiteral("平日 9:00-17:00 受付 担当%1").arg(i), r.memo, 64);
        if (VN_writeKojin(r, 0, 0) != kVnOk)
            std::abort();
    }
    for (int g = 0; g < kMaxGroup; ++g) {
        GroupRecord gr{};
        clearGroupRec(gr);
        setFieldText(QStringLiteral("グループ%1").arg(g + 1), gr.name, 40);
        setFieldText(QStringLiteral("ぐるーぷ%1").arg(g + 1), gr.yomi, 80);
        std::vector<int16_t> members;
        // Members are individual numbers from 1 to kMaxKojin, hence the + 1 after the remainder.
        // Group 0 gets 1, 14, 27 and so on up to 638.
        for (int m = 0; m < 50; ++m)
            members.push_back(int16_t((g * 7 + m * 13) % kMaxKojin + 1));
        // The remainder can wrap, so the numbers may come out of order: with 1024 individuals, g =
        // 1023 starts at 1018 and goes on with 7. Sorting restores ascending order and is also
        // what lets std::unique find equal numbers. The 50 offsets span only 0 to 637, so at this
        // size none is dropped and memberCount stays 50.
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        gr.memberCount = int16_t(members.size());
        if (VN_writeGroup(gr, 0, gr.memberCount, members.data()) != kVnOk)
            std::abort();
    }
}

// Reads `path` of `kind` into the open table as the import does; the entries registered.
int readInto(const QString& path, int16_t kind)
{
    // The file must be opened before the first record is read; pos then carries the reading
    // position from call to call, through the individuals, the skip and the groups.
    if (VN_CSVRead_Open(path, kind, 1, 2026, 12, 13, 0) != kVnOk)
        std::abort();
    (void)VN_initKojinFlag();
    int16_t status = 0, no = 1, requested = 0, r = 0;
    int32_t pos = 0;
    int added = 0;
    for (;;) {
        KojinRecord rec{};
        clearKojinRec(rec);
        r = VN_CSVRead_Kojin(kind, rec, status, no, requested, 0, 0, 0, nullptr, 1, pos, 0, 1);
        // These results end the part without a record to register, so they are tested before the
        // write.
        if (r == kCsvCannotGoOn || status == kCsvStatusNone || r == kCsvGroupsFollow)
            break;
        // Only a record read with result 0 is registered, and the number the reader put in
        // requested is handed on to the write. Refused records are left out of the count but do
        // not stop the loop.
        if (r == 0 && VN_writeKojin(rec, 0, requested) == kVnOk)
            ++added;
        ++no;
        // Tested after the write because the last record comes together with this status; leaving
        // earlier would lose it.
        if (status == kCsvStatusLast)
            break;
    }
    // The groups are read only if the individuals ended with kCsvGroupsFollow and the skip, which
    // moves pos on, confirms it. Otherwise the function goes straight to closing.
    if (r == kCsvGroupsFollow && VN_CSVSkip_Kojin(status, 1, kind, kCsvSkipGroupPart, pos) == kCsvGroupsFollow) {
        // One buffer of the reader's full member capacity serves all groups; g.memberCount tells
        // how much of it belongs to the current one.
        std::vector<int16_t> members(kCsvMemberBuffer, 0);
        for (;;) {
            GroupRecord g{};
            clearGroupRec(g);
            r = VN_CSVRead_Group(kind, g, status, members.data(), no, 0, 0, 0, nullptr, 1, pos, 1);
            if (r == kCsvCannotGoOn || status == kCsvStatusNone)
                break;
            if (r == 0 && VN_writeGroup(g, 0, g.memberCount, members.data()) == kVnOk)
                ++added;
            if (status == kCsvStatusLast)
                break;
        }
    }
    int16_t logged = 0;
    (void)VN_CSVRead_Close(kCsvEndNormal, logged);
    // Individuals and groups are counted together, so a full table with both parts read back gives
    // 1024 + 1024 = 2048.
    return added;
}

// On Linux ru_maxrss is in kilobytes and is the high-water mark of the whole process, so the
// figure covers filling the table and both formats, not one round trip.
long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // At least one round is run, since the medians below index into the vectors; an argument that
    // is not a number becomes 0 in atoi and is raised to 1.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    const QString full = dir.filePath(QStringLiteral("full.mrv"));
    if (VN_createDataBase(full) != kVnOk)
        return 1;
    fillTable();
    if (VN_closeDataBase(0) != kVnOk)
        return 1;

    // One round trip: the full table opened, written as the file, read into an empty table.
    const auto roundTrip = [&](bool vcard, double& writeMs, double& readMs, int& added) {
        const QString path = dir.filePath(vcard ? QStringLiteral("out.vcf") : QStringLiteral("out.csv"));
        if (VN_openDataBase(full) != kVnOk)
            std::abort();
        // Started after the table is open, so opening it is not part of the write time.
        QElapsedTimer t;
        t.start();
        if ((vcard ? VN_VCardWrite(path) : VN_CSVWrite(path)) != kVnOk)
            std::abort();
        writeMs = double(t.nsecsElapsed()) / 1e6;
        (void)VN_closeDataBase(1);
        if (VN_createDataBase(dir.filePath(QStringLiteral("empty.mrv"))) != kVnOk)
            std::abort();
        // Restarted once the empty table exists, so the read time covers opening the file,
        // parsing, registering and closing the reader, but not creating the table.
        t.restart();
        added = readInto(path, vcard ? kVCardFile : kCsvDestinationFile);
        readMs = double(t.nsecsElapsed()) / 1e6;
        (void)VN_closeDataBase(1);
        return QFileInfo(path).size();
    };

    std::vector<double> ratios, vTimes, cTimes;
    std::printf("round  csv write+read (ms)  vcard write+read (ms)  ratio\n");
    qint64 csvBytes = 0, vcfBytes = 0;
    int csvAdded = 0, vcfAdded = 0;
    for (int i = 0; i < rounds; ++i) {
        double cw = 0, cr = 0, vw = 0, vr = 0;
        csvBytes = roundTrip(false, cw, cr, csvAdded);
        vcfBytes = roundTrip(true, vw, vr, vcfAdded);
        const double c = cw + cr, v = vw + vr;
        // The ratio is taken within a round, so a slow spell of the machine tends to weigh on both
        // formats rather than on one.
        ratios.push_back(v / c);
        cTimes.push_back(c);
        vTimes.push_back(v);
        std::printf("%5d  %7.1f + %7.1f      %7.1f + %7.1f        %.2f\n", i + 1, cw, cr, vw, vr, v / c);
    }
    // Sorting puts the median at size / 2 (index 4 of 9 rounds, the upper middle one for an even
    // count) and the worst ratio at the back. After it, equal indexes no longer mean the same
    // round.
    std::sort(ratios.begin(), ratios.end());
    std::sort(cTimes.begin(), cTimes.end());
    std::sort(vTimes.begin(), vTimes.end());
    std::printf("CSV file %lld bytes, %d entries read back (individuals and groups)\n", csvBytes, csvAdded);
    std::printf("vCard file %lld bytes, %d individuals read back\n", vcfBytes, vcfAdded);
    std::printf("median: CSV %.1f ms, vCard %.1f ms, ratio %.2f (worst %.2f); goal: at most 2.00\n",
                cTimes[cTimes.size() / 2], vTimes[vTimes.size() / 2], ratios[ratios.size() / 2], ratios.back());
    std::printf("peak RSS %ld KB\n", peakKb());
    // Exit code 3 means the median ratio is above 2.0, while 1 means the setup failed; a single
    // bad round does not change the result.
    return ratios[ratios.size() / 2] <= 2.0 ? 0 : 3;
}
