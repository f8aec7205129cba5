// Reading CSV destination files through the store: encodings and line ends, quoted fields,
// header rows, every kind of faulty record with its log lines, group members, the read
// formats, interactive correction, skips, read positions, and the files that are no
// destination files.
#include "helper_store.h"

#include "store/cp932.h"
#include "store/csvlayout.h"
#include "store/vn.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>
#include <vector>

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/csv/") + name;
}

// What the user does with a record handed over for correction (read mode 0): fill the empty
// required fields and register it, or decline it.
using Correct = std::function<bool(KojinRecord&)>;

struct ImportRun {
    QStringList kojin;        // names of the individuals registered, in index order
    QStringList groups;       // "name:member,member" of the groups registered
    QStringList log;          // lines of the conversion log (empty: no log written)
    int logged = 0;
    int warnings = 0;
    int records = 0;
    int endStatus = 0;
    QList<int> results;       // result of each individual read
};

QStringList logLines()
{
    QString path;
    if (VN_getLogFileName(path) != kVnOk)
        return {};
    const QByteArray bytes = fileBytes(path);
    QString text = fromSjis(bytes);
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// Individuals, then groups, as the main window reads them, without windows and limits; again
// for every file joined to the first (104).
void readParts(ImportRun& run, int16_t readMode, int16_t selIndex, const Correct& correct, int16_t batchMode)
{
    int16_t status = 0, recordNo = 1, requested = 0, k = 0, g = 0;
    int32_t pos = 0;
    for (;;) {
        int16_t result = 0;
        for (;;) {
            KojinRecord rec;
            std::memset(&rec, 0, sizeof rec);
            clearKojinRec(rec);
            (void)VN_readDataCount(k, g);
            result = VN_CSVRead_Kojin(1, rec, status, recordNo, requested, 0, k, 0, nullptr, batchMode,
                                      pos, selIndex, readMode);
            run.results << result;
            if (result == kCsvCannotGoOn) {
                run.endStatus = 2;
                break;
            }
            if (status == kCsvStatusNone || result == kCsvGroupsFollow)
                break;
            if (result == kCsvCorrectable) {
                if (correct && correct(rec))
                    result = 0;
                else
                    (void)VN_RewriteLogInfoAndOutputMsg();
            }
            if (result == 0)
                (void)VN_writeKojin(rec, 0, requested);
            else
                run.endStatus = 1;
            ++recordNo;
            if (status == kCsvStatusLast)
                break;
        }
        if (result != kCsvGroupsFollow)
            return;
        result = VN_CSVSkip_Kojin(status, 1, 1, kCsvSkipGroupPart, pos);
        if (result == kCsvCannotGoOn)
            run.endStatus = 2;
        while (result == kCsvGroupsFollow || result == 0) {
            GroupRecord rec;
            std::memset(&rec, 0, sizeof rec);
            clearGroupRec(rec);
            std::vector<int16_t> members(kCsvMemberBuffer, 0);
            result = VN_CSVRead_Group(1, rec, status, members.data(), recordNo, 0, g, 0, nullptr,
                                      batchMode, pos, readMode);
            if (result == kCsvCannotGoOn || result == kCsvKojinFollow || status == kCsvStatusNone)
                break;
            if (result == 0)
                (void)VN_writeGroup(rec, 0, rec.memberCount, members.data());
            else
                run.endStatus = 1;
            if (status == kCsvStatusLast)
                break;
            result = 0;
        }
        if (result != kCsvKojinFollow)
            return;
    }
}

// The import loop as the main window runs it, without windows and limits.
ImportRun runImport(const QString& path, int16_t readMode = 1, int16_t selIndex = 0,
                    const Correct& correct = {}, int16_t batchMode = 0)
{
    ImportRun run;
    (void)VN_initKojinFlag();
    if (VN_CSVRead_Open(path, kCsvDestinationFile, 1, 2025, 6, 30, 0) != kVnOk) {
        run.endStatus = -1;
        return run;
    }
    readParts(run, readMode, selIndex, correct, batchMode);
    int16_t logged = 0;
    (void)VN_CSVRead_Close(int16_t(run.endStatus < 0 ? 0 : run.endStatus), logged);
    run.logged = logged;
    CsvReadReport report;
    (void)VN_CSVRead_LastReport(report);
    run.warnings = report.warnings;
    run.records = report.records;
    run.log = logged > 0 || report.warnings > 0 ? logLines() : QStringList();

    for (int idx : allEntries()) {
        if (isGroupIdx(idx)) {
            QStringList members;
            for (int m : groupMembers(idx))
                members << QString::number(m);
            GroupRecord gr{};
            (void)VN_openGroup(int16_t(idx));
            (void)VN_readGroupData(gr);
            (void)VN_closeGroup();
            run.groups << FIELD_TEXT(gr, name) + QLatin1Char(':') + members.join(QLatin1Char(','));
        } else {
            KojinRecord kr{};
            (void)VN_readKojin(kr, int16_t(idx));
            run.kojin << FIELD_TEXT(kr, name);
        }
    }
    return run;
}

KojinRecord stored(int idx)
{
    KojinRecord r{};
    (void)VN_readKojin(r, int16_t(idx));
    return r;
}

} // namespace

