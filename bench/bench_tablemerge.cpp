// Merging a full table file (1024 individuals with every text set, 1024 groups of 50) through
// the menu's "ﾌｧｸｽ宛先表ﾌｧｲﾙ" with the main window, its progress window and the grid redrawn
// at the end, into an empty table (everything registered); and a table one short of full in
// both parts (1023 + 1023) merged into itself: everything a duplicate, each record checked
// against every entry, the slowest duplicate check (a full table would stop at its maxima
// before checking anything). Prints the median of repeated runs in ms.
//   bench_tablemerge [runs]
// Under xvfb-run the progress window is painted on a real display.
#include "app/globals.h"
#include "benchsupport.h"
#include "app/textrules.h"
#include "mainwin/frmMain.h"
#include "store/vn.h"
#include "scripteddesktop.h"
#include "ui/desktop.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void fillTable(int count)
{
    for (int i = 1; i <= count; ++i) {
        KojinRecord r;
        std::memset(&r, 0, sizeof r);
        clearKojinRec(r);
        r.regYear = 2026;
        r.regMonthDay = 3 * 256 + 1;
        strToField(QStringLiteral("株式会社サンプル商事 第%1営業所").arg(i), r.name);
        strToField(QStringLiteral("さんぷるしょうじ %1").arg(i), r.yomi);
        strToField(QStringLiteral("営業本部 第%1営業部\r\n第%2課").arg(i % 9).arg(i % 5), r.busho);
        strToField(QStringLiteral("03-%1-%2").arg(1000 + i).arg(2000 + i), r.faxNo);
        strToField(QStringLiteral("03-%1-0000").arg(1000 + i), r.telNo);
        strToField(QStringLiteral("sales%1@example.co.jp").arg(i), r.email);
        strToField(QStringLiteral("午前中は不在"), r.memo);
        r.okonomi = uint8_t(i % 6);
        (void)VN_writeKojin(r, 0, -1);
    }
    for (int j = 0; j < count; ++j) {
        GroupRecord g;
        std::memset(&g, 0, sizeof g);
        clearGroupRec(g);
        strToField(QStringLiteral("グループ%1 全営業所").arg(j), g.name);
        strToField(QStringLiteral("ぐるーぷ%1").arg(j), g.yomi);
        std::vector<int16_t> members;
        for (int m = 0; m < 50; ++m)
            members.push_back(int16_t(1 + (j + m * 20) % count));
        g.memberCount = 50;
        (void)VN_writeGroup(g, 0, 50, members.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    useBenchFolders(dir);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;

    ScriptedDesktop desk([](const QString& why) { std::fprintf(stderr, "unexpected: %s\n", qPrintable(why)); });
    setDesktopBackend(&desk);
    const QString full = writeBenchTable(dir, QStringLiteral("full.mrv"), [] { fillTable(kMaxKojin); });
    const QString nearlyFull = writeBenchTable(dir, QStringLiteral("nearly.mrv"), [] { fillTable(kMaxKojin - 1); });

    startWith();
    frmMain main;
    main.formLoad();
    main.show();

    const auto mergeOnce = [&](const QString& other) {
        desk.answerFileDialog(other);
        desk.expectBox(vbYes);
        QElapsedTimer t;
        t.start();
        main.ReadFile(0)->trigger();
        return double(t.nsecsElapsed()) / 1e6;
    };

    std::vector<double> intoEmpty, intoItself;
    int16_t k = 0, g = 0;
    for (int i = 0; i < runs; ++i) {
        (void)VN_createDataBase(dir.filePath(QStringLiteral("empty%1.mrv").arg(i)));
        intoEmpty.push_back(mergeOnce(full));
        (void)VN_readDataCount(k, g);
        if (k != kMaxKojin || g != kMaxGroup) {
            std::fprintf(stderr, "merge into the empty table gave %d individuals, %d groups\n", k, g);
            return 1;
        }
    }
    for (int i = 0; i < runs; ++i) {
        (void)VN_openDataBase(nearlyFull);
        intoItself.push_back(mergeOnce(nearlyFull));
        (void)VN_readDataCount(k, g);
        if (k != kMaxKojin - 1 || g != kMaxGroup - 1) {
            std::fprintf(stderr, "merge into itself gave %d individuals, %d groups\n", k, g);
            return 1;
        }
    }
    std::printf("full table (1024 individuals, 1024 groups of 50) into an empty table: %8.1f ms (median of %d)\n",
                median(intoEmpty), runs);
    std::printf("1023 + 1023 groups of 50 merged into itself (all duplicates):       %8.1f ms (median of %d)\n",
                median(intoItself), runs);
    fileModified = 0;
    (void)VN_closeDataBase(1);
    setDesktopBackend(nullptr);
    return 0;
}
