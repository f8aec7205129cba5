// What the imports agree on: the items proposed for the columns of a file from its header
// row, when a destination brought in is one the table already has, and the copy of the table
// that takes a whole import back.
#include "helper_store.h"

#include "store/columnmapping.h"
#include "store/cp932.h"
#include "store/desttable.h"
#include "store/duplicates.h"
#include "store/opentable.h"
#include "store/vn.h"

#include <QtTest>

#include <cstring>
#include <vector>

// QTest keeps the values of a data row by metatype, so a vector of columns needs this before
// addColumn and QFETCH can take it. The macro must stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(std::vector<CsvCol>)

namespace {

using C = CsvCol;

// Fills the four fields that sameDestination varies: makeKojin sets name and reading, the lines
// below the department and the fax number.
KojinRecord person(const QString& name, const QString& yomi, const QString& busho, const QString& fax)
{
    KojinRecord rec = makeKojin(name, yomi);
    setFieldText(busho, rec.busho, 82);
    setFieldText(fax, rec.faxNo, 100);
    return rec;
}

// One comma-separated text holds the whole proposal, so a row can write it just as it writes the
// header, and a failure shows both lists in full.
QString names(const std::vector<CsvCol>& columns)
{
    QStringList out;
    for (CsvCol c : columns)
        out << mappedItemName(c);
    return out.join(QLatin1Char(','));
}

} // namespace

class TestImportRules : public QObject {
    Q_OBJECT

    QString work_;

private slots:
    // QTest runs this before each data row, so each row starts with an empty table and its first
    // individual gets ID 1, which several tests rely on. The path must be made first because the
    // table is created there.
    void init()
    {
        QVERIFY(VN_getTempPathAndName(work_) == kVnOk);
        QCOMPARE(VN_createDataBase(work_), kVnOk);
    }
    // This also runs after a test that failed halfway, when the table may already be closed, so
    // the results are dropped. The table is closed before its file is deleted.
    void cleanup()
    {
        (void)VN_closeDataBase(1);
        (void)VN_deleteTempFile(work_);
    }

    void proposals_data()
    {
        QTest::addColumn<QString>("header");
        // One item name for each header cell, in column order; 読み込まない stands for a column that is
        // not read.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("isHeader");
        // The seventeen standard names must each map to themselves, so a header in the standard
        // layout needs no change by hand.
        QTest::newRow("standard layout") << "ID,名前,ふりがな,所属,ﾌｧｸｽ番号,回線種別,電話番号,E-mail,メモ,通信モード,"
                                            "送信オプション,親展ボックス番号,親展暗証番号,中継局ID,中継局に出力,同報宛先短縮番号,登録日"
                                         << "ID,名前,ふりがな,所属,ﾌｧｸｽ番号,回線種別,電話番号,E-mail,メモ,通信モード,"
                                            "送信オプション,親展ボックス番号,親展暗証番号,中継局ID,中継局に出力,同報宛先短縮番号,登録日"
                                         << true;
        // A company's name fills 名前 only when nothing names the destination itself.
        QTest::newRow("spreadsheet of companies") << "会社名,フリガナ,担当者名,部署名,FAX,住所"
                                                  << "名前,ふりがな,読み込まない,所属,ﾌｧｸｽ番号,読み込まない" << true;
        // 会社名 comes first but stays unread, because 氏名 names the destination itself: the better
        // match wins over the earlier column.
        QTest::newRow("persons with their company") << "会社名,氏名,氏名(ﾌﾘｶﾞﾅ),ファクス,TEL"
                                                    << "読み込まない,名前,ふりがな,ﾌｧｸｽ番号,電話番号" << true;
        // With no other reading column, the company's reading serves as ふりがな. The addition in
        // brackets after FAX番号 does not stop that cell from matching.
        QTest::newRow("company reading when no other")
            << "会社名,会社名(フリガナ),FAX番号(本社)" << "名前,ふりがな,ﾌｧｸｽ番号" << true;
        // Display Name is taken while First Name and Last Name stay unread, and Business Fax is
        // taken while Home Fax stays unread, so each item still comes from one column.
        QTest::newRow("mail program, English")
            << "First Name,Last Name,Display Name,Company,Department,Business Fax,Home Fax,E-mail Address,Notes,Yomi Name"
            << "読み込まない,読み込まない,名前,読み込まない,所属,ﾌｧｸｽ番号,読み込まない,E-mail,メモ,ふりがな" << true;
        QTest::newRow("a name twice: the first") << "氏名,名前,よみ,FAX" << "名前,読み込まない,ふりがな,ﾌｧｸｽ番号" << true;
        // Full-width letters, small letters, half-width kana and a blank inside a word are all
        // evened out before the names are compared.
        QTest::newRow("width, case and blanks") << "ＦＡＸ,e-mail,ﾌﾘｶﾞﾅ,お 名 前" << "ﾌｧｸｽ番号,E-mail,ふりがな,名前" << true;
        // No cell matches a known name, so the row counts as data and the header flag is false.
        QTest::newRow("a record, not a header") << "青木商事,あおき,03-1111-2222"
                                                << "読み込まない,読み込まない,読み込まない" << false;
    }
    void proposals()
    {
        QFETCH(QString, header);
        QFETCH(QString, expected);
        QFETCH(bool, isHeader);
        const ColumnProposal p = proposeColumns(header.split(QLatin1Char(',')));
        QCOMPARE(names(p.columns), expected);
        QCOMPARE(p.header, isHeader);
    }