class TestCsvRead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    }
    void init() { QCOMPARE(VN_createDataBase(dir_.filePath(QStringLiteral("t.mrv"))), kVnOk); }
    void cleanup() { (void)VN_closeDataBase(1); }

    void files_data();
    void files();
    void encodingsGiveTheSameRecords_data();
    void encodingsGiveTheSameRecords();
    void quotedFieldsAndReorderedHeader();
    void logLayout();
    void correctionInReadModeZero();
    void faultsTheWindowCannotMendAreNotHandedOver();
    void readFormatTakesColumnsInItsOrder();
    void readPositionAndStatus();
    void skipAtTheLimitLogsWhatIsPassedOver();
    void membersResolveToTheNumbersTheRowsGot();
    void spreadsheetDamageIsMended_data();
    void spreadsheetDamageIsMended();
    void exportDamagedBySpreadsheetsComesBackWhole_data();
    void exportDamagedBySpreadsheetsComesBackWhole();
    void joinedFilesKeepTheirOwnIds();
    void logHoldsTheFirstThousandRecordsThenACount();
    void logThatCannotBeWrittenIsReported();
    void openFailures();

private:
    QTemporaryDir dir_;
};

// File → registered entries, the log lines that say why the others were not registered (or
// what was changed on the way in), the number of log entries about records not registered and
// of warning lines.
void TestCsvRead::files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("kojin");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("logLines");   // lines the log holds (after its header)
    QTest::addColumn<int>("logged");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("endStatus");
    // Most rows have one log line per entry and no warning.
    const auto add = [](const char* name, const QString& file, const QStringList& kojin, const QStringList& groups,
                        const QStringList& lines, int endStatus) {
        QTest::newRow(name) << file << kojin << groups << lines << int(lines.size()) << 0 << endStatus;
    };

    const QStringList three{"青木 一郎", "伊藤 花子", "上田商事"};
    const QStringList all{"全員:1,2,3"};
    add("CP932 CR LF", "cp932_crlf.csv", three, all, {}, 0);
    add("UTF-8 with BOM", "utf8_bom.csv", three, all, {}, 0);
    add("UTF-8 LF", "utf8_lf.csv", three, all, {}, 0);
    add("CR line ends", "cp932_cr.csv", three, all, {}, 0);
    add("LibreOffice Calc UTF-8", "calc_utf8.csv", three, all, {}, 0);
    add("LibreOffice Calc Shift-JIS", "calc_cp932.csv", three, all, {}, 0);
    QTest::newRow("Calc dropped the password's zero")
        << "calc_number_password.csv" << three << all
        << QStringList{"4行目 個人: 親展暗証番号: 警告: 先頭の0が消えていたため「0420」としました。"} << 0 << 1 << 0;
    add("required fields", "fault_required.csv", {"正常"}, {},
        {"2行目 個人: 名前: 設定されていません。", "3行目 個人: ふりがな: 設定されていません。",
         "4行目 個人: ﾌｧｸｽ番号: 設定されていません。"},
        1);
    add("lengths", "fault_length.csv", {"正常"}, {},
        {"2行目 個人: 名前: 40ﾊﾞｲﾄを超えています。", "3行目 個人: メモ: 64ﾊﾞｲﾄを超えています。",
         "4行目 個人: 所属: 3行以上あります。2行以内で指定してください。",
         "7行目 個人: 所属: 1行が40ﾊﾞｲﾄを超えています。"},
        1);
    const QString faxReason = QStringLiteral("ﾌｧｸｽ番号: 使用できない文字があります。' [ 'と' ] '以外の半角英数字と記号のみ使用できます。");
    add("fax characters", "fault_fax.csv", {"正常"}, {}, {"2行目 個人: " + faxReason, "3行目 個人: " + faxReason}, 1);
    add("box and relay", "fault_box_relay.csv", {"中継正常"}, {},
        {"2行目 個人: 親展ボックス番号: 1～200の数字を指定してください。",
         "3行目 個人: 親展暗証番号: 4桁の数字を指定してください。",
         "4行目 個人: 親展ボックス番号: 暗証番号を指定するときはボックス番号も指定してください。",
         "5行目 個人: 中継局ID: 同報宛先短縮番号を指定するときは中継局IDも指定してください。",
         "6行目 個人: 親展送信と中継同報は同時に指定できません。",
         "7行目 個人: 同報宛先短縮番号: 短縮番号(1～99)とグループ(#1～#9)をカンマで区切って20件まで指定してください。",
         "8行目 個人: 中継局に出力: 中継局IDと同報宛先短縮番号がないときは「する」を指定できません。"},
        1);
    QTest::newRow("choices, dates, IDs")
        << "fault_choices.csv" << QStringList{"日付", "ID", "数字の選択"} << QStringList()
        << QStringList{"2行目 個人: 通信モード: 「Ｇ３自動」「Ｇ４自動」「国際通信」のいずれかを指定してください。",
                       "3行目 個人: 回線種別: 「外線」「内線」「しない」のいずれかを指定してください。",
                       "4行目 個人: 登録日: 警告: 「2024/13/01」という日付はありません。読み込んだ日(2025/06/30)にしました。",
                       "6行目 個人: ID: 同じIDの行がこれより前にあります。",
                       "7行目 個人: ID: 1～32767の数字で指定してください。"}
        << 4 << 1 << 1;
    add("control character", "fault_control_char.csv", {"正常"}, {},
        {"2行目 個人: 名前: 使用できない文字(制御文字)があります。"}, 1);
    // Members that are not in the file or were not registered are left out; a group left
    // without any is not registered.
    QTest::newRow("members")
        << "fault_members.csv" << QStringList{"一", "三"} << QStringList{"正常:1,3", "無いID:1", "未登録:3", "重複:1,3"}
        << QStringList{"3行目 個人: ふりがな: 設定されていません。",
                       "8行目 グループ: メンバー: 警告: ID 9 の個人データはﾌｧｲﾙにないため、メンバーから外しました。",
                       "9行目 グループ: メンバー: 警告: ID 2 の個人データは登録されなかったため、メンバーから外しました。",
                       "10行目 グループ: メンバー: 「a」はIDではありません。",
                       "11行目 グループ: グループ名: 設定されていません。",
                       "13行目 グループ: メンバー: 登録されたメンバーがないため、グループを登録しません。",
                       "13行目 グループ: ID 2 の個人データは登録されなかったため、メンバーから外しました。",
                       "13行目 グループ: ID 9 の個人データはﾌｧｲﾙにないため、メンバーから外しました。"}
        << 4 << 2 << 1;
    QStringList fiftyOne;
    QStringList fifty;
    for (int i = 1; i <= 51; ++i)
        fiftyOne << QStringLiteral("人%1").arg(i);
    for (int i = 1; i <= 50; ++i)
        fifty << QString::number(i);
    add("too many members", "fault_too_many_members.csv", fiftyOne, {"五十:" + fifty.join(',')},
        {"55行目 グループ: メンバー: メンバーが50件を超えています(51件)。"}, 1);
    add("group part without its header", "fault_group_header.csv", {"青木 一郎"}, {},
        {"3行目: グループの見出し行がありません。「[グループ]」の次の行に「グループ名」「ふりがな」「メンバー」などの項目名を書いてください。"},
        2);
    add("no header row", "no_header.csv", {}, {},
        {"1行目: 見出し行がありません。1行目に「名前」「ふりがな」「ﾌｧｸｽ番号」などの項目名を書いてください。"}, 2);
    add("a header row without the required columns", "excel_header.csv", {}, {},
        {"1行目: 見出し行に必要な項目「名前」「ふりがな」がありません。「名前」「ふりがな」「ﾌｧｸｽ番号」の列が必要です(「氏名」「フリガナ」「FAX番号」とも書けます)。"},
        2);
    add("binary file", "binary.bin", {}, {}, {"1行目: CSVﾌｧｲﾙではありません(ﾃｷｽﾄﾌｧｲﾙではありません)。"}, 2);
    add("empty file", "empty.csv", {}, {}, {}, 0);
    add("groups only", "groups_only.csv", {}, {"空:"}, {}, 0);

    QTest::newRow("characters Shift-JIS cannot hold")
        << "lost_chars.csv" << QStringList{"森?外", "Caf? Bleu"} << QStringList()
        << QStringList{"2行目 個人: 名前: 警告: Shift_JISで表せない文字(U+9DD7)を「?」にして登録しました。",
                       "3行目 個人: 名前: 警告: Shift_JISで表せない文字(U+00E9)を「?」にして登録しました。",
                       "3行目 個人: メモ: 警告: Shift_JISで表せない文字(U+20BB7)を「?」にして登録しました。"}
        << 0 << 3 << 0;

    // Text that is not valid in the file's encoding, and files that mix two encodings.
    add("UTF-8 with an invalid sequence", "utf8_invalid.csv", {"青木 一郎", "上田商事"}, {},
        {"3行目 個人: 名前: UTF-8として正しくない文字があります。"}, 1);
    add("Shift-JIS with an invalid sequence", "cp932_invalid.csv", {"青木 一郎", "上田商事"}, {},
        {"3行目 個人: ふりがな: Shift_JISとして正しくない文字があります。"}, 1);
    add("Shift-JIS header, UTF-8 rows", "mixed_sjis_utf8.csv", {"青木 一郎"}, {},
        {"3行目: ﾌｧｲﾙの中で文字ｺｰﾄﾞが混ざっています。ﾌｧｲﾙはShift_JISですが、UTF-8で書かれた行があります。その行は登録しません。",
         "3行目 個人: この行はUTF-8で書かれています。ﾌｧｲﾙの文字ｺｰﾄﾞ(Shift_JIS)と違うため登録しません。",
         "4行目 個人: この行はUTF-8で書かれています。ﾌｧｲﾙの文字ｺｰﾄﾞ(Shift_JIS)と違うため登録しません。"},
        1);
    add("UTF-8 header, Shift-JIS rows", "mixed_utf8_sjis.csv", {"青木 一郎"}, {},
        {"3行目: ﾌｧｲﾙの中で文字ｺｰﾄﾞが混ざっています。ﾌｧｲﾙはUTF-8ですが、Shift_JISで書かれた行があります。その行は登録しません。",
         "3行目 個人: この行はShift_JISで書かれています。ﾌｧｲﾙの文字ｺｰﾄﾞ(UTF-8)と違うため登録しません。"},
        1);
    add("UTF-16 with a lone surrogate", "utf16le_invalid.csv", {"青木 一郎"}, {},
        {"3行目 個人: 名前: UTF-16LEとして正しくない文字があります。"}, 1);
    // A field longer than any destination has, and a row of more fields than any has.
    add("an overlong field", "overlong_field.csv", {"正常"}, {},
        {"2行目 個人: メモ: 長すぎます(4096ﾊﾞｲﾄを超えています)。"}, 1);
    add("too many fields", "too_many_fields.csv", {"正常"}, {},
        {"2行目 個人: 項目が多すぎます(1100項目を超えています)。"}, 1);
}

