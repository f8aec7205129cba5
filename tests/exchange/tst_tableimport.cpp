// Merging another table file from the menu: a table merged into itself, equal records inside
// the other file, the maxima with their messages, files the reader refuses, cancelling, members
// that follow the numbers the entries got, a full table merged into an empty one, and the
// counts that close every merge.
#include "app/globals.h"
#include "exchange/csvimport.h"
#include "exchange/frmMsg.h"
#include "exchange/tableimport.h"
#include "exchange_helpers.h"
#include "mainfixture.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>

#include <cstring>
#include <vector>

namespace {

const QString kConfirm = QStringLiteral("データ読み込みを開始してもよろしいですか？");
const QString kKojinLimit = QStringLiteral("個人データ数が最大件数になりました。\r\n以降の個人データの読み出しを中止します。");
const QString kGroupFull = QStringLiteral("読み込み済みのグループデータ数が最大件数に達しています。\r\nグループデータの読み出しを中止します。");

// Builds a record that depends only on i (and the favorites tab), so a test can make the same
// destination in two tables, or rebuild one later to compare with. Different i give different
// names, readings, fax numbers and addresses.
KojinRecord person(int i, uint8_t okonomi = 0)
{
    KojinRecord r;
    // The memset covers padding bytes too, which clearKojinRec need not touch.
    // fullTableIntoAnEmptyOne compares whole records with memcmp, so stray stack bytes here could
    // make equal records look different.
    std::memset(&r, 0, sizeof r);
    clearKojinRec(r);
    r.regYear = 2019;
    // Month in the high byte, day in the low one. The remainders keep them within 1 to 12 and 1 to
    // 28, so the date exists in each month: i = 50 gives 3 * 256 + 23, the 23rd of March.
    r.regMonthDay = int16_t((1 + i % 12) * 256 + 1 + i % 28);
    strToField(QStringLiteral("取引先 第%1営業所").arg(i), r.name);
    strToField(QStringLiteral("とりひきさき %1").arg(i), r.yomi);
    strToField(QStringLiteral("営業部\r\n第%1課").arg(i % 7), r.busho);
    strToField(QStringLiteral("03-%1-0000").arg(1000 + i), r.faxNo);
    strToField(QStringLiteral("t%1@example.jp").arg(i), r.email);
    r.naisen = uint8_t(i % 3);
    r.comMode = uint8_t(i % 3);
    r.okonomi = okonomi;
    return r;
}

// Fills in the group's own data only. The member numbers go to VN_writeGroup separately, and
// `members` must be the same count that is passed there.
GroupRecord team(int j, int members, uint8_t okonomi = 0)
{
    GroupRecord g;
    std::memset(&g, 0, sizeof g);
    clearGroupRec(g);
    g.regYear = 2018;
    g.regMonthDay = 5 * 256 + 5;
    strToField(QStringLiteral("班%1").arg(j), g.name);
    strToField(QStringLiteral("はん %1").arg(j), g.yomi);
    g.memberCount = int16_t(members);
    g.okonomi = okonomi;
    return g;
}

// Reads a group's members back in stored order. The group data has to be read first, since it
// gives the count for the loop. A group that cannot be opened or read gives an empty list, and a
// member that cannot be read is left out, so either shows up as a difference in the caller's
// comparison.
QList<int> membersOf(int idx)
{
    QList<int> out;
    if (VN_openGroup(int16_t(idx)) == 0) {
        GroupRecord g{};
        if (VN_readGroupData(g) == 0) {
            for (int i = 0; i < g.memberCount; ++i) {
                IndexList e{};
                if (VN_readGroupMember(e) == 0)
                    out << e.idx;
            }
        }
    }
    (void)VN_closeGroup();
    return out;
}

} // namespace