    // Choosing an item for one column takes it from the column that had it; the layout ends
    // with the last column read, where the broadcast destinations take the rest of the row.
    void changingTheMapping()
    {
        std::vector<CsvCol> cols = {C::name, C::yomi, C::none, C::faxNo};
        // Column 2 takes the name and column 0 falls back to none, so no item is ever read from
        // two columns.
        assignColumn(cols, 2, C::name);
        QCOMPARE(cols, (std::vector<CsvCol>{C::none, C::yomi, C::name, C::faxNo}));
        QCOMPARE(unmappedRequired(cols), std::vector<CsvCol>{});
        // Unlike an item, none may stand in several columns: column 0 already has it and keeps it.
        // The fax number now has no column and is reported as a missing required item.
        assignColumn(cols, 3, C::none);
        QCOMPARE(unmappedRequired(cols), std::vector<CsvCol>{C::faxNo});
        // Index 5 lies past the four columns, so the vector grows to six and the skipped column 4
        // becomes none.
        assignColumn(cols, 5, C::dohoList);
        const CsvLayout layout = mappingLayout(cols);
        QCOMPARE(layout.columns, (std::vector<CsvCol>{C::none, C::yomi, C::name, C::none, C::none, C::dohoList}));
        QVERIFY(layout.lastTakesRest);
        // Only a layout that ends in the broadcast destinations takes the rest of the row. Here
        // the trailing none is cut, the name is last and one column remains.
        QVERIFY(!mappingLayout({C::name, C::none}).lastTakesRest);
        QCOMPARE(mappingLayout({C::name, C::none}).columns.size(), std::size_t(1));
    }