void TestCsvRead::files()
{
    QFETCH(QString, file);
    QFETCH(QStringList, kojin);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, logLines);
    QFETCH(int, logged);
    QFETCH(int, warnings);
    QFETCH(int, endStatus);

    const ImportRun run = runImport(fixture(file));
    QCOMPARE(run.kojin, kojin);
    QCOMPARE(run.groups, groups);
    QCOMPARE(run.endStatus, endStatus);
    QCOMPARE(run.logged, logged);
    QCOMPARE(run.warnings, warnings);
    for (const QString& line : logLines)
        QVERIFY2(run.log.contains(line), qPrintable(line + QStringLiteral("\n--- log:\n") + run.log.join('\n')));
    // A run with nothing to report leaves no file.
    QString path;
    QCOMPARE(VN_getLogFileName(path) == kVnOk, !logLines.isEmpty());
}

void TestCsvRead::encodingsGiveTheSameRecords_data()
{
    QTest::addColumn<QString>("file");
    for (const char* f : {"cp932_crlf.csv", "utf8_bom.csv", "utf8_lf.csv", "cp932_cr.csv", "calc_utf8.csv",
                          "calc_cp932.csv", "utf16le_tab.csv", "utf16be.csv", "cp932_tab.csv"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestCsvRead::encodingsGiveTheSameRecords()
{
    QFETCH(QString, file);
    runImport(fixture(file));
    const KojinRecord a = stored(1);
    QCOMPARE(FIELD_TEXT(a, yomi), QStringLiteral("あおき いちろう"));
    QCOMPARE(FIELD_TEXT(a, busho), QStringLiteral("総務部"));
    QCOMPARE(FIELD_TEXT(a, faxNo), QStringLiteral("03-3201-1111"));
    QCOMPARE(FIELD_TEXT(a, telNo), QStringLiteral("03-3201-1110"));
    QCOMPARE(FIELD_TEXT(a, email), QStringLiteral("aoki@example.jp"));
    QCOMPARE(FIELD_TEXT(a, memo), QStringLiteral("朝のみ"));
    QCOMPARE(int(a.naisen), 0);
    QCOMPARE(int(a.regYear), 2024);
    QCOMPARE(int(a.regMonthDay), 4 * 256 + 1);
    const KojinRecord b = stored(2);
    QCOMPARE(int(b.naisen), 1);
    QCOMPARE(int(b.comMode), 1);
    const KojinRecord c = stored(3);
    QCOMPARE(FIELD_TEXT(c, yomi), QStringLiteral("ｳｴﾀﾞｼｮｳｼﾞ"));
    QCOMPARE(int(c.sendOption), 1);
    QCOMPARE(FIELD_TEXT(c, boxNo), QStringLiteral("7"));
    QCOMPARE(FIELD_TEXT(c, boxPass), QStringLiteral("0420"));
    QCOMPARE(int(c.regYear), 2023);
    QCOMPARE(int(c.regMonthDay), 12 * 256 + 31);
    GroupRecord g{};
    QCOMPARE(VN_openGroup(16385), kVnOk);
    (void)VN_readGroupData(g);
    (void)VN_closeGroup();
    QCOMPARE(int(g.regMonthDay), 5 * 256 + 1);
}

void TestCsvRead::quotedFieldsAndReorderedHeader()
{
    runImport(fixture(QStringLiteral("quoted_dept.csv")));
    KojinRecord a = stored(1);
    QCOMPARE(FIELD_TEXT(a, name), QStringLiteral("\"ABC\" 商会"));
    QCOMPARE(FIELD_TEXT(a, busho), QStringLiteral("経理部\r\n第二係"));
    QCOMPARE(FIELD_TEXT(a, memo), QStringLiteral("請求書, 納品書"));
    // A line break inside quotes becomes CR LF whatever the file used.
    QCOMPARE(FIELD_TEXT(stored(2), busho), QStringLiteral("開発部\r\n設計課"));
    QCOMPARE(allEntries().size(), 2);

    (void)VN_closeDataBase(1);
    init();
    const ImportRun run = runImport(fixture(QStringLiteral("header_reordered.csv")));
    QCOMPARE(run.kojin, (QStringList{"高橋 涼", "佐藤 優"}));
    a = stored(1);
    QCOMPARE(FIELD_TEXT(a, yomi), QStringLiteral("たかはし りょう"));
    QCOMPARE(FIELD_TEXT(a, faxNo), QStringLiteral("092-111-0004"));
    QCOMPARE(FIELD_TEXT(a, telNo), QStringLiteral("092-111-0000"));
    // Columns the file leaves out keep the cleared record's values; no date: the run's date.
    QCOMPARE(int(a.naisen), 2);
    QCOMPARE(int(a.regYear), 2025);
    QCOMPARE(int(a.regMonthDay), 6 * 256 + 30);
}

void TestCsvRead::logLayout()
{
    runImport(fixture(QStringLiteral("fault_length.csv")));
    const QStringList log = logLines();
    QVERIFY(log.size() > 6);
    QCOMPARE(log[0], QStringLiteral("ｶﾙﾐｵ CSVﾌｧｲﾙ変換ﾛｸﾞ"));
    QCOMPARE(log[1], QStringLiteral("入力ﾌｧｲﾙ: ") + fixture(QStringLiteral("fault_length.csv")));
    QVERIFY(log[2].startsWith(QStringLiteral("日時: ")));
    QCOMPARE(log[3], QStringLiteral("読み込み形式: 標準"));
    QCOMPARE(log[4], QStringLiteral("文字ｺｰﾄﾞ: Shift_JIS"));
    QCOMPARE(log[5], QStringLiteral("区切り文字: ｶﾝﾏ"));
    QCOMPARE(log[6], QString());
    // Each entry: its faults, then the record as it stands in the file, indented by a tab,
    // a record of three lines on three lines.
    const qsizetype at = log.indexOf(QStringLiteral("4行目 個人: 所属: 3行以上あります。2行以内で指定してください。"));
    QVERIFY(at > 0);
    QCOMPARE(log[at + 1], QStringLiteral("\t3,所属三行,しょぞく,\"一"));
    QCOMPARE(log[at + 2], QStringLiteral("\t二"));
    QVERIFY(log[at + 3].startsWith(QStringLiteral("\t三\",03-0000-0003,外線,")));
    QCOMPARE(log[at + 4], QString());
    QString path;
    QCOMPARE(VN_getLogFileName(path), kVnOk);
    QVERIFY(path.startsWith(dir_.filePath(QStringLiteral("data/karumio/log/csv_"))));
    QVERIFY(path.endsWith(QStringLiteral(".log")));
    // The quoted records may hold box passwords: only the owner may read the log.
    QCOMPARE(modeOf(path), 0600);
    // Shift-JIS with CR LF: no bare LF.
    const QByteArray bytes = fileBytes(path);
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
}

void TestCsvRead::correctionInReadModeZero()
{
    QList<KojinRecord> handed;
    int n = 0;
    const ImportRun run = runImport(fixture(QStringLiteral("fault_required.csv")), 0, 0, [&](KojinRecord& rec) {
        handed << rec;
        ++n;
        if (n == 2)
            return false;   // 登録しない
        if (n == 1)
            setFieldText(QStringLiteral("補った名前"), rec.name, 40);
        else
            setFieldText(QStringLiteral("03-9999-0003"), rec.faxNo, 100);
        return true;
    });
    QCOMPARE(n, 3);
    QCOMPARE(run.results.mid(0, 3), (QList<int>{kCsvCorrectable, kCsvCorrectable, kCsvCorrectable}));
    // The window gets the record with the missing field empty and the others filled.
    QCOMPARE(FIELD_TEXT(handed[0], name), QString());
    QCOMPARE(FIELD_TEXT(handed[0], yomi), QStringLiteral("なまえなし"));
    QCOMPARE(FIELD_TEXT(handed[2], faxNo), QString());
    QCOMPARE(run.kojin, (QStringList{"補った名前", "番号なし", "正常"}));
    QCOMPARE(FIELD_TEXT(stored(3), faxNo), QStringLiteral("03-9999-0003"));
    // Only the declined record is logged.
    QCOMPARE(run.logged, 1);
    QVERIFY(run.log.contains(QStringLiteral("3行目 個人: ふりがな: 設定されていません。")));
    QVERIFY(run.log.contains(QStringLiteral("3行目 個人: 「登録しない」が選ばれたため、登録しませんでした。")));
}

void TestCsvRead::faultsTheWindowCannotMendAreNotHandedOver()
{
    // A name too long is typed again in the window; a box number of 201 cannot be, and a
    // batch run has no window at all.
    int handed = 0;
    const Correct count = [&](KojinRecord&) { ++handed; return false; };
    ImportRun run = runImport(fixture(QStringLiteral("fault_box_relay.csv")), 0, 0, count);
    QCOMPARE(handed, 0);
    QCOMPARE(run.logged, 7);

    (void)VN_closeDataBase(1);
    init();
    run = runImport(fixture(QStringLiteral("fault_length.csv")), 0, 0, count);
    QCOMPARE(handed, 1);
    QCOMPARE(run.results.first(), int(kCsvCorrectable));

    (void)VN_closeDataBase(1);
    init();
    run = runImport(fixture(QStringLiteral("fault_required.csv")), 0, 0, count, 1);
    QCOMPARE(handed, 1);
    QCOMPARE(run.results.mid(0, 3), (QList<int>{kCsvNotRegistered, kCsvNotRegistered, kCsvNotRegistered}));
}

void TestCsvRead::readFormatTakesColumnsInItsOrder()
{
    ReadInfo info{};
    setFieldText(QStringLiteral("FAX機"), info.name, 40);
    const int16_t items[] = {5, 2, 3, 12, 13, 14};
    info.itemCount = 6;
    std::copy(std::begin(items), std::end(items), info.items);
    QCOMPARE(VN_IniInfoSetReadInfo(0, info), kVnOk);
    QCOMPARE(VN_IniInfoSetReadInfoNum(1), kVnOk);

    ImportRun run = runImport(fixture(QStringLiteral("format_items.csv")), 1, 1);
    QCOMPARE(run.kojin, (QStringList{"山田", "川田"}));
    const KojinRecord a = stored(1);
    QCOMPARE(FIELD_TEXT(a, faxNo), QStringLiteral("03-1111-0001"));
    QCOMPARE(FIELD_TEXT(a, relayId), QStringLiteral("10"));
    QCOMPARE(int(a.relayOutput), 1);
    // The broadcast destinations are the rest of the row.
    QCOMPARE(FIELD_TEXT(a, dohoList), QStringLiteral("1,2,#3"));
    QCOMPARE(int(a.sendOption), 2);
    QCOMPARE(int(stored(2).sendOption), 0);

    // A slot without a format cannot be read.
    (void)VN_closeDataBase(1);
    init();
    run = runImport(fixture(QStringLiteral("format_items.csv")), 1, 5);
    QCOMPARE(run.endStatus, 2);
    QVERIFY(run.log.contains(QStringLiteral("1行目: 読み込み形式5が設定されていません。")));
}

void TestCsvRead::readPositionAndStatus()
{
    const QString path = fixture(QStringLiteral("cp932_crlf.csv"));
    const QByteArray bytes = fileBytes(path);
    QCOMPARE(VN_CSVRead_Open(path, 1, 1, 2025, 1, 1, 0), kVnOk);
    int16_t status = 0, no = 1, req = 0;
    int32_t pos = 0;
    KojinRecord rec{};
    QList<int32_t> positions;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(VN_CSVRead_Kojin(1, rec, status, no, req, 0, 0, 0, nullptr, 0, pos, 0, 1), int16_t(0));
        QCOMPARE(status, int16_t(0));
        QCOMPARE(int(req), i + 1);
        positions << pos;
    }
    // Each position is the end of a record's line.
    for (int32_t p : positions)
        QCOMPARE(bytes.mid(p - 2, 2), QByteArray("\r\n"));
    QVERIFY(positions[0] < positions[1] && positions[1] < positions[2]);
    QCOMPARE(VN_CSVRead_Kojin(1, rec, status, no, req, 0, 0, 0, nullptr, 0, pos, 0, 1), kCsvGroupsFollow);
    QCOMPARE(VN_CSVSkip_Kojin(status, 1, 1, kCsvSkipGroupPart, pos), kCsvGroupsFollow);
    GroupRecord g{};
    std::vector<int16_t> members(kCsvMemberBuffer, 0);
    // The last record of the file says so, and its position is the file's end.
    QCOMPARE(VN_CSVRead_Group(1, g, status, members.data(), no, 0, 0, 0, nullptr, 0, pos, 1), kCsvNotRegistered);
    QCOMPARE(status, kCsvStatusLast);
    QCOMPARE(qint64(pos), qint64(bytes.size()));
    QCOMPARE(VN_CSVRead_Group(1, g, status, members.data(), no, 0, 0, 0, nullptr, 0, pos, 1), kCsvNoRecord);
    QCOMPARE(status, kCsvStatusNone);
    int16_t logged = 0;
    QCOMPARE(VN_CSVRead_Close(1, logged), kVnOk);
    QCOMPARE(logged, int16_t(1));   // nothing was registered, so the members are unknown
}

void TestCsvRead::skipAtTheLimitLogsWhatIsPassedOver()
{
    const QString path = fixture(QStringLiteral("cp932_crlf.csv"));
    (void)VN_initKojinFlag();
    QCOMPARE(VN_CSVRead_Open(path, 1, 1, 2025, 1, 1, 0), kVnOk);
    int16_t status = 0, no = 1, req = 0;
    int32_t pos = 0;
    KojinRecord rec{};
    QCOMPARE(VN_CSVRead_Kojin(1, rec, status, no, req, 0, 0, 0, nullptr, 0, pos, 0, 1), int16_t(0));
    QCOMPARE(VN_writeKojin(rec, 0, req), kVnOk);
    QCOMPARE(VN_CSVRead_Kojin(1, rec, status, no, req, 0, 0, 0, nullptr, 0, pos, 0, 1), int16_t(0));
    // The maximum is reached with the second record: it and the third are passed over, the
    // group part is still read.
    QCOMPARE(VN_CSVSkip_Kojin(status, 1, 1, kCsvSkipLimit, pos), kCsvGroupsFollow);
    GroupRecord g{};
    std::vector<int16_t> members(kCsvMemberBuffer, 0);
    // The group keeps the member that was registered.
    QCOMPARE(VN_CSVRead_Group(1, g, status, members.data(), no, 0, 0, 0, nullptr, 0, pos, 1), int16_t(0));
    QCOMPARE(int(g.memberCount), 1);
    QCOMPARE(VN_CSVRead_Group(1, g, status, members.data(), no, 0, 0, 0, nullptr, 0, pos, 1), kCsvNoRecord);
    QCOMPARE(status, kCsvStatusNone);
    int16_t logged = 0;
    QCOMPARE(VN_CSVRead_Close(1, logged), kVnOk);
    QCOMPARE(logged, int16_t(2));
    const QStringList log = logLines();
    QVERIFY(log.contains(QStringLiteral("3行目 個人: 最大件数の1024件に達したため、登録しませんでした。")));
    QVERIFY(log.contains(QStringLiteral("4行目: 1件の個人データを読み込みませんでした(4行目から4行目まで)。最大件数の1024件に達しました。")));
    QVERIFY(log.contains(QStringLiteral("7行目 グループ: メンバー: 警告: ID 2 の個人データは登録されなかったため、メンバーから外しました。")));
    QVERIFY(log.contains(QStringLiteral("7行目 グループ: メンバー: 警告: ID 3 の個人データは登録されなかったため、メンバーから外しました。")));
}

void TestCsvRead::membersResolveToTheNumbersTheRowsGot()
{
    // IDs 1 and 2 are taken in the table: the rows get other numbers and the group follows.
    QCOMPARE(addKojin(QStringLiteral("既存一"), QStringLiteral("き")), 1);
    QCOMPARE(addKojin(QStringLiteral("既存二"), QStringLiteral("き")), 2);
    const ImportRun run = runImport(fixture(QStringLiteral("cp932_crlf.csv")));
    // ID 1 → 3, ID 2 → 4, ID 3 (taken by then) → 5.
    QCOMPARE(findByName(QStringLiteral("青木 一郎")), 3);
    QCOMPARE(findByName(QStringLiteral("伊藤 花子")), 4);
    QCOMPARE(findByName(QStringLiteral("上田商事")), 5);
    QCOMPARE(run.groups, QStringList{"全員:3,4,5"});
    IndexList entry{};
    QCOMPARE(VN_readGroupMemberOnTaiwa(entry, 3), kVnOk);
    QCOMPARE(FIELD_TEXT(entry, name), QStringLiteral("青木 一郎"));
}

// A password and a date as spreadsheets leave them → what is registered and the warning.
void TestCsvRead::spreadsheetDamageIsMended_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("as written") << "0420" << "2024/04/01" << "0420" << "2024/04/01" << QStringList();
    QTest::newRow("password of three digits")
        << "420" << "2024/04/01" << "0420" << "2024/04/01"
        << QStringList{"2行目 個人: 親展暗証番号: 警告: 先頭の0が消えていたため「0420」としました。"};
    QTest::newRow("password of one digit")
        << "7" << "" << "0007" << "2025/06/30"
        << QStringList{"2行目 個人: 親展暗証番号: 警告: 先頭の0が消えていたため「0007」としました。"};
    QTest::newRow("date without its year")
        << "1234" << "4月1日" << "1234" << "2025/04/01"
        << QStringList{"2行目 個人: 登録日: 警告: 「4月1日」には年がないため、2025/04/01 としました。"};
    QTest::newRow("month and day") << "1234" << "12/31" << "1234" << "2025/12/31"
                                   << QStringList{"2行目 個人: 登録日: 警告: 「12/31」には年がないため、2025/12/31 としました。"};
    QTest::newRow("a day that does not exist")
        << "1234" << "2024/02/30" << "1234" << "2025/06/30"
        << QStringList{"2行目 個人: 登録日: 警告: 「2024/02/30」という日付はありません。読み込んだ日(2025/06/30)にしました。"};
    QTest::newRow("leap day") << "1234" << "2024/2/29" << "1234" << "2024/02/29" << QStringList();
    QTest::newRow("not a date") << "1234" << "来月" << "1234" << "2025/06/30"
                                << QStringList{"2行目 個人: 登録日: 警告: 「来月」は日付として読めません。読み込んだ日(2025/06/30)にしました。"};
    QTest::newRow("both") << "42" << "4月1日" << "0042" << "2025/04/01"
                          << QStringList{"2行目 個人: 親展暗証番号: 警告: 先頭の0が消えていたため「0042」としました。",
                                         "2行目 個人: 登録日: 警告: 「4月1日」には年がないため、2025/04/01 としました。"};
    QTest::newRow("five digits stay a fault") << "12345" << "" << "" << "" << QStringList();
}

void TestCsvRead::spreadsheetDamageIsMended()
{
    QFETCH(QString, password);
    QFETCH(QString, date);
    QFETCH(QString, storedPassword);
    QFETCH(QString, storedDate);
    QFETCH(QStringList, warnings);
    const QString path = dir_.filePath(QStringLiteral("damage.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(toSjis(QStringLiteral("名前,ふりがな,ﾌｧｸｽ番号,親展ボックス番号,親展暗証番号,登録日\r\n箱,はこ,01,7,%1,%2\r\n")
                       .arg(password, date)));
    f.close();
    const ImportRun run = runImport(path);
    if (storedPassword.isEmpty()) {
        QCOMPARE(run.kojin, QStringList());
        QCOMPARE(run.logged, 1);
        return;
    }
    QCOMPARE(run.kojin, QStringList{"箱"});
    const KojinRecord r = stored(1);
    QCOMPARE(FIELD_TEXT(r, boxPass), storedPassword);
    QCOMPARE(dateText(r.regYear, r.regMonthDay), storedDate);
    QCOMPARE(run.logged, 0);
    QCOMPARE(run.warnings, int(warnings.size()));
    for (const QString& line : warnings)
        QVERIFY2(run.log.contains(line), qPrintable(line + QStringLiteral("\n--- log:\n") + run.log.join('\n')));
}

// A full table exported, opened in a spreadsheet and saved as CSV again: with an English locale
// the passwords lose their leading zeros, with a Japanese one the dates lose their years too.
// Every destination and group comes back, with a warning for each value mended.
void TestCsvRead::exportDamagedBySpreadsheetsComesBackWhole_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::newRow("en") << false;
    QTest::newRow("ja") << true;
}

