// Times the destination store at full capacity (1024 individuals, 1024 groups of 50 members):
// opening and saving the table file, listing the fullest index tab as the main window does,
// saving with Ctrl+S (save and open again), and a scan of all entries, next to reading and
// writing the same number of bytes with plain file I/O. Two goals are judged on rounds taken in
// turn with their reference, on the median of the rounds: opening the table alone, as a user
// meets it when the file is chosen, against a plain read of the same file (at most 3x); open +
// save against plain read + write + fsync (at most 2x). Run by hand: bench_store [rounds]
#include "store/cp932.h"
#include "store/vn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median time of `run` in milliseconds; `prepare` runs untimed before each round.
double medianMs(int rounds, const std::function<void()>& run,
                const std::function<void()>& prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Readings spread over the kana rows, more of them in the early rows as in a real table.
const char16_t* const kRowStarts[] = {u"あ", u"か", u"さ", u"た", u"な", u"は", u"ま", u"や", u"ら", u"わ", u"A"};

KojinRecord fullKojin(int i)
{
    KojinRecord rec{};
    clearKojinRec(rec);
    rec.regYear = 2026;
    rec.regMonthDay = 12 * 256 + 13;
    const int row = (i * i) % 17 % 11;
    setFieldText(QStringLiteral("株式会社サンプル商事 第%1営業所").arg(i), rec.name, 40);
    setFieldText(QString::fromUtf16(kRowStarts[row]) + QStringLiteral("かぶしきがいしゃさんぷるしょうじ%1").arg(i),
                 rec.yomi, 80);
    setFieldText(QStringLiteral("営業本部 第二営業部\r\n東日本グループ"), rec.busho, 82);
    setFieldText(QStringLiteral("03-1234-%1").arg(i, 4, 10, QLatin1Char('0')), rec.faxNo, 100);
    setFieldText(QStringLiteral("03-9876-%1").arg(i, 4, 10, QLatin1Char('0')), rec.telNo, 32);
    setFieldText(QStringLiteral("user%1@example.co.jp").arg(i), rec.email, 32);
    setFieldText(QStringLiteral("毎週月曜日に送信。担当者不在時は総務へ。"), rec.memo, 64);
    rec.okonomi = uint8_t(i % 6);
    return rec;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.mrv"));

    if (VN_createDataBase(path) != kVnOk)
        return 1;
    for (int i = 1; i <= kMaxKojin; ++i) {
        KojinRecord rec = fullKojin(i);
        if (VN_writeKojin(rec, 0, -1) != kVnOk)
            return 1;
    }
    for (int g = 0; g < kMaxGroup; ++g) {
        GroupRecord rec{};
        clearGroupRec(rec);
        setFieldText(QStringLiteral("配信グループ%1").arg(g), rec.name, 40);
        setFieldText(QString::fromUtf16(kRowStarts[g % 11]) + QStringLiteral("はいしんぐるーぷ%1").arg(g), rec.yomi, 80);
        std::vector<int16_t> members;
        for (int m = 0; m < 50; ++m)
            members.push_back(int16_t((g * 37 + m * 13) % kMaxKojin + 1));
        rec.memberCount = 50;
        if (VN_writeGroup(rec, 0, 50, members.data()) != kVnOk)
            return 1;
    }
    if (VN_closeDataBase(0) != kVnOk)
        return 1;
    const qint64 bytes = QFileInfo(path).size();

    int16_t fullestTag = 1;
    int16_t fullestCount = 0;
    (void)VN_openDataBase(path);
    for (int16_t tag = 1; tag <= 11; ++tag) {
        int16_t n = 0;
        (void)VN_openTag(tag);
        (void)VN_readTagWeightCount(tag, n);
        (void)VN_closeTag();
        if (n > fullestCount) {
            fullestCount = n;
            fullestTag = tag;
        }
    }
    (void)VN_closeDataBase(1);

    const double open = medianMs(rounds, [&] {
        (void)VN_openDataBase(path);
        (void)VN_closeDataBase(1);
    });
    const long faultsBefore = minorFaults();
    for (int i = 0; i < rounds; ++i) {
        (void)VN_openDataBase(path);
        (void)VN_closeDataBase(1);
    }
    const double openFaults = double(minorFaults() - faultsBefore) / rounds;
    const double save = medianMs(rounds, [&] { (void)VN_closeDataBase(0); },
                                 [&] { (void)VN_openDataBase(path); });
    // Saving with Ctrl+S: the table is written, closed and opened again.
    const double saveAndReopen = medianMs(rounds, [&] {
        (void)VN_closeDataBase(0);
        (void)VN_openDataBase(path);
    }, [&] { (void)VN_openDataBase(path); });
    (void)VN_closeDataBase(1);
    (void)VN_openDataBase(path);
    // The main list: every entry of the tab, and the first member of each group.
    const double listTag = medianMs(rounds, [&] {
        int16_t n = 0;
        IndexList entry{};
        IndexList member{};
        GroupRecord rec{};
        (void)VN_openTag(fullestTag);
        (void)VN_readTagWeightCount(fullestTag, n);
        for (int i = 0; i < n; ++i) {
            if (VN_readTagData(entry, fullestTag) == kVnOk && isGroupIdx(entry.idx)
                && VN_openGroup(entry.idx) == kVnOk) {
                if (VN_readGroupData(rec) == kVnOk && rec.memberCount > 0)
                    (void)VN_readGroupMember(member);
                (void)VN_closeGroup();
            }
        }
        (void)VN_closeTag();
    });
    const double scan = medianMs(rounds, [&] {
        int16_t n = 0;
        IndexList entry{};
        (void)VN_beginSRCH(n);
        for (int i = 0; i < n; ++i)
            (void)VN_readSrchData(entry);
        (void)VN_endSRCH();
    });
    (void)VN_closeDataBase(1);

    const QByteArray data(bytes, 'x');
    const QString plainPath = dir.filePath(QStringLiteral("plain.bin"));
    auto plainWrite = [&](bool sync) {
        QFile f(plainPath);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.flush();
        if (sync)
            ::fsync(f.handle());
    };
    auto plainRead = [&] {
        QFile f(plainPath);
        f.open(QIODevice::ReadOnly);
        f.readAll();
    };
    const double write = medianMs(rounds, [&] { plainWrite(false); });
    const double writeSync = medianMs(rounds, [&] { plainWrite(true); });
    const double read = medianMs(rounds, plainRead);

    // Open + save against plain read + write + fsync of the same number of bytes, in turn,
    // round by round. Between the rounds another table is opened, so that each open reads the
    // file instead of taking the table its save kept.
    const QString otherPath = dir.filePath(QStringLiteral("other.mrv"));
    (void)VN_createDataBase(otherPath);
    (void)VN_closeDataBase(0);
    std::vector<double> pairRatios;
    std::vector<double> pairTable, pairPlain;
    for (int i = 0; i < rounds; ++i) {
        (void)VN_openDataBase(otherPath);
        (void)VN_closeDataBase(1);
        QElapsedTimer t;
        t.start();
        (void)VN_openDataBase(path);
        (void)VN_closeDataBase(0);
        const double a = double(t.nsecsElapsed()) / 1e6;
        t.start();
        plainRead();
        plainWrite(true);
        const double b = double(t.nsecsElapsed()) / 1e6;
        pairTable.push_back(a);
        pairPlain.push_back(b);
        pairRatios.push_back(a / b);
    }
    std::sort(pairRatios.begin(), pairRatios.end());
    std::sort(pairTable.begin(), pairTable.end());
    std::sort(pairPlain.begin(), pairPlain.end());

    // Open alone against a plain read of the very same file, in turn, round by round. The table
    // is closed without saving before each open, so that the open reads and checks the file;
    // the plain read takes all its bytes into memory in one piece.
    auto readTableFile = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll().size();
    };
    std::vector<double> openRatios, openAlone, openPlain;
    (void)VN_openDataBase(otherPath);   // lets go of the table the last save kept
    for (int i = 0; i < rounds; ++i) {
        // Whichever goes second finds the file's pages warm in the processor's caches: the two
        // take turns at going first.
        (void)VN_closeDataBase(1);
        QElapsedTimer t;
        qint64 got = 0;
        double b = 0;
        if (i % 2) {
            t.start();
            got = readTableFile();
            b = double(t.nsecsElapsed()) / 1e6;
        }
        t.start();
        const int16_t opened = VN_openDataBase(path);
        const double a = double(t.nsecsElapsed()) / 1e6;
        if (i % 2 == 0) {
            t.start();
            got = readTableFile();
            b = double(t.nsecsElapsed()) / 1e6;
        }
        if (opened != kVnOk || got != bytes) {
            std::fprintf(stderr, "the table could not be opened or read (round %d)\n", i);
            return 1;
        }
        openAlone.push_back(a);
        openPlain.push_back(b);
        openRatios.push_back(a / b);
    }
    (void)VN_closeDataBase(1);
    std::sort(openRatios.begin(), openRatios.end());
    std::sort(openAlone.begin(), openAlone.end());
    std::sort(openPlain.begin(), openPlain.end());

    std::printf("table file: %lld bytes, median of %d rounds\n", static_cast<long long>(bytes), rounds);
    std::printf("open + close            %8.3f ms   plain read          %8.3f ms   ratio %5.2f\n",
                open, read, open / read);
    std::printf("save (atomic, synced)   %8.3f ms   plain write + fsync %8.3f ms   ratio %5.2f\n",
                save, writeSync, save / writeSync);
    std::printf("                                        plain write         %8.3f ms   ratio %5.2f\n",
                write, save / write);
    std::printf("open + save             %8.3f ms   read + write + fsync %7.3f ms   ratio %5.2f\n",
                open + save, read + writeSync, (open + save) / (read + writeSync));
    std::printf("Ctrl+S (save, open again) %6.3f ms   plain write + fsync %8.3f ms   ratio %5.2f\n",
                saveAndReopen, writeSync, saveAndReopen / writeSync);
    std::printf("\nopen + save in turn with read + write + fsync, %d rounds:\n", rounds);
    std::printf("  open + save       median %8.3f ms   max %8.3f ms\n", pairTable[pairTable.size() / 2], pairTable.back());
    std::printf("  read+write+fsync  median %8.3f ms   max %8.3f ms\n", pairPlain[pairPlain.size() / 2], pairPlain.back());
    std::printf("  ratio per round   min %5.2f   median %5.2f   max %5.2f\n", pairRatios.front(),
                pairRatios[pairRatios.size() / 2], pairRatios.back());
    std::printf("  page faults per open, after the first: %.1f\n", openFaults);
    // The sync's time on this shared disk varies from round to round on either side, so the
    // goal is read on the median of the rounds; the faults show that no open fetches its
    // memory anew.
    const bool met = pairRatios[pairRatios.size() / 2] <= 2.0;
    std::printf("goal: open + save <= 2x read + write + fsync (median of the rounds): %s\n\n", met ? "met" : "NOT met");
    std::printf("open alone in turn with a plain read of the same file, %d rounds:\n", rounds);
    std::printf("  open              median %8.3f ms   max %8.3f ms\n", openAlone[openAlone.size() / 2], openAlone.back());
    std::printf("  plain read        median %8.3f ms   max %8.3f ms\n", openPlain[openPlain.size() / 2], openPlain.back());
    std::printf("  ratio per round   min %5.2f   median %5.2f   max %5.2f\n", openRatios.front(),
                openRatios[openRatios.size() / 2], openRatios.back());
    const bool openMet = openRatios[openRatios.size() / 2] <= 3.0;
    std::printf("goal: open <= 3x a plain read of the same bytes (median of the rounds): %s\n\n",
                openMet ? "met" : "NOT met");
    std::printf("list tag %d (%d entries) %7.3f ms\n", fullestTag, fullestCount, listTag);
    std::printf("scan all %d entries     %8.3f ms\n", kMaxKojin + kMaxGroup, scan);
    return 0;
}
