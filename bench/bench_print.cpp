// Printing a full table: 1024 individuals and 1024 groups of 50 members, to a PDF file, in
// registration order and in reading order. Checks the page count against the 96-line rule
// computed here on its own, and that no block is split (pdftotext: every block's last line is
// on the page of its head), and reports the time of composing and of writing the PDF. Then
// opens the print preview and pages through it, and reports the memory it adds.
//
// Run: QT_QPA_PLATFORM=offscreen ./bench/bench_print [folder to keep the PDF files in]
#include "app/globals.h"
#include "app/textrules.h"
#include "exchange/printlist.h"
#include "mainwin/frmMain.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/fonts.h"
#include "ui/printpreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <malloc.h>
#include <cstring>

namespace {

// The resident memory of this process now, in kB.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

QString personName(int i)
{
    static const char* const suffixes[4] = {"", " 商事", " 株式会社ｻﾝﾌﾟﾙ", " 第二営業部 課長代理"};
    return QStringLiteral("宛先%1").arg(i, 4, 10, QLatin1Char('0')) + QString::fromUtf8(suffixes[i % 4]);
}

QString personReading(int i)
{
    static const char* const rows[11] = {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ", "A"};
    return QString::fromUtf8(rows[i % 11]) + QStringLiteral("%1").arg(1024 - i, 4, 10, QLatin1Char('0'));
}

int16_t memberOf(int g, int j)
{
    return int16_t((g * 37 + j * 11) % 1024 + 1);
}

// The lines of each block as the 96-line rule counts them, in registration order.
std::vector<int> blockLines()
{
    std::vector<int> lines;
    for (int i = 1; i <= 1024; ++i) {
        int n = 5 + 1;                       // every individual has a memo
        if (i % 2)
            ++n;                             // telephone
        if (i % 3 == 0)
            ++n;                             // e-mail
        if (i % 5 == 0 || i % 7 == 0)
            ++n;                             // confidential box / relay broadcast
        lines.push_back(n);
    }
    for (int g = 1; g <= 1024; ++g) {
        int n = 4;
        int counter = 22;
        for (int k = 1; k <= 50; ++k) {
            const int d = 4 + getByteLen(personName(memberOf(g, k - 1)));
            if (counter + d > 110) {
                ++n;
                counter = 22 + d;
            } else {
                counter += d;
            }
        }
        lines.push_back(n);
    }
    return lines;
}

int pagesByRule(const std::vector<int>& lines)
{
    int pages = 1;
    int used = 1;
    for (int n : lines) {
        if (used + n > 96) {
            ++pages;
            used = 1;
        }
        used += n;
    }
    return pages;
}

void fillTable()
{
    for (int i = 1; i <= 1024; ++i) {
        KojinRecord r;
        std::memset(&r, 0, sizeof r);
        clearKojinRec(r);
        r.regYear = 2026;
        r.regMonthDay = 12 * 256 + 1;
        strToField(personName(i), r.name);
        strToField(personReading(i), r.yomi);
        strToField(QStringLiteral("03-%1-0000").arg(i, 4, 10, QLatin1Char('0')), r.faxNo);
        strToField(QStringLiteral("営業本部\r\n第%1課").arg(i % 9 + 1), r.busho);
        if (i % 2)
            strToField(QStringLiteral("03-1234-%1").arg(i, 4, 10, QLatin1Char('0')), r.telNo);
        if (i % 3 == 0)
            strToField(QStringLiteral("user%1@example.jp").arg(i), r.email);
        strToField(QStringLiteral("末尾%1").arg(i), r.memo);
        if (i % 5 == 0) {
            r.sendOption = 1;
            strToField(QStringLiteral("12"), r.boxNo);
            strToField(QStringLiteral("3456"), r.boxPass);
        } else if (i % 7 == 0) {
            r.sendOption = 2;
            strToField(QStringLiteral("34"), r.relayId);
            strToField(QStringLiteral("1,2,3"), r.dohoList);
        }
        r.okonomi = uint8_t(i % 6);
        (void)VN_writeKojin(r, 0, -1);
    }
    for (int g = 1; g <= 1024; ++g) {
        GroupRecord r;
        std::memset(&r, 0, sizeof r);
        clearGroupRec(r);
        r.regYear = 2026;
        r.regMonthDay = 12 * 256 + 1;
        strToField(QStringLiteral("グループ%1").arg(g, 4, 10, QLatin1Char('0')), r.name);
        strToField(personReading(g), r.yomi);
        int16_t members[50];
        for (int j = 0; j < 50; ++j)
            members[j] = memberOf(g, j);
        r.memberCount = 50;
        (void)VN_writeGroup(r, 0, 50, members);
    }
}

QString run(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(600000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every block whose head is on a page has its last line there too: an individual's memo
// "末尾N", a group's 50th member "(50)".
bool noBlockSplit(const QString& pdf, int& pages)
{
    QStringList texts = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!texts.isEmpty() && texts.last().trimmed().isEmpty())
        texts.removeLast();
    pages = int(texts.size());
    static const QRegularExpression head(QStringLiteral("^\\s*(\\d+):"), QRegularExpression::MultilineOption);
    static const QRegularExpression groupHead(QStringLiteral("^\\s*\\d+:【ふりがな】"), QRegularExpression::MultilineOption);
    static const QRegularExpression memo(QStringLiteral("末尾(\\d+)"));
    bool whole = true;
    for (const QString& page : texts) {
        int groups = 0;
        auto gt = groupHead.globalMatch(page);
        while (gt.hasNext()) {
            gt.next();
            ++groups;
        }
        const int ends = int(page.count(QStringLiteral("(50)")));
        int individuals = 0;
        auto it = head.globalMatch(page);
        while (it.hasNext()) {
            it.next();
            ++individuals;
        }
        individuals -= groups;
        int memos = 0;
        auto mt = memo.globalMatch(page);
        while (mt.hasNext()) {
            mt.next();
            ++memos;
        }
        if (groups != ends || individuals != memos)
            whole = false;
    }
    return whole;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installJapaneseFonts();
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("run")).toUtf8());

    const QString table = dir.filePath(QStringLiteral("full.mrv"));
    (void)VN_createDataBase(table);
    QElapsedTimer t;
    t.start();
    fillTable();
    (void)VN_closeDataBase(0);
    std::printf("table of 1024 individuals and 1024 groups of 50 written in %lld ms\n", (long long)t.elapsed());

    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio"), table};
    auto* main = new frmMain();
    main->formLoad();

    const int expected = pagesByRule(blockLines());
    std::printf("pages by the 96-line rule (registration order): %d\n", expected);

    for (int order : {0, 1}) {
        (void)VN_IniInfoSetPrintInfo(int16_t(order));
        const QString keep = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path();
        const QString pdf = keep + QStringLiteral("/full%1.pdf").arg(order);
        QElapsedTimer c;
        c.start();
        const PrintDocument doc = composeDestList();
        const qint64 composeMs = c.elapsed();

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QElapsedTimer o;
        o.start();
        const bool ok = outputPrintDocument(doc, printer);
        const qint64 outputMs = o.elapsed();

        int pdfPages = 0;
        const bool whole = noBlockSplit(pdf, pdfPages);
        std::printf("%s order: composed %d pages in %lld ms, PDF written in %lld ms (%s, %.1f MB), "
                    "total %lld ms; PDF pages %d; every block whole: %s\n",
                    order == 0 ? "registration" : "reading", int(doc.pages.size()), (long long)composeMs,
                    (long long)outputMs, ok ? "ok" : "FAILED", QFileInfo(pdf).size() / 1e6,
                    (long long)(composeMs + outputMs), pdfPages, whole ? "yes" : "NO");
        if (order == 0 && int(doc.pages.size()) != expected)
            std::printf("MISMATCH: %d pages composed, %d by the rule\n", int(doc.pages.size()), expected);
    }
    // The print preview of the full table in reading order, paged through from the first page
    // to the last: the resident memory it adds while it is open, against the goal of 15 MB.
    // (Freed memory of the PDF runs is given back first, so that it does not hide what the
    // preview takes.)
    setStandardDesktopBackend(&realDesktop());
    malloc_trim(0);
    const long before = residentKb();
    long during = 0;
    int pages = 0;
    int drawn = 0;
    QTimer::singleShot(300, [&] {
        auto* preview = qobject_cast<PrintPreviewDialog*>(QApplication::activeModalWidget());
        if (preview == nullptr)
            return;
        pages = preview->pageCount();
        for (int p = 1; p <= pages; ++p) {
            preview->showPage(p);
            preview->repaint();
        }
        during = residentKb();
        drawn = preview->pagesDrawn();
        preview->reject();
    });
    main->printPreviewCommand();
    std::printf("print preview: %d pages, %d drawn while paging through, resident memory +%.1f MB while open\n",
                pages, drawn, double(during - before) / 1024.0);
    std::printf("goal: print preview of the full table <= +15 MB: %s\n",
                pages > 0 && during - before <= 15 * 1024 ? "met" : "NOT met");
    fileModified = 0;
    delete main;
    (void)VN_closeDataBase(1);
    return 0;
}
