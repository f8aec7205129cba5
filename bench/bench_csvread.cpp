// The CSV reader on the files that hurt a reader: 16.7 million one-byte rows (32 MB, just
// under the limit), a million short faulty rows, one quoted field of 10 MB; and the one-byte
// rows at 4, 8, 16 and 32 MB, to see that the time grows in proportion to the size. Each file
// goes through a whole batch conversion (start, read, log, exit), as a process of its own, so
// that its peak memory (the process's largest resident set) is measured alone.
//
// Run by hand: bench_csvread <path of karumio> [folder]
// It writes the files into the folder (a temporary one when none is given) and prints one line
// per file: size, rows, exit code, wall time, time per MB and peak RSS.
#include "store/cp932.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 kMB = 1024 * 1024;
const QByteArray kHeader = toSjis(QStringLiteral("ID,名前,ふりがな,ﾌｧｸｽ番号,メモ\r\n"));

// Writes `rows` copies of `row` after the header, in pieces; false when the file could not be
// written.
bool writeRows(const QString& path, const QByteArray& row, qint64 rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(kHeader) != kHeader.size())
        return false;
    QByteArray piece;
    for (int i = 0; i < 65536; ++i)
        piece += row;
    qint64 left = rows;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, 65536);
        const QByteArray part = n == 65536 ? piece : piece.left(n * row.size());
        if (f.write(part) != part.size())
            return false;
        left -= n;
    }
    return true;
}

// The rows of one byte ("x" and LF) that fill `size` bytes with the header.
qint64 oneByteRows(qint64 size) { return (size - kHeader.size()) / 2; }

struct Result {
    int exitCode = -1;
    double ms = 0;
    double peakMB = 0;
};

// Runs one batch conversion as a child process; its peak RSS comes from wait4.
Result runBatch(const QString& karumio, const QString& csv, const QString& out, const QString& dir)
{
    Result r;
    const QByteArray program = QFile::encodeName(karumio);
    const QByteArray args[] = {"/c=1", "/i=" + QFile::encodeName(csv), "/o=" + QFile::encodeName(out), "/q=1"};
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray data = QFile::encodeName(dir + QStringLiteral("/data"));
        const QByteArray config = QFile::encodeName(dir + QStringLiteral("/config"));
        const QByteArray run = QFile::encodeName(dir + QStringLiteral("/run"));
        setenv("XDG_DATA_HOME", data.constData(), 1);
        setenv("XDG_CONFIG_HOME", config.constData(), 1);
        setenv("XDG_RUNTIME_DIR", run.constData(), 1);
        if (std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(126);
        execl(program.constData(), program.constData(), args[0].constData(), args[1].constData(),
              args[2].constData(), args[3].constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return r;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.ms = double(t.nsecsElapsed()) / 1e6;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakMB = double(usage.ru_maxrss) / 1024.0;   // ru_maxrss is in KB
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_csvread <path of karumio> [folder]\n");
        return 2;
    }
    const QString karumio = QFileInfo(args[1]).absoluteFilePath();
    QTemporaryDir temp;
    const QString dir = args.size() > 2 ? QFileInfo(args[2]).absoluteFilePath() : temp.path();
    for (const char* sub : {"data", "config", "run"})
        QDir().mkpath(dir + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(dir + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    struct Case {
        QString name;
        QString path;
        qint64 rows;
    };
    QList<Case> cases;
    for (int mb : {4, 8, 16, 32}) {
        const qint64 size = mb == 32 ? 32 * kMB : mb * kMB;
        const QString path = dir + QStringLiteral("/onebyte_%1mb.csv").arg(mb);
        const qint64 rows = oneByteRows(size);
        if (!writeRows(path, "x\n", rows))
            return 1;
        cases.append({QStringLiteral("one-byte rows, %1 MB").arg(mb), path, rows});
    }
    {
        // A name, no reading and no fax number: every row is faulty.
        const QString path = dir + QStringLiteral("/faulty_1m.csv");
        if (!writeRows(path, toSjis(QStringLiteral("1,名前,,,\r\n")), 1000000))
            return 1;
        cases.append({QStringLiteral("1 M faulty short rows"), path, 1000000});
    }
    {
        const QString path = dir + QStringLiteral("/quoted_10mb.csv");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(kHeader);
        f.write(toSjis(QStringLiteral("1,長い,ながい,01,\"")));
        f.write(QByteArray(10 * kMB, 'q'));
        f.write("\"\r\n");
        f.write(toSjis(QStringLiteral("2,正常,せいじょう,02,\r\n")));
        f.close();
        cases.append({QStringLiteral("10 MB quoted field"), path, 2});
    }

    std::printf("%-24s %10s %10s %5s %10s %8s %9s\n", "file", "bytes", "rows", "exit", "ms", "ms/MB", "peak MB");
    for (const Case& c : cases) {
        const qint64 bytes = QFileInfo(c.path).size();
        const Result r = runBatch(karumio, c.path, dir + QStringLiteral("/out.mrv"), dir);
        std::printf("%-24s %10lld %10lld %5d %10.0f %8.1f %9.1f\n", qPrintable(c.name), static_cast<long long>(bytes),
                    static_cast<long long>(c.rows), r.exitCode, r.ms, r.ms / (double(bytes) / kMB), r.peakMB);
        std::fflush(stdout);
        // The logs of the runs are not kept.
        QDir(dir + QStringLiteral("/data/karumio/log")).removeRecursively();
    }
    return 0;
}
