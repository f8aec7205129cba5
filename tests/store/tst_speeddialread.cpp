// Reading the machines' speed-dial files through the store: pairs of files → registered
// entries, members and log lines; files given in place of the other kind; members resolved
// through an earlier import; one log for both files; the fuzzing seeds.
#include "helper_store.h"

#include "store/cp932.h"
#include "store/vn.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <vector>

// The fuzzing harness, replayed over its seeds below.
#include "../../fuzz/fuzz_speeddial.cpp"

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/speeddial/") + name;
}

QStringList logLines()
{
    QString path;
    if (VN_getLogFileName(path) != kVnOk)
        return {};
    QString text = fromSjis(fileBytes(path));
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

struct Run {
    QStringList kojin;        // "number:name" of the individuals registered
    QStringList groups;       // "name:member names" of the groups registered
    int kojinLogged = 0;
    int groupLogged = -1;     // -1: the group file was not read
    int groupWarnings = 0;    // warning lines of the group file (members left out)
    bool kojinFailed = false; // the individual file ended in 101
};

// The two files read as the import reads them: the individual file; the group file only when
// the first did not end in 101 (and when one is given).
Run readPair(const QString& kojinFile, const QString& groupFile)
{
    Run run;
    (void)VN_initKojinFlag();
    int16_t status = 0, no = 1, requested = 0, k = 0, g = 0, r = 0;
    int32_t pos = 0;
    if (VN_CSVRead_Open(kojinFile, kSpeedDialKojinFile, 1, 2025, 6, 30, 0) == kVnOk) {
        for (;;) {
            KojinRecord rec{};
            clearKojinRec(rec);
            (void)VN_readDataCount(k, g);
            r = VN_CSVRead_Kojin(kSpeedDialSource, rec, status, no, requested, 0, k, 0, nullptr, 0, pos, 0, 1);
            if (r == kCsvCannotGoOn || status == kCsvStatusNone)
                break;
            if (r == 0)
                (void)VN_writeKojin(rec, 0, requested);
            ++no;
            if (status == kCsvStatusLast)
                break;
        }
        int16_t logged = 0;
        (void)VN_CSVRead_Close(r == kCsvCannotGoOn ? kCsvEndCannotRead : kCsvEndNormal, logged);
        run.kojinLogged = logged;
        run.kojinFailed = r == kCsvCannotGoOn;
    }
    if (!run.kojinFailed && !groupFile.isEmpty()
        && VN_CSVRead_Open(groupFile, kSpeedDialGroupFile, 0, 2025, 6, 30, 0) == kVnOk) {
        std::vector<int16_t> members(kCsvMemberBuffer, 0);
        for (;;) {
            GroupRecord rec{};
            clearGroupRec(rec);
            r = VN_CSVRead_Group(kSpeedDialSource, rec, status, members.data(), no, 0, 0, 0, nullptr, 0, pos, 1);
            if (r == kCsvCannotGoOn || status == kCsvStatusNone)
                break;
            if (r == 0)
                (void)VN_writeGroup(rec, 0, rec.memberCount, members.data());
            if (status == kCsvStatusLast)
                break;
        }
        int16_t logged = 0;
        (void)VN_CSVRead_Close(kCsvEndNormal, logged);
        run.groupLogged = logged;
        CsvReadReport report;
        (void)VN_CSVRead_LastReport(report);
        run.groupWarnings = report.warnings;
    }
    for (int idx : allEntries()) {
        if (isGroupIdx(idx)) {
            QStringList names;
            for (int m : groupMembers(idx)) {
                KojinRecord kr{};
                (void)VN_readKojin(kr, int16_t(m));
                names << FIELD_TEXT(kr, name);
            }
            GroupRecord gr{};
            (void)VN_openGroup(int16_t(idx));
            (void)VN_readGroupData(gr);
            (void)VN_closeGroup();
            run.groups << FIELD_TEXT(gr, name) + QLatin1Char(':') + names.join(QLatin1Char(','));
        } else {
            KojinRecord kr{};
            (void)VN_readKojin(kr, int16_t(idx));
            run.kojin << QStringLiteral("%1:%2").arg(idx).arg(FIELD_TEXT(kr, name));
        }
    }
    return run;
}

} // namespace

