// Times batch conversions as whole processes against what the same work takes without the
// program, the way a script that converts files meets them:
//   - the fixed cost: converting a CSV file of one individual into a table, against a program
//     that starts a Qt Core application and exits (ref_coreapp, built beside this one);
//   - a full table's CSV file (1024 individuals, 1024 groups of 50) into a table, against
//     converting the same file's encoding with iconv, which reads and writes the same bytes;
//   - that table back into a CSV file, against the same iconv run.
// Rounds take turns with their references; the goals are judged on the medians of the
// per-round ratios.
//
// Run by hand: bench_csvbatch <path of karumio> [rounds] [folder]
// It writes full.csv (and the tables) into the folder (a temporary one when none is given) and
// prints the commands, so that they can also be timed with any other tool.
#include "store/cp932.h"
#include "store/vn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A full table with every field set, Japanese texts, groups of 50.
void fillFullTable()
{
    const char16_t* const rows[] = {u"あ", u"か", u"さ", u"た", u"な", u"は", u"ま", u"や", u"ら", u"わ", u"Ａ"};
    for (int i = 1; i <= kMaxKojin; ++i) {
        KojinRecord r{};
        clearKojinRec(r);
        r.regYear = 2026;
        r.regMonthDay = int16_t((1 + i % 12) * 256 + 1 + i % 28);
        setFieldText(QStringLiteral("株式会社サンプル商事 第%1営業所").arg(i), r.name, 40);
        setFieldText(QString::fromUtf16(rows[i % 11]) + QStringLiteral("さんぷるしょうじ %1").arg(i), r.yomi, 80);
        setFieldText(QStringLiteral("営業本部 第%1営業部\r\n第%2課").arg(i % 9).arg(i % 5), r.busho, 82);
        setFieldText(QStringLiteral("03-%1-%2").arg(1000 + i).arg(2000 + i), r.faxNo, 100);
        setFieldText(QStringLiteral("03-%1-0000").arg(1000 + i), r.telNo, 32);
        setFieldText(QStringLiteral("sales%1@example.co.jp").arg(i), r.email, 32);
        setFieldText(QStringLiteral("午前中は不在、\"至急\"は携帯へ"), r.memo, 64);
        r.naisen = uint8_t(i % 3);
        r.comMode = uint8_t(i % 3);
        r.sendOption = uint8_t(i % 3);
        if (r.sendOption == 1) {
            setFieldText(QString::number(1 + i % 200), r.boxNo, 16);
            setFieldText(QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')), r.boxPass, 16);
        } else if (r.sendOption == 2) {
            setFieldText(QString::number(1 + i % 99), r.relayId, 16);
            setFieldText(QStringLiteral("1,2,#3,45,6*"), r.dohoList, 64);
            r.relayOutput = 1;
        }
        (void)VN_writeKojin(r, int16_t(i), -1);
    }
    for (int j = 0; j < kMaxGroup; ++j) {
        GroupRecord g{};
        clearGroupRec(g);
        g.regYear = 2026;
        g.regMonthDay = 3 * 256 + 1;
        setFieldText(QStringLiteral("グループ%1 全営業所").arg(j), g.name, 40);
        setFieldText(QStringLiteral("ぐるーぷ%1").arg(j), g.yomi, 80);
        std::vector<int16_t> members;
        for (int m = 0; m < 50; ++m)
            members.push_back(int16_t(1 + (j + m * 20) % kMaxKojin));
        g.memberCount = int16_t(members.size());
        (void)VN_writeGroup(g, int16_t(kFirstGroupIdx + j), g.memberCount, members.data());
    }
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Wall time of one run in milliseconds; -1 when it failed.
double timeRun(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               int expectedExit)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != expectedExit)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_csvbatch <path of karumio> [rounds] [folder]\n");
        return 2;
    }
    const QString karumio = QFileInfo(args[1]).absoluteFilePath();
    const int rounds = args.size() > 2 ? std::max(1, args[2].toInt()) : 7;
    QTemporaryDir temp;
    const QString dir = args.size() > 3 ? QFileInfo(args[3]).absoluteFilePath() : temp.path();
    QDir().mkpath(dir);
    qputenv("XDG_CONFIG_HOME", (dir + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (dir + QStringLiteral("/data")).toUtf8());

    const QString csv = dir + QStringLiteral("/full.csv");
    if (VN_createDataBase(dir + QStringLiteral("/source.mrv")) != 0)
        return 1;
    fillFullTable();
    if (VN_CSVWrite(csv) != 0)
        return 1;
    (void)VN_closeDataBase(1);
    std::printf("full.csv: %lld bytes (1024 individuals, 1024 groups of 50)\n",
                static_cast<long long>(QFileInfo(csv).size()));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir + QStringLiteral("/run"));
    QDir().mkpath(dir + QStringLiteral("/run"));
    QFile::setPermissions(dir + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString one = dir + QStringLiteral("/one.csv");
    {
        QFile f(one);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(toSjis(QStringLiteral("ID,名前,ふりがな,ﾌｧｸｽ番号\r\n1,青木,あおき,03-1111-2222\r\n")));
    }
    const QString coreRef = QCoreApplication::applicationDirPath() + QStringLiteral("/ref_coreapp");
    const QStringList oneArgs{QStringLiteral("/c=1"), QStringLiteral("/i=") + one,
                              QStringLiteral("/o=") + dir + QStringLiteral("/one.mrv"), QStringLiteral("/w=0")};
    const QStringList toTableArgs{QStringLiteral("/c=1"), QStringLiteral("/i=") + csv,
                                  QStringLiteral("/o=") + dir + QStringLiteral("/out.mrv"), QStringLiteral("/w=0")};
    const QStringList toCsvArgs{QStringLiteral("/c=2"), QStringLiteral("/i=") + dir + QStringLiteral("/out.mrv"),
                                QStringLiteral("/o=") + dir + QStringLiteral("/back.csv"), QStringLiteral("/w=0")};
    const QStringList iconvArgs{QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"), QStringLiteral("UTF-8"), csv};
    std::printf("fixed:    env -u DISPLAY %s %s\n", qPrintable(karumio), qPrintable(oneArgs.join(QLatin1Char(' '))));
    std::printf("          %s\n", qPrintable(coreRef));
    std::printf("to table: env -u DISPLAY %s %s\n", qPrintable(karumio), qPrintable(toTableArgs.join(QLatin1Char(' '))));
    std::printf("to CSV:   env -u DISPLAY %s %s\n", qPrintable(karumio), qPrintable(toCsvArgs.join(QLatin1Char(' '))));
    std::printf("iconv:    iconv %s\n", qPrintable(iconvArgs.join(QLatin1Char(' '))));

    // One untimed round first; the reference goes first in odd rounds, second in even ones.
    std::vector<double> fixed, core, toTable, toCsv, iconv, fixedRatio, toTableRatio, toCsvRatio;
    for (int i = 0; i <= rounds; ++i) {
        const bool refFirst = i % 2 == 1;
        double tc = refFirst ? timeRun(coreRef, {}, env, 0) : 0;
        const double tf = timeRun(karumio, oneArgs, env, 0);
        if (!refFirst)
            tc = timeRun(coreRef, {}, env, 0);
        double ti = refFirst ? timeRun(QStringLiteral("iconv"), iconvArgs, env, 0) : 0;
        const double tt = timeRun(karumio, toTableArgs, env, 0);
        const double tb = timeRun(karumio, toCsvArgs, env, 0);
        if (!refFirst)
            ti = timeRun(QStringLiteral("iconv"), iconvArgs, env, 0);
        if (tc < 0 || tf < 0 || ti < 0 || tt < 0 || tb < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        if (i == 0)
            continue;
        fixed.push_back(tf);
        core.push_back(tc);
        toTable.push_back(tt);
        toCsv.push_back(tb);
        iconv.push_back(ti);
        fixedRatio.push_back(tf / tc);
        toTableRatio.push_back(tt / ti);
        toCsvRatio.push_back(tb / ti);
    }
    std::printf("medians over %d rounds:\n", rounds);
    std::printf("  one-individual CSV -> table: %.1f ms; Qt Core application start and exit: %.1f ms; ratio %.2f\n",
                medianOf(fixed), medianOf(core), medianOf(fixedRatio));
    std::printf("  full CSV -> table: %.1f ms; table -> CSV: %.1f ms; iconv of the CSV: %.1f ms; ratios %.1f and %.1f\n",
                medianOf(toTable), medianOf(toCsv), medianOf(iconv), medianOf(toTableRatio), medianOf(toCsvRatio));
    std::printf("goal: fixed cost <= 1.3x a Qt Core application that starts and exits: %s\n",
                medianOf(fixedRatio) <= 1.3 ? "met" : "NOT met");
    std::printf("goal: full CSV -> table <= 5x iconv of the same CSV: %s\n",
                medianOf(toTableRatio) <= 5 ? "met" : "NOT met");
    std::printf("goal: full table -> CSV <= 4x iconv of the same CSV: %s\n",
                medianOf(toCsvRatio) <= 4 ? "met" : "NOT met");
    return 0;
}