    // A mapping stored as a read format reads the columns back as they were mapped.
    void mappingAsReadFormat_data()
    {
        QTest::addColumn<std::vector<CsvCol>>("columns");
        QTest::addColumn<QList<int>>("codes");   // empty: it cannot be stored
        // Thirty columns with four items: 0 to 4 are unread, 5 is the name, 6 to 26 are unread,
        // and 27 to 29 are fax, reading and date.
        std::vector<CsvCol> outlook(30, C::none);
        outlook[5] = C::name;
        outlook[27] = C::faxNo;
        outlook[28] = C::yomi;
        outlook[29] = C::regDate;
        // A positive code is an item and a negative one a run of unread columns, so the single gap
        // becomes -1. The unread column at the end needs no code.
        QTest::newRow("spreadsheet") << std::vector<CsvCol>{C::name, C::yomi, C::none, C::busho, C::faxNo, C::none}
                                     << QList<int>{2, 3, -1, 4, 5};
        // A run takes one code whatever its length: -5 for columns 0 to 4 and -21 for 6 to 26, so
        // thirty columns need six codes.
        QTest::newRow("long rows, standard columns") << outlook << QList<int>{-5, 2, -21, 5, 3, 17};
        // The unread column after the destinations is cut first, which leaves them last, where
        // they may take the rest of the row.
        QTest::newRow("broadcast destinations last") << std::vector<CsvCol>{C::faxNo, C::name, C::yomi, C::relayId,
                                                                            C::relayOutput, C::dohoList, C::none}
                                                     << QList<int>{5, 2, 3, 12, 13, 14};
        // The destinations would swallow the columns after them, so this mapping has no stored
        // form.
        QTest::newRow("broadcast destinations not last")
            << std::vector<CsvCol>{C::dohoList, C::name, C::yomi, C::faxNo} << QList<int>{};
        // Eight items, each followed by an unread column. The last gap is cut, which leaves 8
        // items and 7 gaps: 15 codes, one more than a format holds.
        std::vector<CsvCol> scattered;
        for (CsvCol c : {C::name, C::yomi, C::faxNo, C::busho, C::telNo, C::email, C::memo, C::comMode}) {
            scattered.push_back(c);
            scattered.push_back(C::none);
        }
        QTest::newRow("more than fourteen codes") << scattered << QList<int>{};
    }
    void mappingAsReadFormat()
    {
        QFETCH(std::vector<CsvCol>, columns);
        QFETCH(QList<int>, codes);
        const auto stored = formatCodesOfMapping(columns);
        // An empty list in the row stands for a refused mapping, so the two must agree before the
        // codes themselves are compared.
        QCOMPARE(stored.has_value(), !codes.isEmpty());
        if (!stored)
            return;
        QCOMPARE(QList<int>(stored->begin(), stored->end()), codes);
        // The struct starts zeroed, and itemCount must match the number of codes copied, since
        // formatLayout has only this struct to read them from.
        ReadInfo info{};
        std::strcpy(info.name, "f");
        info.itemCount = int16_t(stored->size());
        std::copy(stored->begin(), stored->end(), info.items);
        const CsvLayout layout = formatLayout(info);
        // The comparison is with mappingLayout, not with the raw columns, because unread columns
        // at the end are not stored: the six of the spreadsheet row come back as five.
        QCOMPARE(layout.columns, mappingLayout(columns).columns);
        QCOMPARE(layout.lastTakesRest, mappingLayout(columns).lastTakesRest);
    }

