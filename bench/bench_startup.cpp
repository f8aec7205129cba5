// Start-up of the program against two minimal Qt programs (bench_startup_minimal) that show a
// QMainWindow holding a QTableWidget at the program's window size: the plain one, and one that
// also shows Japanese text in the IPA font and opens the same ICU converter and collator as the
// program ("japanese"). The runs take turns, round by round. Each program reports the monotonic
// time of every drawing of its window, its size and its peak memory (KARUMIO_STARTUP_PROBE).
// Judged, on the median of the rounds:
//  - without a file, the program's first drawing against the plain minimal program's;
//  - with a full table (1024 individuals and 1024 groups of 50, all on tab あ), the table shown
//    (the last drawing of the start) against the Japanese minimal program's table shown;
//  - the peak memory with the full table against the Japanese minimal program's.
// Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_startup [rounds]
// Without a display, "bench_startup --write-table <path>" only writes the full table, for
// profiling the program on it.
#include "store/cp932.h"
#include "store/vn.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

bool makeFullTable(const QString& path)
{
    if (VN_createDataBase(path) != kVnOk)
        return false;
    for (int i = 1; i <= kMaxKojin; ++i) {
        KojinRecord rec{};
        clearKojinRec(rec);
        setFieldText(QStringLiteral("株式会社サンプル商事 第%1営業所").arg(i), rec.name, 40);
        setFieldText(QStringLiteral("あかさたなかぶしきがいしゃ%1").arg(i), rec.yomi, 80);
        setFieldText(QStringLiteral("営業本部 第二営業部\r\n東日本グループ"), rec.busho, 82);
        setFieldText(QStringLiteral("03-1234-%1").arg(i, 4, 10, QLatin1Char('0')), rec.faxNo, 100);
        setFieldText(QStringLiteral("03-9876-%1").arg(i, 4, 10, QLatin1Char('0')), rec.telNo, 32);
        setFieldText(QStringLiteral("user%1@example.co.jp").arg(i), rec.email, 32);
        setFieldText(QStringLiteral("毎週月曜日に送信。"), rec.memo, 64);
        if (VN_writeKojin(rec, 0, -1) != kVnOk)
            return false;
    }
    for (int g = 0; g < kMaxGroup; ++g) {
        GroupRecord rec{};
        clearGroupRec(rec);
        setFieldText(QStringLiteral("配信グループ%1").arg(g), rec.name, 40);
        setFieldText(QStringLiteral("あいしんぐるーぷ%1").arg(g), rec.yomi, 80);
        std::vector<int16_t> members;
        for (int m = 0; m < 50; ++m)
            members.push_back(int16_t((g * 37 + m * 13) % kMaxKojin + 1));
        if (VN_writeGroup(rec, 0, 50, members.data()) != kVnOk)
            return false;
    }
    return VN_closeDataBase(0) == kVnOk;
}

struct Run {
    bool ok = false;
    double firstMs = 0;
    double lastMs = 0;
    long peakKb = 0;
    QByteArray size;   // "<width>x<height>" of the window
};

