// The sequential reader of another table file: it refuses what cannot be opened as a table,
// leaves the open table and its file alone, hands out records in registration order, clears
// the record it cannot hand out, and gives group members as numbers of the open table.
#include "damagedtables.h"
#include "helper_store.h"

#include "store/cp932.h"
#include "store/vn.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// Writes the table that `fill` builds to `path` through the store and leaves no table open.
void makeTable(const QString& path, const std::function<void()>& fill)
{
    QVERIFY(VN_createDataBase(path) == kVnOk);
    fill();
    QVERIFY(VN_closeDataBase(0) == kVnOk);
}

KojinRecord person(const QString& name, const QString& fax)
{
    KojinRecord r = makeKojin(name, QStringLiteral("よみ"));
    setFieldText(fax, r.faxNo, 100);
    return r;
}

} // namespace

class TestSeqRead : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void refusesWhatIsNoTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("damaged body") << damaged::damagedFile(damaged::Damage::textByteFlipped);
        QTest::newRow("cut in a group") << damaged::damagedFile(damaged::Damage::truncatedInGroup);
        QTest::newRow("member of no entry") << damaged::damagedFile(damaged::Damage::memberOfDeleted);
        QTest::newRow("a CSV file") << toSjis(QStringLiteral("ID,名前,ふりがな,ﾌｧｸｽ番号\r\n1,a,a,1\r\n"));
        QTest::newRow("empty") << QByteArray();
        QByteArray newer = damaged::damagedFile(damaged::Damage::none);
        newer[8] = 2;
        QTest::newRow("newer version") << newer;
    }
    void refusesWhatIsNoTable()
    {
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("other.mrv"));
        QVERIFY(writeBytes(file, bytes));
        int16_t k = 7, g = 7;
        QCOMPARE(VN_seqOpen(file, k, g), int16_t(-1));
        QCOMPARE(k, int16_t(0));
        QCOMPARE(g, int16_t(0));
    }

    void missingFileIsRefused()
    {
        int16_t k = 0, g = 0;
        QCOMPARE(VN_seqOpen(path(QStringLiteral("none.mrv")), k, g), int16_t(-1));
        QCOMPARE(VN_seqOpen(QString(), k, g), int16_t(-1));
    }

    void leavesTheOpenTableAlone()
    {
        const QString other = path(QStringLiteral("b.mrv"));
        makeTable(other, [] {
            addKojin(QStringLiteral("他1"), QStringLiteral("た"));
            addKojin(QStringLiteral("他2"), QStringLiteral("た"));
        });
        const QString mine = path(QStringLiteral("a.mrv"));
        makeTable(mine, [] { addKojin(QStringLiteral("私"), QStringLiteral("わ")); });
        const QByteArray before = fileBytes(mine);
        QCOMPARE(VN_openDataBase(mine), kVnOk);
        addKojin(QStringLiteral("未保存"), QStringLiteral("み"));

        int16_t k = 0, g = 0;
        const int16_t h = VN_seqOpen(other, k, g);
        QVERIFY(h > 0);
        QCOMPARE(k, int16_t(2));
        QCOMPARE(g, int16_t(0));
        KojinRecord r{};
        QCOMPARE(VN_seqReadKjn(h, 2, r), kVnOk);
        QCOMPARE(FIELD_TEXT(r, name), QStringLiteral("他2"));
        QCOMPARE(VN_seqClose(h), kVnOk);

        // The open table keeps its unsaved entry, and its file is untouched.
        QCOMPARE(allEntries(), (QList<int>{1, 2}));
        QCOMPARE(fileBytes(mine), before);
        QVERIFY(VN_closeDataBase(1) == kVnOk);
        // The same file can be read while it is the open table.
        QCOMPARE(VN_openDataBase(mine), kVnOk);
        const int16_t self = VN_seqOpen(mine, k, g);
        QVERIFY(self > 0);
        QCOMPARE(k, int16_t(1));
        QCOMPARE(VN_seqClose(self), kVnOk);
        QVERIFY(VN_closeDataBase(1) == kVnOk);
    }

    void recordsInRegistrationOrder()
    {
        const QString other = path(QStringLiteral("order.mrv"));
        makeTable(other, [] {
            KojinRecord a = person(QStringLiteral("十"), QStringLiteral("10"));
            KojinRecord b = person(QStringLiteral("三"), QStringLiteral("3"));
            (void)VN_writeKojin(a, 10, -1);
            (void)VN_writeKojin(b, 3, -1);
            GroupRecord g = makeGroup(QStringLiteral("班"), QStringLiteral("はん"));
            const int16_t m[] = {10, 3};
            (void)VN_writeGroup(g, 16390, 2, m);
        });
        int16_t k = 0, g = 0;
        const int16_t h = VN_seqOpen(other, k, g);
        QVERIFY(h > 0);
        KojinRecord r{};
        QCOMPARE(VN_seqReadKjn(h, 1, r), kVnOk);
        QCOMPARE(FIELD_TEXT(r, name), QStringLiteral("三"));
        QCOMPARE(VN_seqReadKjn(h, 2, r), kVnOk);
        QCOMPARE(FIELD_TEXT(r, name), QStringLiteral("十"));
        QCOMPARE(VN_seqClose(h), kVnOk);
    }

    // What the reader cannot hand out leaves no earlier record behind in the buffer.
    void unreadableRecordIsCleared_data()
    {
        QTest::addColumn<int>("handle");   // 0: the open reader
        QTest::addColumn<int>("recordNo");
        QTest::newRow("record 0") << 0 << 0;
        QTest::newRow("past the count") << 0 << 3;
        QTest::newRow("handle not open") << 999 << 1;
        QTest::newRow("handle -1") << -1 << 1;
    }
    void unreadableRecordIsCleared()
    {
        QFETCH(int, handle);
        QFETCH(int, recordNo);
        const QString other = path(QStringLiteral("two.mrv"));
        makeTable(other, [] {
            addKojin(QStringLiteral("一"), QStringLiteral("いち"));
            addKojin(QStringLiteral("二"), QStringLiteral("に"));
            addGroup(QStringLiteral("班"), {1, 2});
        });
        int16_t k = 0, g = 0;
        const int16_t h = VN_seqOpen(other, k, g);
        QVERIFY(h > 0);
        const int16_t use = handle == 0 ? h : int16_t(handle);
        KojinRecord r = person(QStringLiteral("前の記録"), QStringLiteral("1"));
        QVERIFY(VN_seqReadKjn(use, int16_t(recordNo), r) != kVnOk);
        QCOMPARE(FIELD_TEXT(r, name), QString());
        QCOMPARE(FIELD_TEXT(r, faxNo), QString());
        GroupRecord gr = makeGroup(QStringLiteral("前の班"), QStringLiteral("まえ"));
        gr.memberCount = 5;
        std::vector<int16_t> members(kSeqMemberBuffer, 0);
        QVERIFY(VN_seqReadGrp(use, int16_t(recordNo == 3 ? 2 : recordNo), gr, members.data()) != kVnOk);
        QCOMPARE(FIELD_TEXT(gr, name), QString());
        QCOMPARE(int(gr.memberCount), 0);
        QCOMPARE(VN_seqClose(h), kVnOk);
        QVERIFY(VN_seqClose(h) != kVnOk);
    }

    // Members come back as the numbers that the records of the other file got in the open
    // table; a member that was not registered stands for the equal entry of the open table.
    void membersFollowTheNewNumbers()
    {
        const QString other = path(QStringLiteral("members.mrv"));
        makeTable(other, [] {
            KojinRecord a = person(QStringLiteral("甲"), QStringLiteral("01"));
            KojinRecord b = person(QStringLiteral("乙"), QStringLiteral("02"));
            KojinRecord c = person(QStringLiteral("丙"), QStringLiteral("03"));
            (void)VN_writeKojin(a, 1, -1);
            (void)VN_writeKojin(b, 2, -1);
            (void)VN_writeKojin(c, 3, -1);
            GroupRecord g = makeGroup(QStringLiteral("班"), QStringLiteral("はん"));
            const int16_t m[] = {3, 2, 1};
            (void)VN_writeGroup(g, 0, 3, m);
        });
        QCOMPARE(VN_createDataBase(path(QStringLiteral("into.mrv"))), kVnOk);
        KojinRecord mine1 = person(QStringLiteral("私"), QStringLiteral("99"));
        KojinRecord sameAsB = person(QStringLiteral("乙"), QStringLiteral("02"));
        (void)VN_writeKojin(mine1, 0, -1);      // 1
        (void)VN_writeKojin(sameAsB, 0, -1);    // 2, equal to 乙

        int16_t k = 0, g = 0;
        const int16_t h = VN_seqOpen(other, k, g);
        QVERIFY(h > 0);
        KojinRecord r{};
        // 甲 → 3; 乙 is not registered (an equal one exists); 丙 → 4.
        QCOMPARE(VN_seqReadKjn(h, 1, r), kVnOk);
        QCOMPARE(VN_writeKojin(r, 0, -1), kVnOk);
        QCOMPARE(VN_seqReadKjn(h, 2, r), kVnOk);
        QCOMPARE(VN_seqReadKjn(h, 3, r), kVnOk);
        QCOMPARE(VN_writeKojin(r, 0, -1), kVnOk);
        GroupRecord gr{};
        std::vector<int16_t> members(kSeqMemberBuffer, 0);
        QCOMPARE(VN_seqReadGrp(h, 1, gr, members.data()), kVnOk);
        QCOMPARE(int(gr.memberCount), 3);
        QCOMPARE((QList<int>{members[0], members[1], members[2]}), (QList<int>{4, 2, 3}));
        QCOMPARE(VN_seqClose(h), kVnOk);
        QVERIFY(VN_closeDataBase(1) == kVnOk);
    }

    // The equal entry a member stands for is looked up in the table as it is when the group is
    // read, also after the table changed under the reader.
    void equalEntryAfterTheTableChanged()
    {
        const QString other = path(QStringLiteral("twogroups.mrv"));
        makeTable(other, [] {
            KojinRecord a = person(QStringLiteral("甲"), QStringLiteral("01"));
            (void)VN_writeKojin(a, 1, -1);
            for (const QString& name : {QStringLiteral("班1"), QStringLiteral("班2")}) {
                GroupRecord g = makeGroup(name, QStringLiteral("はん"));
                const int16_t m[] = {1};
                (void)VN_writeGroup(g, 0, 1, m);
            }
        });
        QCOMPARE(VN_createDataBase(path(QStringLiteral("into2.mrv"))), kVnOk);
        KojinRecord x = person(QStringLiteral("私"), QStringLiteral("99"));
        KojinRecord same = person(QStringLiteral("甲"), QStringLiteral("01"));
        (void)VN_writeKojin(x, 0, -1);      // 1
        (void)VN_writeKojin(same, 0, -1);   // 2, equal to the other file's 甲
        int16_t k = 0, g = 0;
        const int16_t h = VN_seqOpen(other, k, g);
        GroupRecord gr{};
        std::vector<int16_t> members(kSeqMemberBuffer, 0);
        QCOMPARE(VN_seqReadGrp(h, 1, gr, members.data()), kVnOk);
        QCOMPARE(int(members[0]), 2);
        // 甲 moves from 2 to 3; 2 becomes another destination.
        QCOMPARE(VN_delKojin(2), kVnOk);
        KojinRecord y = person(QStringLiteral("乙"), QStringLiteral("02"));
        (void)VN_writeKojin(y, 2, -1);
        (void)VN_writeKojin(same, 3, -1);
        QCOMPARE(VN_seqReadGrp(h, 2, gr, members.data()), kVnOk);
        QCOMPARE(int(gr.memberCount), 1);
        QCOMPARE(int(members[0]), 3);
        QCOMPARE(VN_seqClose(h), kVnOk);
        QVERIFY(VN_closeDataBase(1) == kVnOk);
    }
};

QTEST_GUILESS_MAIN(TestSeqRead)
#include "tst_seqread.moc"