    void sameDestination_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("yomi");
        QTest::addColumn<QString>("busho");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<bool>("same");
        QTest::newRow("all four equal") << "青木商事" << "あおき" << "総務部\r\n第一課" << "03-1111-2222" << true;
        QTest::newRow("name differs") << "青木商会" << "あおき" << "総務部\r\n第一課" << "03-1111-2222" << false;
        // Hiragana and katakana are not treated as equal here, although the header names are
        // matched more loosely.
        QTest::newRow("reading differs") << "青木商事" << "アオキ" << "総務部\r\n第一課" << "03-1111-2222" << false;
        QTest::newRow("department differs") << "青木商事" << "あおき" << "総務部" << "03-1111-2222" << false;
        QTest::newRow("fax differs") << "青木商事" << "あおき" << "総務部\r\n第一課" << "03-1111-2223" << false;
        // One trailing blank makes another destination: texts are neither trimmed nor compared as
        // prefixes.
        QTest::newRow("longer name") << "青木商事 " << "あおき" << "総務部\r\n第一課" << "03-1111-2222" << false;
    }
    void sameDestination()
    {
        QFETCH(QString, name);
        QFETCH(QString, yomi);
        QFETCH(QString, busho);
        QFETCH(QString, fax);
        QFETCH(bool, same);
        // This record stays the same for all rows; each row after the first changes one field of
        // the other.
        const KojinRecord mine = person(QStringLiteral("青木商事"), QStringLiteral("あおき"),
                                        QStringLiteral("総務部\r\n第一課"), QStringLiteral("03-1111-2222"));
        KojinRecord brought = person(name, yomi, busho, fax);
        // What does not count: the other texts, the options, the date.
        setFieldText(QStringLiteral("別のメモ"), brought.memo, 64);
        brought.comMode = 2;
        brought.regYear = 1999;
        QCOMPARE(sameKojin(mine, brought), same);

        // The record is the only one in this row's new table, so the finder must answer with ID 1,
        // or with 0 when nothing matches. The finder is made after the write so that it works on a
        // table that holds the record.
        KojinRecord stored = mine;
        QVERIFY(VN_writeKojin(stored, 0, -1) == kVnOk);
        const DuplicateFinder finder(*openDestTable());
        QCOMPARE(finder.findKojin(brought), int16_t(same ? 1 : 0));
    }

    // A field that fills its whole width has no terminator: all its bytes count.
    void fieldWithoutTerminator()
    {
        // The three arrays differ only in the fourth byte: d, e and NUL. A comparison that stopped
        // one byte early would call them equal, and one that looked for a terminator would run
        // past the end of the first two.
        char a[4] = {'a', 'b', 'c', 'd'};
        char b[4] = {'a', 'b', 'c', 'e'};
        char c[4] = {'a', 'b', 'c', '\0'};
        QVERIFY(!sameField(a, b, 4));
        QVERIFY(!sameField(a, c, 4));
        QVERIFY(sameField(a, a, 4));
    }

    void sameGroup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("members");
        QTest::addColumn<bool>("same");
        // The stored group has members 1 and 3. The list 3, 1, 3 is the same set, so order and
        // repetition do not count.
        QTest::newRow("same members in another order, one twice") << "経営会議" << QList<int>{3, 1, 3} << true;
        QTest::newRow("another member") << "経営会議" << QList<int>{1, 2} << false;
        // A part of the stored members is not enough; the sets must match in both directions.
        QTest::newRow("one member less") << "経営会議" << QList<int>{1} << false;
        QTest::newRow("another name") << "役員会議" << QList<int>{1, 3} << false;
    }
    void sameGroup()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, members);
        QFETCH(bool, same);
        // The individuals must exist before the group lists them, and the check pins their IDs to
        // 1, 2 and 3, which the rows use as members.
        for (int i = 1; i <= 3; ++i)
            QVERIFY(addKojin(QStringLiteral("人%1").arg(i), QStringLiteral("ひと")) == i);
        // Groups are numbered apart from individuals, so the expected result uses the ID returned
        // here and not a constant.
        const int g = addGroup(QStringLiteral("経営会議"), {1, 3});
        QVERIFY(g > 0);
        GroupRecord brought = makeGroup(name, QStringLiteral("ぐるーぷ"));
        const std::vector<int16_t> list(members.begin(), members.end());
        const DuplicateFinder finder(*openDestTable());
        QCOMPARE(finder.findGroup(brought, list), int16_t(same ? g : 0));
        const GroupRecord* stored = openDestTable()->group(g);
        const std::vector<int16_t> storedMembers = {1, 3};
        // The leading :: reaches the free function, which the slot of the same name hides. This
        // checks the comparison itself, apart from the finder's search.
        QCOMPARE(::sameGroup(*stored, storedMembers, brought, list), same);
    }

    // The copy gives back every entry, member list and favorites name as it was, and what the
    // store remembered of earlier imports; any change counts, and closing the table lets the
    // copy go.
    // The members of a group row: in separate fields or several in one, separated by blanks,
    // commas, semicolons or 、, full-width digits read as digits, each ID once, in the order given.
    void membersOfAGroupRow_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("faults");
        QTest::newRow("one in each field") << QStringList{"1", "2", "3"} << QList<int>{1, 2, 3} << QStringList();
        // Two blanks in a row make no empty member between them, so 4 and 5 follow each other
        // without a fault.
        QTest::newRow("several in one field") << QStringList{QStringLiteral("1 2、3;4  5")} << QList<int>{1, 2, 3, 4, 5}
                                              << QStringList();
        // Leading zeros are accepted up to five digits, so 00007 is 7, while 000012 in the last
        // row has six digits and is refused although its value would fit.
        QTest::newRow("full-width digits") << QStringList{QStringLiteral("１２"), QStringLiteral("00007")}
                                           << QList<int>{12, 7} << QStringList();
        // A repeated ID keeps its first place: 5, 6, 5 gives 5, 6 and no fault.
        QTest::newRow("each once") << QStringList{"5", "6", "5"} << QList<int>{5, 6} << QStringList();
        // 32767 is the largest value of an int16_t; 0 and 32768 in the next row lie just outside
        // the range.
        QTest::newRow("limits") << QStringList{"32767", "1"} << QList<int>{32767, 1} << QStringList();
        // Each refused piece gives its own fault, in the order of the row, and reading goes on:
        // the 9 at the end is still taken.
        QTest::newRow("not IDs") << QStringList{"0", "32768", "000012", "#3", "6*", "9"} << QList<int>{9}
                                 << QStringList{QStringLiteral("「0」はIDではありません。"),
                                                QStringLiteral("「32768」はIDではありません。"),
                                                QStringLiteral("「000012」はIDではありません。"),
                                                QStringLiteral("「#3」はIDではありません。"),
                                                QStringLiteral("「6*」はIDではありません。")};
    }
    void membersOfAGroupRow()
    {
        QFETCH(QStringList, members);
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, faults);
        // Members begin at the fifth field of the standard group layout, after name and reading in
        // the second and third. Each extra field of the row is read as members.
        const QStringList fields = QStringList{QString(), QStringLiteral("営業部"), QStringLiteral("えいぎょうぶ"), QString()}
            + members;
        const GroupRow row = buildGroup(fields, standardGroupLayout(), QDate(2026, 12, 14));
        QCOMPARE(QList<int>(row.memberIds.begin(), row.memberIds.end()), ids);
        QStringList reasons;
        for (const CsvFault& f : row.faults) {
            // A fault on another column would mean that the name or reading here was rejected, and
            // the list of reasons would no longer be about the members.
            QCOMPARE(f.column, C::members);
            reasons << f.reason;
        }
        QCOMPARE(reasons, faults);
    }

    void copyOfTheTable()
    {
        QVERIFY(addKojin(QStringLiteral("前からの人"), QStringLiteral("まえ"), 2) == 1);
        QVERIFY(addGroup(QStringLiteral("班"), {1}) > 0);
        // Speed dial 7 is tied to entry 1 before the copy is kept, so the restore must bring that
        // link back too.
        rememberSpeedDial(7, 1);
        // The bytes are copied out now because the pointer leads to the table's own record, which
        // is deleted further down.
        const QByteArray before = QByteArray(reinterpret_cast<const char*>(openDestTable()->kojin(1)), sizeof(KojinRecord));
        // The count is read before the copy is kept. The later total of c0 + 3 therefore covers
        // the add, the delete and the name change, and shows that keeping a copy is not itself a
        // change.
        quint64 c0 = 0;
        QCOMPARE(VN_tableChangeCount(c0), kVnOk);
        QCOMPARE(VN_keepTableCopy(), kVnOk);
        QVERIFY(VN_hasTableCopy());

        QVERIFY(addKojin(QStringLiteral("読み込んだ人"), QStringLiteral("よみ")) == 2);
        QCOMPARE(VN_delKojin(1), kVnOk);
        // The initializer fills the rest of the 80 bytes with zeros, so the other names are
        // written as empty.
        char names[80] = "新しい名前";
        QCOMPARE(VN_writeOkonomi(0, names), kVnOk);
        quint64 c1 = 0;
        QCOMPARE(VN_tableChangeCount(c1), kVnOk);
        QCOMPARE(c1, c0 + 3);

        QCOMPARE(VN_restoreTableCopy(), kVnOk);
        // A restore uses the copy up, which is why the second restore below answers kVnCannotUndo.
        QVERIFY(!VN_hasTableCopy());
        // Entry 1 is back, the imported entry 2 is gone, and the group keeps its ID 16385.
        QCOMPARE(allEntries(), (QList<int>{1, 16385}));
        QCOMPARE(groupMembers(16385), QList<int>{1});
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(openDestTable()->kojin(1)), sizeof(KojinRecord)), before);
        QCOMPARE(tagEntries(32), QList<int>{1});
        QCOMPARE(speedDialIndexOf(7), int16_t(1));
        QCOMPARE(VN_readOkonomi(0, names), kVnOk);
        // The first name takes at most 16 bytes, and qstrnlen stops there even if no NUL ends it.
        QCOMPARE(fromSjis(names, qstrnlen(names, 16)), QStringLiteral("お好み１"));
        QCOMPARE(VN_restoreTableCopy(), kVnCannotUndo);

        QCOMPARE(VN_keepTableCopy(), kVnOk);
        // Closing drops the copy. With no table open a restore answers kVnNoTable, and once a
        // table is open again kVnCannotUndo, so the old copy cannot reach the new table.
        QCOMPARE(VN_closeDataBase(1), kVnOk);
        QVERIFY(!VN_hasTableCopy());
        QCOMPARE(VN_restoreTableCopy(), kVnNoTable);
        QCOMPARE(VN_createDataBase(work_), kVnOk);
        QCOMPARE(VN_restoreTableCopy(), kVnCannotUndo);
    }
};

// No application object is created, so a test added here must not rely on one, for instance for an
// event loop.
QTEST_APPLESS_MAIN(TestImportRules)
#include "tst_importrules.moc"
