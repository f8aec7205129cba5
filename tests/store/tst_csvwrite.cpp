// Writing the open table as a CSV destination file: the bytes of a row, quoting, the two
// orders, failures, and the round trip of a full table through a file into an empty table.
#include "helper_store.h"

#include "store/cp932.h"
#include "store/vn.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// Imports a CSV file into the open table as the import does it (read mode: error).
int importAll(const QString& path)
{
    (void)VN_initKojinFlag();
    // A file that cannot be opened answers -1, which cannot be mistaken for a count of failed
    // rows.
    if (VN_CSVRead_Open(path, 1, 1, 2025, 1, 1, 0) != kVnOk)
        return -1;
    // These variables outlive a row because the reader takes them again on the next call. The
    // number in req goes from the read straight to the write, so an individual can return under
    // the number it had in the file.
    int16_t status = 0, no = 1, req = 0, k = 0, g = 0;
    int32_t pos = 0;
    int16_t r = 0;
    int failures = 0;
    for (;;) {
        KojinRecord rec;
        std::memset(&rec, 0, sizeof rec);
        clearKojinRec(rec);
        r = VN_CSVRead_Kojin(1, rec, status, no, req, 0, k, 0, nullptr, 0, pos, 0, 1);
        // Checked before the result is used: in these three cases rec holds no individual, and
        // writing it would add an empty entry.
        if (r == kCsvCannotGoOn || status == kCsvStatusNone || r == kCsvGroupsFollow)
            break;
        // The comparison binds tighter than the +=, so a write that fails adds 1 and a good one
        // adds 0. A row the reader rejects is counted below, and the loop goes on with the next
        // row.
        if (r == 0)
            failures += VN_writeKojin(rec, 0, req) != kVnOk;
        else
            ++failures;
        // The last status arrives together with a row, so this test has to stay behind the write
        // or the last individual would be lost.
        if (status == kCsvStatusLast)
            break;
    }
    // The group part is read only if the first loop stopped at it and the skip call confirms it; a
    // file that holds individuals alone goes straight to the close.
    if (r == kCsvGroupsFollow && VN_CSVSkip_Kojin(status, 1, 1, kCsvSkipGroupPart, pos) == kCsvGroupsFollow) {
        std::vector<int16_t> members(kCsvMemberBuffer);
        for (;;) {
            GroupRecord rec;
            std::memset(&rec, 0, sizeof rec);
            clearGroupRec(rec);
            r = VN_CSVRead_Group(1, rec, status, members.data(), no, 0, g, 0, nullptr, 0, pos, 1);
            if (r == kCsvCannotGoOn || status == kCsvStatusNone)
                break;
            if (r == 0)
                failures += VN_writeGroup(rec, 0, rec.memberCount, members.data()) != kVnOk;
            else
                ++failures;
            if (status == kCsvStatusLast)
                break;
        }
    }
    // Closing also reports how many problems were logged. They are added to the failures, so 0
    // means that neither the loops nor the reader had a complaint.
    int16_t logged = 0;
    (void)VN_CSVRead_Close(0, logged);
    return failures + logged;
}

