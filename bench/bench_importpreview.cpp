// Opening the import preview on a full-size CSV file: a table of 1024 individuals and 1024 groups
// of 50 members written in the standard layout (about 400 KB), previewed over a table that
// holds the same entries (so that every row is compared with the table). Times the whole window
// (the file detected, the first rows read and shown, one pass for the counts) and the store's
// part alone. Prints the median and the fastest of repeated runs, in milliseconds.
//   bench_importpreview [runs]
#include "app/globals.h"
#include "app/textrules.h"
#include "benchsupport.h"
#include "exchange/frmImportPreview.h"
#include "scripteddesktop.h"
#include "store/cp932.h"
#include "store/importpreview.h"
#include "store/vn.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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

void fillTable()
{
    for (int i = 0; i < 1024; ++i) {
        KojinRecord r;
        std::memset(&r, 0, sizeof r);
        clearKojinRec(r);
        strToField(QStringLiteral("取引先 %1 株式会社").arg(i), r.name);
        strToField(QStringLiteral("とりひきさき%1").arg(i, 4, 10, QLatin1Char('0')), r.yomi);
        strToField(QStringLiteral("03-%1-%2").arg(1000 + i).arg(9999 - i), r.faxNo);
        strToField(QStringLiteral("第%1営業部\r\n第二課").arg(i % 17), r.busho);
        strToField(QStringLiteral("午前中は会議のため午後に送信 %1").arg(i % 9), r.memo);
        (void)VN_writeKojin(r, 0, -1);
    }
    for (int g = 0; g < 1024; ++g) {
        GroupRecord rec;
        std::memset(&rec, 0, sizeof rec);
        clearGroupRec(rec);
        strToField(QStringLiteral("グループ %1").arg(g), rec.name);
        strToField(QStringLiteral("ぐるーぷ%1").arg(g, 4, 10, QLatin1Char('0')), rec.yomi);
        int16_t members[50];
        for (int k = 0; k < 50; ++k)
            members[k] = int16_t((g + k * 7) % 1024 + 1);
        rec.memberCount = 50;
        (void)VN_writeGroup(rec, 0, 50, members);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    useBenchFolders(dir);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 51;

    ScriptedDesktop quiet;
    setDesktopBackend(&quiet);
    const QString table = writeBenchTable(dir, QStringLiteral("full.mrv"), fillTable);
    const QString csv = dir.filePath(QStringLiteral("full.csv"));
    (void)VN_openDataBase(table);
    (void)VN_CSVWrite(csv);
    std::printf("file: %lld bytes\n", QFileInfo(csv).size());

    std::vector<double> window, store;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        {
            frmImportPreview preview(frmImportPreview::Kind::csv, csv, 0);
            if (!preview.isReadable() || preview.result().counts.duplicates != 1024) {
                std::printf("unexpected: %s, %d duplicates\n", qPrintable(preview.failure()),
                            preview.result().counts.duplicates);
                return 1;
            }
        }
        window.push_back(double(t.nsecsElapsed()) / 1e6);

        t.start();
        CsvPreviewFile file;
        (void)file.open(csv);
        const PreviewResult r = file.read(file.proposal(), frmImportPreview::kShownRows, 1);
        store.push_back(double(t.nsecsElapsed()) / 1e6);
        if (r.counts.duplicates != 1024)
            return 1;
    }
    std::printf("preview window opened (runs %d): median %.1f ms, fastest %.1f ms\n", runs, median(window),
                *std::min_element(window.begin(), window.end()));
    std::printf("store part (detect, rows, counts): median %.1f ms, fastest %.1f ms\n", median(store),
                *std::min_element(store.begin(), store.end()));
    (void)VN_closeDataBase(0);
    setDesktopBackend(nullptr);
    return 0;
}