void TestCsvRead::exportDamagedBySpreadsheetsComesBackWhole()
{
    QFETCH(bool, japanese);
    // Eight individuals, half of them with a box password that begins with 0, in two groups.
    for (int i = 1; i <= 8; ++i) {
        KojinRecord r{};
        clearKojinRec(r);
        r.regYear = 2024;
        r.regMonthDay = int16_t(4 * 256 + i);
        setFieldText(QStringLiteral("取引先%1").arg(i), r.name, 40);
        setFieldText(QStringLiteral("とりひきさき%1").arg(i), r.yomi, 80);
        setFieldText(QStringLiteral("03-0000-000%1").arg(i), r.faxNo, 100);
        if (i % 2 == 0) {
            r.sendOption = 1;
            setFieldText(QString::number(i), r.boxNo, 16);
            setFieldText(QStringLiteral("0%1%1%1").arg(i), r.boxPass, 16);
        }
        QCOMPARE(VN_writeKojin(r, 0, -1), kVnOk);
    }
    GroupRecord g{};
    clearGroupRec(g);
    g.regYear = 2024;
    g.regMonthDay = 5 * 256 + 1;
    setFieldText(QStringLiteral("偶数"), g.name, 40);
    setFieldText(QStringLiteral("ぐうすう"), g.yomi, 80);
    const int16_t even[] = {2, 4, 6, 8};
    QCOMPARE(VN_writeGroup(g, 0, 4, even), kVnOk);
    setFieldText(QStringLiteral("全員"), g.name, 40);
    setFieldText(QStringLiteral("ぜんいん"), g.yomi, 80);
    const int16_t everyone[] = {1, 2, 3, 4, 5, 6, 7, 8};
    QCOMPARE(VN_writeGroup(g, 0, 8, everyone), kVnOk);
    const QString exported = dir_.filePath(QStringLiteral("export.csv"));
    QCOMPARE(VN_CSVWrite(exported), kVnOk);
    (void)VN_closeDataBase(1);
    init();

    // What the spreadsheet saves: numbers without their leading zeros, and (ja) dates as the
    // locale shows them.
    QString text = fromSjis(fileBytes(exported));
    static const QRegularExpression password(QStringLiteral("(,\\d+,)0(\\d{3},)"));
    text.replace(password, QStringLiteral("\\1\\2"));
    if (japanese) {
        static const QRegularExpression date(QStringLiteral("\\d{4}/0?(\\d{1,2})/0?(\\d{1,2})"));
        text.replace(date, QStringLiteral("\\1月\\2日"));
    }
    QVERIFY(text.contains(QStringLiteral(",2,222,")));
    QCOMPARE(text.contains(QStringLiteral("4月1日")), japanese);
    const QString damaged = dir_.filePath(QStringLiteral("damaged.csv"));
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(toSjis(text));
    f.close();

    const ImportRun run = runImport(damaged);
    QCOMPARE(run.kojin.size(), 8);
    QCOMPARE(run.groups, (QStringList{"偶数:2,4,6,8", "全員:1,2,3,4,5,6,7,8"}));
    QCOMPARE(run.logged, 0);
    QCOMPARE(run.endStatus, 0);
    // Four passwords; (ja) eight dates of individuals and two of groups.
    QCOMPARE(run.warnings, japanese ? 14 : 4);
    QCOMPARE(FIELD_TEXT(stored(4), boxPass), QStringLiteral("0444"));
    const KojinRecord first = stored(1);
    QCOMPARE(dateText(first.regYear, first.regMonthDay), japanese ? QStringLiteral("2025/04/01") : QStringLiteral("2024/04/01"));
}

