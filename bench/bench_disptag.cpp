// Listing a tab of 1024 entries (dispTag) next to filling the same grid with the same texts
// already sorted (a model reset). Listed are: the tab listed again as it was (a click on its
// index tab, a resize), the tab after one of its entries was rewritten (every edit lists it
// again), and the tab with no row kept from before (the first listing of a table). The runs
// of each kind take turns with the reference; the median of each is printed in milliseconds,
// and each kind is judged against its goal. Each side includes reading the texts of the rows a
// first drawing shows (up to 40), since the list makes its rows when they are shown.
//   bench_disptag [runs]
#include "app/globals.h"
#include "benchsupport.h"
#include "app/textrules.h"
#include "mainwin/frmMain.h"
#include "store/vn.h"
#include "scripteddesktop.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"
#include "ui/gridmodel.h"
#include "ui/icons.h"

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

void fillTable()
{
    // 1024 individuals on tab あ with realistic texts, and every entry's reading distinct.
    const char* const kana[] = {"あ", "い", "う", "え", "お"};
    for (int i = 0; i < 1024; ++i) {
        KojinRecord r;
        std::memset(&r, 0, sizeof r);
        clearKojinRec(r);
        strToField(QStringLiteral("宛先 %1 株式会社 営業部").arg(i), r.name);
        strToField(QString::fromUtf8(kana[i % 5]) + QStringLiteral("さき%1").arg(1023 - i, 4, 10, QLatin1Char('0')), r.yomi);
        strToField(QStringLiteral("03-%1-%2").arg(1000 + i).arg(9999 - i), r.faxNo);
        strToField(QStringLiteral("第%1営業部\r\n第二課").arg(i % 17), r.busho);
        strToField(QStringLiteral("03-5%1").arg(i, 7, 10, QLatin1Char('0')), r.telNo);
        (void)VN_writeKojin(r, 0, -1);
    }
}

// Resets the grid's model with texts already sorted (a QTableView over a model that holds
// them): the reference that listing is measured against.
void __attribute__((noinline)) fillSorted(FlexGrid* grid, const std::vector<QStringList>& texts, quint8 picture)
{
    const int rows = int(texts.size());
    const int cols = grid->cols();
    QVector<GridModel::Row> cells(rows);
    for (int r = 0; r < rows; ++r) {
        cells[r].texts = QVector<QString>(texts[r].begin(), texts[r].end());
        cells[r].pictures.resize(cols);
        if (texts[r][0].isEmpty())
            cells[r].pictures[0] = picture;
    }
    grid->setRowTexts(std::move(cells), rows + 1);
}

// Reads the texts of the rows a first drawing of the list shows, as the view asks for them: a
// listing that makes rows only when they are shown pays for them here.
void readShown(FlexGrid* grid)
{
    const int shown = std::min(grid->rows(), 40);
    for (int r = 1; r < shown; ++r)
        for (int c = 0; c < grid->cols(); ++c)
            (void)grid->gridModel()->data(grid->gridModel()->index(r - 1, c), Qt::DisplayRole);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    useBenchFolders(dir);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 21;

    ScriptedDesktop quiet;
    setDesktopBackend(&quiet);
    startWith(writeBenchTable(dir, QStringLiteral("full.mrv"), fillTable));
    frmMain main;
    main.formLoad();
    FlexGrid* grid = main.grid();

    // The texts dispTag shows, taken once, already sorted.
    main.dispTag(0, 1);
    const int rows = main.listCountValue();
    const int cols = grid->cols();
    std::vector<QStringList> texts(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            texts[r] << grid->textMatrix(r + 1, c);

    const quint8 picture = grid->pictureNumber(groupIcon());
    std::vector<double> again, changed, firstListing, filling;
    QElapsedTimer t;
    KojinRecord rec;
    std::memset(&rec, 0, sizeof rec);
    for (int i = 0; i < runs; ++i) {
        t.start();
        fillSorted(grid, texts, picture);
        readShown(grid);
        filling.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        main.dispTag(0, 1);
        readShown(grid);
        again.push_back(t.nsecsElapsed() / 1e6);

        // One entry rewritten with its own texts: it gets a new stamp and is read again.
        const int16_t idx = int16_t(1 + (i * 97) % 1024);
        if (VN_readKojin(rec, idx) != kVnOk || VN_writeKojin(rec, idx, -1) != kVnOk) {
            std::fprintf(stderr, "entry %d could not be rewritten\n", idx);
            return 1;
        }
        t.start();
        main.dispTag(0, 1);
        readShown(grid);
        changed.push_back(t.nsecsElapsed() / 1e6);

        main.forgetListedRows();
        t.start();
        main.dispTag(0, 1);
        readShown(grid);
        firstListing.push_back(t.nsecsElapsed() / 1e6);
    }
    const double reference = median(filling);
    std::printf("entries listed:                          %d\n", rows);
    std::printf("model reset with the sorted texts:       %8.3f ms (median of %d)\n", reference, runs);
    std::printf("dispTag, tab as it was:                  %8.3f ms  ratio %5.2f\n", median(again), median(again) / reference);
    std::printf("dispTag, one entry rewritten:            %8.3f ms  ratio %5.2f\n", median(changed), median(changed) / reference);
    std::printf("dispTag, no row kept (first listing):    %8.3f ms  ratio %5.2f\n", median(firstListing),
                median(firstListing) / reference);
    std::printf("goal: listing <= 1.5x the model reset, tab as it was: %s\n",
                median(again) / reference <= 1.5 ? "met" : "NOT met");
    std::printf("goal: listing <= 1.5x the model reset, one entry rewritten: %s\n",
                median(changed) / reference <= 1.5 ? "met" : "NOT met");
    // What a user meets when a table is opened: the fullest tab listed with no row from before.
    std::printf("goal: first listing <= 5x the model reset: %s\n",
                median(firstListing) / reference <= 5.0 ? "met" : "NOT met");
    setDesktopBackend(nullptr);
    return 0;
}