// A full table: 1024 individuals with every field a user can set, in Japanese, and 1024 groups
// of 50 members.
void fillFullTable()
{
    const QString kana = QStringLiteral("あかさたなはまやらわアカサタナハマヤラワｱｶｻﾀﾅabcXYZ１２");
    for (int i = 1; i <= kMaxKojin; ++i) {
        KojinRecord r;
        std::memset(&r, 0, sizeof r);
        clearKojinRec(r);
        r.regYear = int16_t(2000 + i % 25);
        // The month is in the high byte and the day in the low one: i = 1 gives 2 * 256 + 2 = 514,
        // the second of February. Days stop at 28, so the date exists in every month.
        r.regMonthDay = int16_t((1 + i % 12) * 256 + 1 + i % 28);
        // The readings start with hiragana, katakana, half-width kana, Latin letters and
        // full-width digits in turn.
        const QChar head = kana.at(i % kana.size());
        // Quotes and a comma in the name, and a line break in the department below, force the
        // writer to quote these fields and the reader to undo it.
        setFieldText(QStringLiteral("宛先%1 \"株式会社\", 第%2営業所").arg(i).arg(i % 7), r.name, 40);
        setFieldText(QString(head) + QStringLiteral("よみ%1 ﾖﾐ").arg(i), r.yomi, 80);
        setFieldText(QStringLiteral("本社%1部\r\n第%2課").arg(i % 13).arg(i % 5), r.busho, 82);
        setFieldText(QStringLiteral("03-%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(i * 7 % 10000), r.faxNo, 100);
        setFieldText(QStringLiteral("045-%1").arg(i), r.telNo, 32);
        setFieldText(QStringLiteral("user%1@example.jp").arg(i), r.email, 32);
        // The wave dash and the circled digit are characters on which CP932 and plain Shift-JIS
        // differ, so a wrong codec shows up in the comparison.
        setFieldText(QStringLiteral("メモ～①%1、\"引用\"").arg(i), r.memo, 64);
        r.naisen = uint8_t(i % 3);
        r.comMode = uint8_t(i % 3);
        r.sendOption = uint8_t(i % 3);
        // The box fields are filled for option 1 and the relay fields for option 2; with option 0
        // both sets stay as clearKojinRec left them. For example, i = 4 gets box 5 with password
        // 0004.
        if (r.sendOption == 1) {
            setFieldText(QString::number(1 + i % 200), r.boxNo, 16);
            setFieldText(QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')), r.boxPass, 16);
        } else if (r.sendOption == 2) {
            setFieldText(QString::number(1 + i % 99), r.relayId, 16);
            // The commas belong to the text, so this list has to come back from the file as one
            // field.
            setFieldText(QStringLiteral("1,2,#3,45,6*"), r.dohoList, 64);
            r.relayOutput = uint8_t(i % 2);
        }
        r.okonomi = uint8_t(i % 6);
        QCOMPARE(VN_writeKojin(r, int16_t(i), -1), kVnOk);
    }
    for (int j = 0; j < kMaxGroup; ++j) {
        GroupRecord g;
        std::memset(&g, 0, sizeof g);
        clearGroupRec(g);
        g.regYear = 2024;
        g.regMonthDay = int16_t(3 * 256 + 1 + j % 28);
        // The running number makes each name unique, which the round trip needs to find a group
        // again after its number has changed.
        setFieldText(QStringLiteral("グループ%1, 全社").arg(j), g.name, 40);
        setFieldText(QStringLiteral("ぐるーぷ%1").arg(j), g.yomi, 80);
        g.okonomi = uint8_t(j % 6);
        std::vector<int16_t> members;
        for (int m = 0; m < 50; ++m)
            members.push_back(int16_t(1 + (j * 37 + m * 13) % kMaxKojin));
        // Sorted first because std::unique drops only neighbouring repeats. The step of 13 shares
        // no factor with 1024, so the 50 numbers are distinct: group 0 gets 1, 14, 27 up to 638.
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        g.memberCount = int16_t(members.size());
        QCOMPARE(VN_writeGroup(g, int16_t(kFirstGroupIdx + j), g.memberCount, members.data()), kVnOk);
    }
}

// The contents of a table held in memory, so that they can be compared after the table is closed.
// Entry i of members belongs to entry i of groups; the two must be filled together.
struct Snapshot {
    std::vector<KojinRecord> kojin;
    std::vector<GroupRecord> groups;
    std::vector<QList<int>> members;
};

// Follows the order of allEntries(), which gives individuals and groups by ascending number. Two
// snapshots of equally filled tables therefore match position by position.
Snapshot snapshot()
{
    Snapshot s;
    for (int idx : allEntries()) {
        if (isGroupIdx(idx)) {
            GroupRecord g{};
            (void)VN_openGroup(int16_t(idx));
            (void)VN_readGroupData(g);
            (void)VN_closeGroup();
            s.groups.push_back(g);
            s.members.push_back(groupMembers(idx));
        } else {
            KojinRecord r{};
            (void)VN_readKojin(r, int16_t(idx));
            s.kojin.push_back(r);
        }
    }
    return s;
}

} // namespace

// Tests share one temporary folder, but init() creates the table anew before each of them, so
// numbering starts again at 1 and 16385.
class TestCsvWrite : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Set before the first table is created, so that whatever follows the XDG variables lands
        // in the temporary folder and not in the user's own.
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    }
    void init() { QCOMPARE(VN_createDataBase(dir_.filePath(QStringLiteral("t.mrv"))), kVnOk); }
    // The result is ignored because a test may already have closed the table itself, as failures()
    // does.
    void cleanup() { (void)VN_closeDataBase(1); }

    void bytesOfTheRows();
    void orderGivenByTheCaller();
    void failures();
    void fullTableRoundTrip_data();
    void fullTableRoundTrip();

private:
    QTemporaryDir dir_;
};