// A test writes the other table with tableFile, opens its own with loadTable, then calls merge and
// checks what is in the open table. The VN_ calls take no table argument and work on the one that
// is open, so the other file has to be finished before loadTable.
class TableImportTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Created in init and deleted in cleanup, so queued answers and recorded dialogs do not carry
    // over from one test to the next.
    TestDesktop* desk = nullptr;
    // Set by loadTable, or by the test itself where it needs the path of the loaded table. It is
    // not deleted here.
    frmMain* m = nullptr;
    // Counts on through the whole run and is not reset between tests, so each table file gets a
    // name of its own.
    int counter = 0;

    // A table file built by `fill`, with no table left open.
    QString tableFile(const std::function<void()>& fill)
    {
        const QString path = fx->path(QStringLiteral("t%1.mrv").arg(++counter));
        (void)VN_createDataBase(path);
        // Calling an empty std::function would throw; without `fill` the table simply stays empty.
        if (fill)
            fill();
        (void)VN_closeDataBase(0);
        return path;
    }

    // The fill runs while tableFile has the new table open. The table is closed and then loaded
    // through the main window, so the merge starts from a file read from disk.
    void loadTable(const std::function<void()>& fill = {})
    {
        m = fx->load(tableFile(fill));
        m->show();
    }

    // Chooses the other file and says Yes; `boxes` queues what the merge shows after that.
    void merge(const QString& other, const std::function<void()>& boxes = {})
    {
        // Answers are queued in the order the program asks for them: file dialog, confirmation,
        // then whatever `boxes` adds. All of it has to be in place before the trigger, because the
        // modal dialogs come up inside that call.
        desk->answerFileDialog(other);
        desk->expectBox(kConfirm, m->windowTitle(), vbExclamation + vbYesNo, vbYes);
        if (boxes)
            boxes();
        // Returns when the whole merge is over, so the caller can check the table on the next
        // line.
        m->ReadFile(0)->trigger();
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { desk = new TestDesktop; }
    // Runs after each test, whichever way the merge ended: done, refused, stopped at a limit or
    // cancelled. In each case the progress window must be gone and both index lists back to one
    // element.
    void cleanup()
    {
        // Catches a message that should have come but did not; the checks on the table alone would
        // miss it.
        QVERIFY2(desk->allUsed(), "an expected box or dialog answer was not used");
        delete desk;
        fx->tearDown();
        QVERIFY(frmMsg::instance() == nullptr);
        QCOMPARE(existKojinIdx.size(), 1);
        QCOMPARE(existGroupIdx.size(), 1);
    }

    void mergingATableIntoItselfRegistersNothing()
    {
        // The path is kept because the same file is both loaded and chosen in the dialog. Five
        // individuals and one group make the six duplicates in the message.
        const QString path = tableFile([] {
            for (int i = 1; i <= 5; ++i) {
                KojinRecord r = person(i, uint8_t(i % 3));
                (void)VN_writeKojin(r, 0, -1);
            }
            GroupRecord g = team(1, 3);
            const int16_t mem[] = {1, 2, 3};
            (void)VN_writeGroup(g, 0, 3, mem);
        });
        m = fx->load(path);
        m->show();
        // Every entry is passed over as a duplicate, and the message says so.
        merge(path, [&] {
            desk->expectBox(QStringLiteral("データ読み込みが終了しました。\r\n"
                                           "個人レコード登録数：0 グループレコード登録数：0\r\n"
                                           "重複のため登録しなかったレコード数：6\r\n"
                                           "登録できなかったレコード数：0\r\n"
                                           "値を変えて登録した項目数：0"),
                            QStringLiteral("ｶﾙﾐｵ"), vbInformation);
        });
        const ShownDialog& d = desk->dialogs.front();
        QCOMPARE(d.request.title, QStringLiteral("既存宛先表を開く"));
        QCOMPARE(d.request.filter, QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)|*.mrv|すべてのﾌｧｲﾙ(*.*)|*.*"));
        QCOMPARE(d.request.flags, 4100);
        QCOMPARE(individuals(), int16_t(5));
        QCOMPARE(groups(), int16_t(1));
        // Nothing was registered, so the table must not count as changed.
        QCOMPARE(fileModified, int16_t(0));
    }

    // Only destinations registered before the merge count as duplicates.
    void equalRecordsInsideTheOtherFileAreBothRegistered()
    {
        const QString other = tableFile([] {
            // Two equal records, which become individuals 1 and 2 of this file. The two equal
            // groups below both name individual 1.
            KojinRecord a = person(7);
            KojinRecord b = person(7);
            (void)VN_writeKojin(a, 0, -1);
            (void)VN_writeKojin(b, 0, -1);
            GroupRecord g = team(1, 1);
            const int16_t mem[] = {1};
            (void)VN_writeGroup(g, 0, 1, mem);
            (void)VN_writeGroup(g, 0, 1, mem);
        });
        // This entry takes number 1, so the merged individuals get 2 and 3.
        loadTable([] {
            // Equal in name, reading and fax number, but not in department: not a duplicate.
            KojinRecord near = person(7);
            strToField(QStringLiteral("別の部"), near.busho);
            (void)VN_writeKojin(near, 0, -1);
        });
        merge(other, [&] { expectImportDone(*desk, 2, 2); });
        QCOMPARE(individuals(), int16_t(3));
        QCOMPARE(groups(), int16_t(2));
        QCOMPARE(fileModified, int16_t(1));
        // The other file's individual 1 became 2; its group names it there.
        QCOMPARE(membersOf(16385), (QList<int>{2}));
        QCOMPARE(membersOf(16386), (QList<int>{2}));
    }

    // A group equal in name and reading is a duplicate only with the same members.
    void groupsWithOtherMembersAreMerged()
    {
        const QString other = tableFile([] {
            KojinRecord a = person(1);
            KojinRecord b = person(2);
            (void)VN_writeKojin(a, 0, -1);
            (void)VN_writeKojin(b, 0, -1);
            GroupRecord same = team(1, 2);
            // The same members as in the loaded table's group but in the other order: it still
            // counts as a duplicate, so order plays no part in the comparison.
            const int16_t both[] = {2, 1};
            (void)VN_writeGroup(same, 0, 2, both);
            GroupRecord more = team(2, 2);
            (void)VN_writeGroup(more, 0, 2, both);
        });
        loadTable([] {
            KojinRecord a = person(1);
            KojinRecord b = person(2);
            (void)VN_writeKojin(a, 0, -1);
            (void)VN_writeKojin(b, 0, -1);
            GroupRecord same = team(1, 2);
            const int16_t both[] = {1, 2};
            (void)VN_writeGroup(same, 0, 2, both);
            GroupRecord fewer = team(2, 1);
            const int16_t one[] = {1};
            (void)VN_writeGroup(fewer, 0, 1, one);
        });
        // The three duplicates are both individuals and the first group. The second group has two
        // members against one in the loaded table, so it is registered as the third group.
        merge(other, [&] { expectImportDone(*desk, 0, 1, 3); });
        QCOMPARE(individuals(), int16_t(2));
        QCOMPARE(groups(), int16_t(3));
        // The order of the other file, 2 before 1, is kept.
        QCOMPARE(membersOf(16387), (QList<int>{2, 1}));
    }

    // 1020 individuals and a file of ten new ones: four are registered, the message comes, and
    // the groups are still merged, each with the members that were registered; a group left
    // without any is not, and the notice leads to the log that says so.
    void limitOfIndividualsThenGroups()
    {
        const QString other = tableFile([] {
            for (int i = 1; i <= 10; ++i) {
                // Persons 101 to 110 become individuals 1 to 10 of this file. Only 101 to 104 find
                // room, as 1021 to 1024.
                KojinRecord r = person(100 + i);
                (void)VN_writeKojin(r, 0, -1);
            }
            GroupRecord a = team(1, 2);
            const int16_t first[] = {1, 2};
            (void)VN_writeGroup(a, 0, 2, first);
            GroupRecord b = team(2, 2);
            const int16_t last[] = {9, 10};
            (void)VN_writeGroup(b, 0, 2, last);
            GroupRecord c = team(3, 2);
            const int16_t mixed[] = {1, 10};
            (void)VN_writeGroup(c, 0, 2, mixed);
        });
        loadTable([] { addPeople(1020); });
        QString shownLog;
        // The script has to exist before merge is called, since the notice opens inside it. Seven
        // records are not registered: six individuals over the limit and the group 班2. The one
        // changed value is the member that 班3 loses.
        ModalAnswer script([](QWidget* notice, ModalAnswer& a) {
            a.checkEqual(notice->objectName(), QStringLiteral("frmLogMg"), QStringLiteral("the notice"));
            a.checkEqual(child<QLabel>(notice, QStringLiteral("lblMsg"))->text(),
                         QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。\n"
                                        "個人レコード登録数：4 グループレコード登録数：2\n"
                                        "重複のため登録しなかったレコード数：0\n"
                                        "登録できなかったレコード数：7\n"
                                        "値を変えて登録した項目数：1\n"
                                        "ﾛｸﾞを参照してください。"),
                         QStringLiteral("its text"));
            clickButton(notice, "cmdLog");
        });
        // Second step of the script: cmdLog on the notice opens the viewer, whose text is kept for
        // the checks after the merge.
        script.then([&](QWidget* viewer, ModalAnswer&) {
            shownLog = child<QPlainTextEdit>(viewer, QStringLiteral("txtFile"))->toPlainText();
            clickButton(viewer, "cmdOK");
        });
        merge(other, [&] {
            ScriptedDesktop::Expectation limit;
            limit.checkText = limit.checkTitle = true;
            limit.text = kKojinLimit;
            limit.title = m->windowTitle();
            limit.style = vbCritical;
            // Runs while the limit message is up, the moment at which the progress window can be
            // seen. A failing QVERIFY leaves only this lambda, but QtTest still records the
            // failure.
            limit.action = [] {
                QVERIFY(frmMsg::instance());
                QCOMPARE(frmMsg::instance()->windowTitle(), QStringLiteral("データ読み出し"));
                QVERIFY(frmMsg::instance()->messageText().startsWith(QStringLiteral("処理 ")));
            };
            desk->expect(limit);
        });
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(individuals(), int16_t(1024));
        QCOMPARE(groups(), int16_t(2));
        // The first group's members were registered; the second's were not, and no equal
        // entry stands for them; the third keeps the one that was.
        QCOMPARE(membersOf(16385), (QList<int>{1021, 1022}));
        // The refused group uses up no number, so the file's third group is the second one here.
        QCOMPARE(membersOf(16386), (QList<int>{1021}));
        QVERIFY2(shownLog.contains(QStringLiteral("グループ「班2」: 登録されたメンバーがないため、グループを登録しません。\n"
                                                  "グループ「班2」: メンバー「取引先 第109営業所」はこの宛先表に登録されていないため、外しました。\n"
                                                  "グループ「班2」: メンバー「取引先 第110営業所」はこの宛先表に登録されていないため、外しました。")),
                 qPrintable(shownLog));
        QVERIFY2(shownLog.contains(QStringLiteral("グループ「班3」: 警告: メンバー「取引先 第110営業所」はこの宛先表に登録されていないため、外しました。")),
                 qPrintable(shownLog));
    }

    void groupsAlreadyFull()
    {
        const QString other = tableFile([] {
            KojinRecord r = person(1);
            (void)VN_writeKojin(r, 0, -1);
            // The loaded table holds groups 0 to 1023, so the name made from 5000 matches none of
            // them and the group cannot be passed over as a duplicate.
            GroupRecord g = team(5000, 1);
            const int16_t mem[] = {1};
            (void)VN_writeGroup(g, 0, 1, mem);
        });
        loadTable([] {
            for (int j = 0; j < 1024; ++j) {
                // Groups without members need no individuals in the table, which leaves room for
                // the one individual that is still merged.
                GroupRecord g = team(j, 0);
                (void)VN_writeGroup(g, 0, 0, nullptr);
            }
        });
        // The group met the full table: it counts as not registered.
        merge(other, [&] {
            desk->expectBox(kGroupFull, m->windowTitle(), vbCritical);
            // One individual registered, no groups, no duplicates, one record not registered.
            expectImportDone(*desk, 1, 0, 0, 1);
        });
        QCOMPARE(individuals(), int16_t(1));
        QCOMPARE(groups(), int16_t(1024));
    }

    void fileTheReaderRefuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a CSV file") << toSjis(QStringLiteral("ID,名前,ふりがな,ﾌｧｸｽ番号\r\n1,青木,あおき,01\r\n"));
        QTest::newRow("empty") << QByteArray();
        // The length is given because the last byte is zero; without it the array would end before
        // that byte.
        QTest::newRow("cut short") << QByteArray("\x89KRMV\r\n\x1A\x01\x00", 10);
    }
    void fileTheReaderRefuses()
    {
        QFETCH(QByteArray, bytes);
        loadTable([] { addPeople(2); });
        const QString file = fx->path(QStringLiteral("refused.mrv"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the bytes to disk before the merge opens the file.
        f.close();
        // The refusal comes only after the Yes to the confirmation, which merge has already
        // queued. The two individuals loaded before must remain untouched.
        merge(file, [&] { desk->expectBox(QStringLiteral("宛先表が読み込めません。"), m->windowTitle(), vbCritical); });
        QCOMPARE(individuals(), int16_t(2));
        QCOMPARE(fileModified, int16_t(0));
    }

    void damagedTableIsRefused()
    {
        const QString other = tableFile([] { addPeople(3, QStringLiteral("他")); });
        QFile f(other);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Flips one bit of the last byte. getChar moves the position on, so a second seek is
        // needed to overwrite that byte and not append another. The file keeps its length and its
        // beginning, so this single bit has to be enough for the refusal.
        f.seek(f.size() - 1);
        char last = 0;
        f.getChar(&last);
        f.seek(f.size() - 1);
        f.putChar(char(last ^ 1));
        f.close();
        loadTable();
        merge(other, [&] { desk->expectBox(QStringLiteral("宛先表が読み込めません。"), m->windowTitle(), vbCritical); });
        QCOMPARE(individuals(), int16_t(0));
    }

    void cancelledOrDeclined_data()
    {
        QTest::addColumn<bool>("chooseFile");
        QTest::newRow("dialog cancelled") << false;
        QTest::newRow("No to the confirmation") << true;
    }
    void cancelledOrDeclined()
    {
        QFETCH(bool, chooseFile);
        const QString other = tableFile([] { addPeople(3, QStringLiteral("他")); });
        loadTable();
        // An empty name stands for a cancelled dialog. No confirmation is queued then, so one that
        // came up anyway would be unexpected.
        desk->answerFileDialog(chooseFile ? other : QString());
        if (chooseFile)
            desk->expectBox(kConfirm, m->windowTitle(), vbExclamation + vbYesNo, vbNo);
        // Triggered directly, because merge would answer Yes.
        m->ReadFile(0)->trigger();
        QCOMPARE(individuals(), int16_t(0));
        QCOMPARE(fileModified, int16_t(0));
    }

    // Entries get the lowest free numbers; members follow them, and a member equal to an
    // entry registered before stands for that entry. Dates and options are kept, the
    // favorites tab is cleared, and the list is drawn again.
    void membersFollowTheNewNumbers()
    {
        const QString other = tableFile([] {
            for (int i = 1; i <= 3; ++i) {
                // Favorites tab 2 here against 0 in the loaded table: person 2 is still a
                // duplicate, so the tab is not part of the comparison.
                KojinRecord r = person(i, 2);
                (void)VN_writeKojin(r, 0, -1);
            }
            GroupRecord g = team(1, 3, 4);
            const int16_t mem[] = {3, 2, 1};
            (void)VN_writeGroup(g, 0, 3, mem);
        });
        loadTable([] {
            KojinRecord mine = person(50);
            KojinRecord same = person(2);
            (void)VN_writeKojin(mine, 0, -1);   // 1
            (void)VN_writeKojin(same, 0, -1);   // 2, equal to the other file's 2
        });
        merge(other, [&] { expectImportDone(*desk, 2, 1, 1); });
        QCOMPARE(individuals(), int16_t(4));
        // Person 1 got number 3, person 2 stands for the existing entry 2, and person 3 got 4. The
        // members 3, 2, 1 therefore become 4, 2, 3.
        QCOMPARE(membersOf(16385), (QList<int>{4, 2, 3}));
        KojinRecord r{};
        QCOMPARE(VN_readKojin(r, 3), int16_t(0));
        const KojinRecord expected = person(1);
        QCOMPARE(fieldToStr(r.name), fieldToStr(expected.name));
        QCOMPARE(r.regYear, expected.regYear);
        QCOMPARE(r.regMonthDay, expected.regMonthDay);
        QCOMPARE(int(r.okonomi), 0);
        QCOMPARE(int(r.comMode), 1);
        GroupRecord g{};
        QCOMPARE(VN_openGroup(16385), int16_t(0));
        QCOMPARE(VN_readGroupData(g), int16_t(0));
        (void)VN_closeGroup();
        QCOMPARE(int(g.okonomi), 0);
        QCOMPARE(g.regYear, int16_t(2018));
        QCOMPARE(fileModified, int16_t(1));
    }

    // A full table (1024 individuals, 1024 groups of 50) merged into an empty one gives the
    // same destinations, with the members on the numbers their individuals got.
    void fullTableIntoAnEmptyOne()
    {
        // Gives numbers from 1 to 1024. Within a group k * 20 reaches at most 980, so the 50
        // members are all different. For j = 100 and k = 49: 700 + 980 = 1680, remainder 656,
        // member 657.
        const auto memberOf = [](int j, int k) { return int16_t(1 + (j * 7 + k * 20) % kMaxKojin); };
        const QString other = tableFile([&] {
            for (int i = 1; i <= kMaxKojin; ++i) {
                KojinRecord r = person(i, uint8_t(i % 6));
                (void)VN_writeKojin(r, 0, -1);
            }
            for (int j = 0; j < kMaxGroup; ++j) {
                std::vector<int16_t> mem;
                for (int k = 0; k < 50; ++k)
                    mem.push_back(memberOf(j, k));
                GroupRecord g = team(j, 50, uint8_t(j % 6));
                (void)VN_writeGroup(g, 0, 50, mem.data());
            }
        });
        loadTable();
        merge(other, [&] { expectImportDone(*desk, kMaxKojin, kMaxGroup); });
        QCOMPARE(individuals(), int16_t(kMaxKojin));
        QCOMPARE(groups(), int16_t(kMaxGroup));
        for (int i = 1; i <= kMaxKojin; ++i) {
            KojinRecord got{};
            QCOMPARE(VN_readKojin(got, int16_t(i)), int16_t(0));
            // Built with favorites tab 0, although the source had i % 6, because the merge clears
            // the tab. Every other byte must match.
            const KojinRecord want = person(i);
            QVERIFY2(std::memcmp(&got, &want, sizeof want) == 0, qPrintable(QString::number(i)));
        }
        for (int j = 0; j < kMaxGroup; ++j) {
            const int idx = kFirstGroupIdx + j;
            GroupRecord g{};
            QCOMPARE(VN_openGroup(int16_t(idx)), int16_t(0));
            QCOMPARE(VN_readGroupData(g), int16_t(0));
            (void)VN_closeGroup();
            QCOMPARE(fieldToStr(g.name), QStringLiteral("班%1").arg(j));
            QCOMPARE(int(g.okonomi), 0);
            QList<int> want;
            for (int k = 0; k < 50; ++k)
                want << memberOf(j, k);
            // With the target empty, each individual keeps its number, so the formula that built
            // the source also gives the expected members, in order.
            QCOMPARE(membersOf(idx), want);
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TableImportTest)
#include "tst_tableimport.moc"
