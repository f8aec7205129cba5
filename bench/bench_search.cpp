// The search window's search over a full table (1024 individuals, 1024 groups) next to a plain
// substring scan of the same texts already in memory, once decoded (QString::contains) and once
// as the stored bytes. The search reads every entry from the store, tests it, sorts the
// results by reading and fills the result grid; the scans only test. Prints the median and the
// fastest of repeated runs of each, in milliseconds, for a text that few entries hold, one
// that a tenth of the groups hold and one that none holds.
//   bench_search [runs]
#include "app/globals.h"
#include "benchsupport.h"
#include "app/textrules.h"
#include "entry/frmSrch.h"
#include "mainwin/frmMain.h"
#include "scripteddesktop.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QComboBox>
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

const char* const kKana[] = {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ"};

// Realistic texts: every entry a name, a reading, a two-line department and a memo; every
// 64th individual in the Osaka branch, every tenth group a "連絡網".
void fillTable()
{
    for (int i = 0; i < 1024; ++i) {
        KojinRecord r;
        std::memset(&r, 0, sizeof r);
        clearKojinRec(r);
        strToField(QStringLiteral("取引先 %1 株式会社").arg(i), r.name);
        strToField(QString::fromUtf8(kKana[i % 10]) + QStringLiteral("とりひきさき%1").arg(i, 4, 10, QLatin1Char('0')), r.yomi);
        strToField(QStringLiteral("03-%1-%2").arg(1000 + i).arg(9999 - i), r.faxNo);
        strToField(i % 64 == 5 ? QStringLiteral("大阪支店\r\n営業課") : QStringLiteral("第%1営業部\r\n第二課").arg(i % 17), r.busho);
        strToField(QStringLiteral("午前中は会議のため午後に送信 %1").arg(i % 9), r.memo);
        (void)VN_writeKojin(r, 0, -1);
    }
    for (int g = 0; g < 1024; ++g) {
        GroupRecord rec;
        std::memset(&rec, 0, sizeof rec);
        clearGroupRec(rec);
        strToField(g % 10 == 0 ? QStringLiteral("営業連絡網 %1").arg(g) : QStringLiteral("グループ %1").arg(g), rec.name);
        strToField(QString::fromUtf8(kKana[g % 10]) + QStringLiteral("ぐるーぷ%1").arg(g, 4, 10, QLatin1Char('0')), rec.yomi);
        const int16_t members[3] = {int16_t(g % 1024 + 1), int16_t((g + 1) % 1024 + 1), int16_t((g + 2) % 1024 + 1)};
        rec.memberCount = 3;
        (void)VN_writeGroup(rec, 0, 3, members);
    }
}

// The texts a search tests, decoded once.
struct Texts {
    QString name, yomi, memo, busho;
    bool group;
};

std::vector<Texts> readTexts()
{
    std::vector<Texts> out;
    int16_t count = 0;
    if (VN_beginSRCH(count) == 0) {
        IndexList e;
        for (int i = 0; i < count; ++i)
            if (VN_readSrchData(e) == 0)
                out.push_back({fieldToStr(e.name), fieldToStr(e.yomi), fieldToStr(e.memo), fieldToStr(e.busho),
                               isGroupIdx(e.idx)});
    }
    (void)VN_endSRCH();
    return out;
}

// The same entries as the store gives them, kept in memory.
std::vector<IndexList> readEntries()
{
    std::vector<IndexList> out;
    int16_t count = 0;
    if (VN_beginSRCH(count) == 0) {
        IndexList e;
        for (int i = 0; i < count; ++i)
            if (VN_readSrchData(e) == 0)
                out.push_back(e);
    }
    (void)VN_endSRCH();
    return out;
}

bool holds(const char* field, std::size_t width, QByteArrayView key)
{
    return QByteArrayView(field, qsizetype(strnlen(field, width))).contains(key);
}

// A second reference on the stored bytes: each field up to its NUL searched for the text's
// Shift-JIS bytes (which alone may find a text that straddles two characters).
int __attribute__((noinline)) scanBytes(const std::vector<IndexList>& entries, const QByteArray& key)
{
    int found = 0;
    for (const IndexList& e : entries) {
        if (holds(e.name, sizeof e.name, key) || holds(e.yomi, sizeof e.yomi, key)
            || (!isGroupIdx(e.idx) && (holds(e.memo, sizeof e.memo, key) || holds(e.busho, sizeof e.busho, key))))
            ++found;
    }
    return found;
}

// The reference: name, reading, memo, department in that order, exact comparison.
int __attribute__((noinline)) scan(const std::vector<Texts>& texts, const QString& key)
{
    int found = 0;
    for (const Texts& t : texts) {
        if (t.name.contains(key) || t.yomi.contains(key)
            || (!t.group && (t.memo.contains(key) || t.busho.contains(key))))
            ++found;
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    useBenchFolders(dir);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 501;

    ScriptedDesktop quiet;
    setDesktopBackend(&quiet);
    (void)VN_ReadFaxFileInfo();
    startWith(writeBenchTable(dir, QStringLiteral("full.mrv"), fillTable));
    frmMain main;
    main.formLoad();
    main.mnuEXE_Click(0);
    frmSrch* w = frmSrch::instance();
    if (!w) {
        std::fprintf(stderr, "the search window did not open\n");
        return 1;
    }
    auto* box = w->findChild<QComboBox*>(QStringLiteral("cboSearchKey"));
    const std::vector<Texts> texts = readTexts();
    const std::vector<IndexList> entries = readEntries();
    std::printf("entries: %zu\n", texts.size());

    const QString keys[] = {QStringLiteral("大阪支店"), QStringLiteral("連絡網"), QStringLiteral("存在しない")};
    for (const QString& key : keys) {
        box->setEditText(key);
        w->cmdSrch_Exec(0);   // the history takes the text once
        const int results = w->resultCount();
        const int scanned = scan(texts, key);
        // Each runs in a batch of its own, one after the other, so that neither pays for the
        // memory the other leaves behind; the median and the fastest run are printed.
        const QByteArray keyBytes = toSjis(key);
        std::vector<double> searching, scanning, scanningBytes;
        QElapsedTimer t;
        volatile int sink = 0;
        for (int i = 0; i < runs; ++i) {
            t.start();
            w->cmdSrch_Exec(0);
            searching.push_back(t.nsecsElapsed() / 1e6);
        }
        for (int i = 0; i < runs; ++i) {
            t.start();
            sink = sink + scan(texts, key);
            scanning.push_back(t.nsecsElapsed() / 1e6);
        }
        for (int i = 0; i < runs; ++i) {
            t.start();
            sink = sink + scanBytes(entries, keyBytes);
            scanningBytes.push_back(t.nsecsElapsed() / 1e6);
        }
        auto fastest = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
        std::printf("\"%s\": %d results (scans find %d and %d)\n", qPrintable(key), results, scanned,
                    scanBytes(entries, keyBytes));
        std::printf("  search (read, test, sort, fill):   %7.3f ms median, %7.3f ms fastest (%d runs)\n",
                    median(searching), fastest(searching), runs);
        std::printf("  scan of the decoded texts:         %7.3f ms median, %7.3f ms fastest  ratio %5.2f / %5.2f\n",
                    median(scanning), fastest(scanning), median(searching) / median(scanning),
                    fastest(searching) / fastest(scanning));
        std::printf("  scan of the stored bytes:          %7.3f ms median, %7.3f ms fastest  ratio %5.2f / %5.2f\n",
                    median(scanningBytes), fastest(scanningBytes), median(searching) / median(scanningBytes),
                    fastest(searching) / fastest(scanningBytes));
    }
    w->close();
    setDesktopBackend(nullptr);
    return 0;
}