void TestCsvWrite::bytesOfTheRows()
{
    // The quotes are doubled and the field is quoted as a whole in the file: "ABC", 商会 becomes
    // """ABC"", 商会".
    KojinRecord r = makeKojin(QStringLiteral("\"ABC\", 商会"), QStringLiteral("えーびーしー"));
    setFieldText(QStringLiteral("経理部\r\n第二係"), r.busho, 82);
    setFieldText(QStringLiteral("～①"), r.memo, 64);
    r.naisen = 1;
    r.sendOption = 1;
    setFieldText(QStringLiteral("7"), r.boxNo, 16);
    setFieldText(QStringLiteral("0420"), r.boxPass, 16);
    // Stored under 5 in an otherwise empty table, so the ID column must show the entry's number
    // and not its row.
    QCOMPARE(VN_writeKojin(r, 5, -1), kVnOk);
    QCOMPARE(addGroup(QStringLiteral("班"), {5}), 16385);
    const QString path = dir_.filePath(QStringLiteral("rows.csv"));
    QCOMPARE(VN_CSVWrite(path), kVnOk);

    // Comparing the whole file also fixes the header lines, the leading zero of 0420, the CR LF
    // after the last row and the empty columns of unset fields.
    const QByteArray expected = toSjis(QStringLiteral(
        "ID,名前,ふりがな,所属,ﾌｧｸｽ番号,回線種別,電話番号,E-mail,メモ,通信モード,送信オプション,"
        "親展ボックス番号,親展暗証番号,中継局ID,中継局に出力,同報宛先短縮番号,登録日\r\n"
        "5,\"\"\"ABC\"\", 商会\",えーびーしー,\"経理部\r\n第二係\",03-0000-0000,内線,,,～①,Ｇ３自動,親展送信,"
        "7,0420,,しない,,2026/12/13\r\n"
        "[グループ]\r\n"
        "ID,グループ名,ふりがな,登録日,メンバー\r\n"
        "16385,班,ぐるーぷ,,5\r\n"));
    QCOMPARE(fileBytes(path), expected);
}

void TestCsvWrite::orderGivenByTheCaller()
{
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(addKojin(QStringLiteral("人%1").arg(i), QStringLiteral("ひと")), i);
    QCOMPARE(addGroup(QStringLiteral("甲"), {1}), 16385);
    QCOMPARE(addGroup(QStringLiteral("乙"), {2}), 16386);
    // 3 before 1, an unknown number and a repeat are passed over, 2 and 4 are left out and
    // follow in registration order; the groups' list is empty.
    int16_t kojin[kMaxKojin] = {3, 99, 1, 3, 0};
    int16_t groups[kMaxKojin] = {0};
    const QString path = dir_.filePath(QStringLiteral("order.csv"));
    QCOMPARE(VN_CSVSortWrite(path, kojin, groups), kVnOk);
    const QStringList lines = fromSjis(fileBytes(path)).split(QStringLiteral("\r\n"));
    QStringList ids;
    for (const QString& l : lines)
        ids << l.section(QLatin1Char(','), 0, 0);
    // The final empty string is what split() leaves behind the last CR LF. The group heading has
    // no comma, so section() returns it whole.
    QCOMPARE(ids, (QStringList{"ID", "3", "1", "2", "4", "[グループ]", "ID", "16385", "16386", ""}));
}