Run launch(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const long long start = monotonicNs();
    p.start(program, args);
    Run run;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    long long first = 0, last = 0;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("paint ")) {
            const long long t = line.mid(6).toLongLong();
            if (first == 0)
                first = t;
            last = t;
        } else if (line.startsWith("peak-kb ")) {
            run.peakKb = line.mid(8).toLong();
        } else if (line.startsWith("size ")) {
            run.size = line.mid(5).replace(' ', 'x');
        }
    }
    run.ok = first > 0;
    run.firstMs = double(first - start) / 1e6;
    run.lastMs = double(last - start) / 1e6;
    return run;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-table") == 0)
        return makeFullTable(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("bench_startup needs a display: xvfb-run -a -s \"-screen 0 1280x1024x24\" bench_startup\n", stderr);
        return 2;
    }
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full.mrv"));
    if (!makeFullTable(full))
        return 1;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QString::fromLatin1(name), path);
    }
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.insert(QStringLiteral("KARUMIO_STARTUP_PROBE"), QStringLiteral("500"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));

    const QString here = QCoreApplication::applicationDirPath();
    const QString minimal = here + QStringLiteral("/bench_startup_minimal");
    const QString karumio = QDir(here).absoluteFilePath(QStringLiteral("../src/karumio"));
    const QString program = qEnvironmentVariableIsSet("KARUMIO_PROGRAM") ? qEnvironmentVariable("KARUMIO_PROGRAM") : karumio;

    // One of each first, not counted: the files come into the page cache, and the program
    // tells its window's size, which the minimal programs take.
    const Run sizing = launch(program, {}, env);
    if (!sizing.ok || sizing.size.isEmpty()) {
        std::fputs("the program reported no drawing\n", stderr);
        return 1;
    }
    const QString sizeArg = QStringLiteral("size=") + QString::fromLatin1(sizing.size);
    const QStringList plainArgs{sizeArg};
    const QStringList japaneseArgs{QStringLiteral("japanese"), sizeArg};
    (void)launch(minimal, plainArgs, env);
    (void)launch(minimal, japaneseArgs, env);
    (void)launch(program, {full}, env);

    std::vector<double> minFirst, japaneseShown, emptyFirst, fullFirst, fullShown, emptyRatio, shownRatio;
    std::vector<double> minPeak, japanesePeak, emptyPeak, fullPeak, fullOverJapanese;
    for (int r = 0; r < rounds; ++r) {
        const Run m = launch(minimal, plainArgs, env);
        const Run j = launch(minimal, japaneseArgs, env);
        const Run e = launch(program, {}, env);
        const Run f = launch(program, {full}, env);
        if (!m.ok || !j.ok || !e.ok || !f.ok) {
            std::fprintf(stderr, "a run reported no drawing (round %d)\n", r);
            return 1;
        }
        minFirst.push_back(m.firstMs);
        japaneseShown.push_back(j.lastMs);
        emptyFirst.push_back(e.firstMs);
        fullFirst.push_back(f.firstMs);
        fullShown.push_back(f.lastMs);
        emptyRatio.push_back(e.firstMs / m.firstMs);
        shownRatio.push_back(f.lastMs / j.lastMs);
        minPeak.push_back(double(m.peakKb));
        japanesePeak.push_back(double(j.peakKb));
        emptyPeak.push_back(double(e.peakKb));
        fullPeak.push_back(double(f.peakKb));
        fullOverJapanese.push_back(double(f.peakKb - j.peakKb));
    }

    std::printf("start-up, median of %d rounds taken in turn, window %s\n", rounds, sizing.size.constData());
    std::printf("  minimal QMainWindow + QTableWidget, first drawing      %8.1f ms\n", median(minFirst));
    std::printf("  the same with Japanese text, converter, collator, shown %7.1f ms\n", median(japaneseShown));
    std::printf("  program, new table, first drawing                      %8.1f ms   ratio %5.2f to the minimal\n",
                median(emptyFirst), median(emptyRatio));
    std::printf("  program, full table, first drawing                     %8.1f ms\n", median(fullFirst));
    std::printf("  program, full table shown (last drawing)               %8.1f ms   ratio %5.2f to the Japanese one\n",
                median(fullShown), median(shownRatio));
    std::printf("peak resident memory\n");
    std::printf("  minimal %.1f MB, with the Japanese stack %+.1f MB\n", median(minPeak) / 1024,
                (median(japanesePeak) - median(minPeak)) / 1024);
    std::printf("  program: new table %+.1f MB, full table %+.1f MB over the minimal; full table %+.1f MB over the Japanese one\n",
                (median(emptyPeak) - median(minPeak)) / 1024, (median(fullPeak) - median(minPeak)) / 1024,
                median(fullOverJapanese) / 1024);
    std::printf("goal: first drawing without a file <= 1.15x the minimal program: %s\n",
                median(emptyRatio) <= 1.15 ? "met" : "NOT met");
    std::printf("goal: full table shown <= 1.1x the Japanese minimal program's table shown: %s\n",
                median(shownRatio) <= 1.1 ? "met" : "NOT met");
    std::printf("goal: peak memory with the full table <= +2 MB over the Japanese minimal program: %s\n",
                median(fullOverJapanese) <= 2 * 1024 ? "met" : "NOT met");
    return 0;
}