class TestSpeedDialRead : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QStringList logFiles() const
    {
        return QDir(dir_.filePath(QStringLiteral("data/karumio/log"))).entryList(QDir::Files);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    }
    void init()
    {
        QDir(dir_.filePath(QStringLiteral("data/karumio/log"))).removeRecursively();
        QCOMPARE(VN_createDataBase(dir_.filePath(QStringLiteral("t.mrv"))), kVnOk);
    }
    void cleanup() { (void)VN_closeDataBase(1); }

    // Pairs of files → what is registered and what the one log of the import says.
    void pairs_data()
    {
        QTest::addColumn<QString>("kojinFile");
        QTest::addColumn<QString>("groupFile");
        QTest::addColumn<QStringList>("kojin");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("logLines");   // lines the log holds, in this order
        QTest::addColumn<int>("kojinLogged");
        QTest::addColumn<int>("groupLogged");
        QTest::addColumn<int>("groupWarnings");

        const QStringList four{"1:青木商事", "2:加藤工業", "5:山本物産", "10:本社総務"};
        const QString badFax = QStringLiteral("ﾌｧｸｽ番号: 使用できない文字があります。' [ 'と' ] '以外の半角英数字と記号のみ使用できます。");
        QTest::newRow("clean") << "kojin_clean.csv" << "group_clean.csv" << four
                               << QStringList{"取引先:青木商事,加藤工業,山本物産", "全員:青木商事,加藤工業,山本物産,本社総務"}
                               << QStringList() << 0 << 0 << 0;
        QTest::newRow("a bad record")
            << "kojin_bad_record.csv" << "group_clean.csv" << QStringList{"1:青木商事", "5:山本物産", "10:本社総務"}
            << QStringList{"取引先:青木商事,山本物産", "全員:青木商事,山本物産,本社総務"}
            << QStringList{"3行目 個人: " + badFax,
                           "\t002,加藤工業,かとうこうぎょう,03-5555-[0001],外線,Ｇ４自動,7,0420,,,",
                           "2行目 グループ: メンバー短縮番号: 警告: 短縮番号 2 の宛先が登録されていないため、メンバーから外しました。",
                           "\t1,取引先,とりひきさき,001,002,005",
                           "3行目 グループ: メンバー短縮番号: 警告: 短縮番号 2 の宛先が登録されていないため、メンバーから外しました。"}
            << 1 << 0 << 2;
        QTest::newRow("a member naming no entry")
            << "kojin_clean.csv" << "group_unknown_member.csv" << four << QStringList{"取引先:青木商事"}
            << QStringList{"2行目 グループ: メンバー短縮番号: 警告: 短縮番号 7 の宛先が登録されていないため、メンバーから外しました。",
                           "3行目 グループ: メンバー短縮番号: 登録されている宛先がないため、グループを登録しませんでした。",
                           "3行目 グループ: 短縮番号 8 の宛先が登録されていないため、メンバーから外しました。",
                           "3行目 グループ: 短縮番号 9 の宛先が登録されていないため、メンバーから外しました。"}
            << 0 << 1 << 1;
        QTest::newRow("the two files swapped")
            << "group_clean.csv" << "kojin_clean.csv" << QStringList() << QStringList()
            << QStringList{"1行目: ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙが指定されました。個人短縮番号ﾌｧｲﾙとしては読み込めません。"} << 1 << -1 << 0;
        QTest::newRow("the individual file as the group file")
            << "kojin_clean.csv" << "kojin_clean.csv" << four << QStringList()
            << QStringList{"1行目: 個人短縮番号ﾌｧｲﾙが指定されました。ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙとしては読み込めません。"} << 0 << 1 << 0;
        QTest::newRow("a CSV destination file")
            << KARUMIO_FIXTURES "/csv/cp932_crlf.csv" << "group_clean.csv" << QStringList() << QStringList()
            << QStringList{"1行目: CSVﾌｧｸｽ宛先表ﾌｧｲﾙが指定されました。短縮番号ﾌｧｲﾙとしては読み込めません。"} << 1 << -1 << 0;
        QTest::newRow("UTF-8, LF, columns reordered, header repeated")
            << "kojin_utf8.csv" << "" << QStringList{"1:青木商事", "2:加藤工業"} << QStringList() << QStringList() << 0
            << -1 << 0;
    }
    void pairs()
    {
        QFETCH(QString, kojinFile);
        QFETCH(QString, groupFile);
        QFETCH(QStringList, kojin);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, logLines);
        QFETCH(int, kojinLogged);
        QFETCH(int, groupLogged);
        QFETCH(int, groupWarnings);
        const auto path = [](const QString& f) { return f.isEmpty() || f.startsWith(u'/') ? f : fixture(f); };
        const Run run = readPair(path(kojinFile), path(groupFile));
        QCOMPARE(run.kojin, kojin);
        QCOMPARE(run.groups, groups);
        QCOMPARE(run.kojinLogged, kojinLogged);
        QCOMPARE(run.groupLogged, groupLogged);
        QCOMPARE(run.groupWarnings, groupWarnings);
        // One log for the import, whichever file logged.
        QCOMPARE(logFiles().size(), logLines.isEmpty() ? 0 : 1);
        if (logLines.isEmpty())
            return;
        const QStringList log = ::logLines();
        qsizetype at = 0;
        for (const QString& line : logLines) {
            at = log.indexOf(line, at);
            QVERIFY2(at >= 0, qPrintable(line + QStringLiteral("\n---\n") + log.join(u'\n')));
        }
    }

    void oneLogHoldsBothFiles()
    {
        readPair(fixture(QStringLiteral("kojin_bad_record.csv")), fixture(QStringLiteral("group_clean.csv")));
        const QStringList log = logLines();
        QCOMPARE(log.value(3), QStringLiteral("読み込み形式: Tovra/Quenmark 個人短縮番号ﾌｧｲﾙ"));
        QVERIFY(log.contains(QStringLiteral("入力ﾌｧｲﾙ: %1 (Tovra/Quenmark ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙ, 文字ｺｰﾄﾞ: Shift_JIS)")
                                 .arg(fixture(QStringLiteral("group_clean.csv")))));
        // A later import starts a log of its own.
        readPair(fixture(QStringLiteral("kojin_bad_record.csv")), QString());
        QCOMPARE(logFiles().size(), 2);
    }

    // A speed-dial number read in an earlier import still names its destination, until that
    // destination is deleted.
    void membersFromAnEarlierImport()
    {
        readPair(fixture(QStringLiteral("kojin_clean.csv")), QString());
        Run run = readPair(fixture(QStringLiteral("kojin_bad_record.csv")), fixture(QStringLiteral("group_clean.csv")));
        // The second import registered three more; 002 stays the first import's 加藤工業 (2).
        QCOMPARE(run.kojin.size(), 7);
        QCOMPARE(groupMembers(findByName(QStringLiteral("取引先"))), (QList<int>{3, 2, 4}));
        QCOMPARE(VN_delKojin(2), kVnOk);
        run = readPair(fixture(QStringLiteral("kojin_bad_record.csv")), fixture(QStringLiteral("group_clean.csv")));
        QCOMPARE(run.groupLogged, 0);
        QCOMPARE(run.groupWarnings, 2);
    }

    void swappedFileReadsNothing()
    {
        QCOMPARE(VN_CSVRead_Open(fixture(QStringLiteral("group_clean.csv")), kSpeedDialKojinFile, 1, 2025, 6, 30, 0), kVnOk);
        KojinRecord rec{};
        int16_t status = 0, no = 1, requested = 5;
        int32_t pos = 0;
        QCOMPARE(VN_CSVRead_Kojin(kSpeedDialSource, rec, status, no, requested, 0, 0, 0, nullptr, 0, pos, 0, 1),
                 kCsvCannotGoOn);
        QCOMPARE(status, kCsvStatusNone);
        QCOMPARE(requested, int16_t(0));
        // A reading call of the destination file's kind does not belong to a speed-dial read.
        QCOMPARE(VN_CSVRead_Kojin(kCsvDestinationFile, rec, status, no, requested, 0, 0, 0, nullptr, 0, pos, 0, 1),
                 kCsvCannotGoOn);
        int16_t logged = 0;
        (void)VN_CSVRead_Close(kCsvEndCannotRead, logged);
        QCOMPARE(logged, int16_t(1));
    }

    void openArguments()
    {
        QCOMPARE(VN_CSVRead_Open(fixture(QStringLiteral("kojin_clean.csv")), 5, 1, 2025, 6, 30, 0), kVnBadArgument);
        QCOMPARE(VN_CSVRead_Open(fixture(QStringLiteral("none.csv")), kSpeedDialKojinFile, 1, 2025, 6, 30, 0),
                 kVnCannotRead);
    }

    // Every seed of the fuzzing harness goes through it without a failed check.
    void fuzzSeeds()
    {
        (void)VN_closeDataBase(1);
        const QDir seeds(QStringLiteral(KARUMIO_SOURCE_DIR "/fuzz/corpus/speeddial"));
        const QStringList names = seeds.entryList(QDir::Files);
        QVERIFY(names.size() >= 5);
        for (const QString& name : names) {
            QFile f(seeds.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        }
        // The harness keeps its logs and settings in a folder of its own.
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestSpeedDialRead)
#include "tst_speeddialread.moc"