void TestCsvWrite::failures()
{
    QCOMPARE(addKojin(QStringLiteral("人"), QStringLiteral("ひと")), 1);
    // A folder in place of the file, a folder that does not exist: the old file stays.
    QCOMPARE(VN_CSVWrite(dir_.path()), kVnWriteFailed);
    QCOMPARE(VN_CSVWrite(dir_.filePath(QStringLiteral("missing/out.csv"))), kVnWriteFailed);
    QCOMPARE(VN_CSVWrite(QString()), kVnBadArgument);
    (void)VN_closeDataBase(1);
    // This case comes last since the ones above need an open table. The check below makes sure
    // that the refused call did not leave an empty file behind.
    QCOMPARE(VN_CSVWrite(dir_.filePath(QStringLiteral("none.csv"))), kVnNoTable);
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("none.csv"))));
}

void TestCsvWrite::fullTableRoundTrip_data()
{
    QTest::addColumn<bool>("readingOrder");
    QTest::newRow("registration order") << false;
    QTest::newRow("reading order") << true;
}

void TestCsvWrite::fullTableRoundTrip()
{
    QFETCH(bool, readingOrder);
    fillFullTable();
    Snapshot before = snapshot();
    QCOMPARE(before.kojin.size(), std::size_t(kMaxKojin));
    QCOMPARE(before.groups.size(), std::size_t(kMaxGroup));

    const QString path = dir_.filePath(QStringLiteral("full.csv"));
    if (readingOrder) {
        // Any order the caller gives: here the numbers backwards.
        std::vector<int16_t> kojin(kMaxKojin + 1, 0), groups(kMaxGroup + 1, 0);
        // The arrays have one element more than the table has entries, so a 0 ends each list even
        // when it is full. Individuals run from 1024 down to 1.
        for (int i = 0; i < kMaxKojin; ++i)
            kojin[std::size_t(i)] = int16_t(kMaxKojin - i);
        for (int j = 0; j < kMaxGroup; ++j)
            groups[std::size_t(j)] = int16_t(kFirstGroupIdx + kMaxGroup - 1 - j);
        QCOMPARE(VN_CSVSortWrite(path, kojin.data(), groups.data()), kVnOk);
        QVERIFY(fromSjis(fileBytes(path)).section(QStringLiteral("\r\n"), 1, 1).startsWith(QStringLiteral("1024,")));
    } else {
        QCOMPARE(VN_CSVWrite(path), kVnOk);
    }
    (void)VN_closeDataBase(1);
    // Creates an empty table at the same path, so whatever is found afterwards came from the CSV
    // file.
    init();
    QCOMPARE(importAll(path), 0);
    const Snapshot after = snapshot();

    QCOMPARE(after.kojin.size(), before.kojin.size());
    QCOMPARE(after.groups.size(), before.groups.size());
    // Compared by position even when the file was written backwards: this holds because
    // individuals return under their old numbers.
    for (std::size_t i = 0; i < before.kojin.size(); ++i) {
        KojinRecord expected = before.kojin[i];
        expected.okonomi = 0;    // the import clears the favorites tab
        QVERIFY2(IsEqualKOJIN(expected, after.kojin[i]), qPrintable(QString::number(i + 1)));
        QCOMPARE(after.kojin[i].regYear, expected.regYear);
        QCOMPARE(after.kojin[i].regMonthDay, expected.regMonthDay);
    }
    // Groups are numbered in the order of the file; they are matched by their names.
    QHash<QString, std::size_t> byName;
    for (std::size_t j = 0; j < after.groups.size(); ++j)
        byName.insert(FIELD_TEXT(after.groups[j], name), j);
    // A repeated name would replace the earlier one in the hash, so the full size proves that the
    // names survived distinct.
    QCOMPARE(byName.size(), qsizetype(kMaxGroup));
    for (std::size_t j = 0; j < before.groups.size(); ++j) {
        GroupRecord expected = before.groups[j];
        expected.okonomi = 0;
        const std::size_t a = byName.value(FIELD_TEXT(expected, name));
        QVERIFY(IsEqualGroup(expected, after.groups[a]));
        QCOMPARE(after.groups[a].regMonthDay, expected.regMonthDay);
        // The member numbers can be compared directly because the individuals have kept theirs.
        QCOMPARE(after.members[a], before.members[j]);
    }
}

QTEST_GUILESS_MAIN(TestCsvWrite)
#include "tst_csvwrite.moc"