void TestCsvRead::joinedFilesKeepTheirOwnIds()
{
    // The second file's header rows are passed over; its IDs 1 and 2 name its own rows, so
    // they are neither duplicates nor members of the first file's group.
    const ImportRun run = runImport(fixture(QStringLiteral("joined.csv")));
    QCOMPARE(run.kojin, (QStringList{"東 一", "東 二", "西 一", "西 二"}));
    QCOMPARE(run.groups, (QStringList{"東組:1,2", "西組:4,3"}));
    QCOMPARE(run.endStatus, 0);
    QCOMPARE(run.records, 6);
    QCOMPARE(run.logged, 0);
}

void TestCsvRead::logHoldsTheFirstThousandRecordsThenACount()
{
    // 1,005 records without a name: the log holds the first 1,000 and the count of the rest,
    // and the run counts all of them.
    QByteArray bytes = toSjis(QStringLiteral("ID,名前,ふりがな,ﾌｧｸｽ番号\r\n"));
    for (int i = 1; i <= 1005; ++i)
        bytes += toSjis(QStringLiteral("%1,,よみ,01\r\n").arg(i));
    const QString path = dir_.filePath(QStringLiteral("many_faults.csv"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const ImportRun run = runImport(path);
    QCOMPARE(run.logged, 1005);
    QCOMPARE(run.records, 1005);
    QCOMPARE(run.log.count(QStringLiteral("\t1000,,よみ,01")), 1);
    QCOMPARE(run.log.count(QStringLiteral("\t1001,,よみ,01")), 0);
    QCOMPARE(run.log.last(), QStringLiteral("ﾛｸﾞに書くのは最初の1000件までです。ほかに登録しなかったﾃﾞｰﾀが5件、警告が0件あります。"));
}

void TestCsvRead::logThatCannotBeWrittenIsReported()
{
    // A file where the log folder should be: the log cannot be written, and nothing names it.
    const QString data = dir_.filePath(QStringLiteral("nolog"));
    QVERIFY(QDir().mkpath(data + QStringLiteral("/karumio")));
    QFile blocker(data + QStringLiteral("/karumio/log"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    (void)VN_initKojinFlag();
    QCOMPARE(VN_CSVRead_Open(fixture(QStringLiteral("fault_required.csv")), 1, 1, 2025, 1, 1, 0), kVnOk);
    int16_t status = 0, no = 1, req = 0;
    int32_t pos = 0;
    KojinRecord rec{};
    while (status != kCsvStatusNone && status != kCsvStatusLast)
        (void)VN_CSVRead_Kojin(1, rec, status, no, req, 0, 0, 0, nullptr, 1, pos, 0, 1);
    int16_t logged = 0;
    const int16_t closed = VN_CSVRead_Close(1, logged);
    qputenv("XDG_DATA_HOME", saved);
    QCOMPARE(closed, kVnWriteFailed);
    QCOMPARE(logged, int16_t(3));
    CsvReadReport report;
    QCOMPARE(VN_CSVRead_LastReport(report), kVnOk);
    QVERIFY(report.logPath.isEmpty());
    QVERIFY(!report.logError.isEmpty());
    QString path;
    QCOMPARE(VN_getLogFileName(path), kVnNotFound);
}

void TestCsvRead::openFailures()
{
    QCOMPARE(VN_CSVRead_Open(dir_.filePath(QStringLiteral("missing.csv")), 1, 1, 2025, 1, 1, 0), kVnCannotRead);
    QCOMPARE(VN_CSVRead_Open(dir_.path(), 1, 1, 2025, 1, 1, 0), kVnCannotRead);
    QCOMPARE(VN_CSVRead_Open(fixture(QStringLiteral("cp932_crlf.csv")), 5, 1, 2025, 1, 1, 0), kVnBadArgument);
    // Reading without an open file cannot go on.
    int16_t status = 0, no = 1, req = 0;
    int32_t pos = 0;
    KojinRecord rec{};
    QCOMPARE(VN_CSVRead_Kojin(1, rec, status, no, req, 0, 0, 0, nullptr, 0, pos, 0, 1), kCsvCannotGoOn);
    QCOMPARE(status, kCsvStatusNone);
    // A file of more than 32 MB is refused by the first read, without being parsed.
    const QString big = dir_.filePath(QStringLiteral("big.csv"));
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(32 * 1024 * 1024 + 1));
    f.close();
    const ImportRun run = runImport(big);
    QCOMPARE(run.endStatus, 2);
    QVERIFY(run.log.contains(QStringLiteral("ﾌｧｲﾙが大きすぎます。宛先表のCSVﾌｧｲﾙは32MBまでです。")));
}

QTEST_GUILESS_MAIN(TestCsvRead)
#include "tst_csvread.moc"
