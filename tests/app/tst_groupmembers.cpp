// The member bookkeeping of the group window without the window: the members shown, each
// once and sorted by reading; waiting additions; members taken out; imported member numbers;
// and the messages of the member limit.
#include "app/globals.h"
#include "app/groupmembers.h"
#include "app/textrules.h"
#include "store/vn.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

int16_t addPerson(const QString& name, const QString& yomi)
{
    KojinRecord rec = {};
    clearKojinRec(rec);
    strToField(name, rec.name);
    strToField(yomi, rec.yomi);
    strToField(QStringLiteral("03-1"), rec.faxNo);
    if (VN_writeKojin(rec, 0, -1) != 0)
        return 0;
    int16_t k = 0, g = 0;
    (void)VN_readDataCount(k, g);
    return k;   // the table is filled from number 1 without gaps
}

QStringList names(const QVector<MemberRow>& rows)
{
    QStringList out;
    for (const MemberRow& r : rows)
        out << r.name;
    return out;
}

} // namespace

class GroupMembersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int16_t ka = 0, a = 0, sa = 0, u = 0;

private slots:
    void init()
    {
        resetGlobals();
        QCOMPARE(VN_createDataBase(dir.filePath(QStringLiteral("members.mrv"))), int16_t(0));
        ka = addPerson(QStringLiteral("加藤"), QStringLiteral("かとう"));
        a = addPerson(QStringLiteral("阿部"), QStringLiteral("あべ"));
        sa = addPerson(QStringLiteral("佐藤"), QStringLiteral("さとう"));
        u = addPerson(QStringLiteral("上田"), QStringLiteral("うえだ"));
    }
    void cleanup() { (void)VN_closeDataBase(1); }

    void rowsAreSortedByReadingAndEachOnce()
    {
        GroupMembers m;
        m.loadSelection({sa, ka, 0, a, ka, 999});
        QCOMPARE(names(m.listRows()), QStringList({"阿部", "加藤", "佐藤"}));
        QCOMPARE(m.shown(), QVector<int16_t>({a, ka, sa}));
        QVERIFY(m.contains(ka));
        QVERIFY(!m.contains(u));
        QVERIFY(!m.contains(999));
    }

    void waitingAdditionsShowAndJoin()
    {
        GroupMembers m;
        m.loadSelection({ka});
        addMemList = {u, ka};
        QCOMPARE(names(m.listRows()), QStringList({"上田", "加藤"}));
        QVERIFY(m.addWaiting());
        QVERIFY(addMemList.isEmpty());
        QCOMPARE(grpMembersChanged, int16_t(1));
        QCOMPARE(names(m.listRows()), QStringList({"上田", "加藤"}));
        QVERIFY(!m.addWaiting());
    }

    void takenOutStayOutOnceStruck()
    {
        GroupMembers m;
        m.loadSelection({a, ka, sa});
        m.setTakenOut({ka});
        QCOMPARE(names(m.listRows()), QStringList({"阿部", "佐藤"}));
        // Not struck: forgetting the removal brings the member back (an undone removal).
        m.clearTakenOut();
        QCOMPARE(names(m.listRows()), QStringList({"阿部", "加藤", "佐藤"}));
        // Struck: it is gone from the member list, waiting additions included.
        addMemList = {u};
        m.setTakenOut({ka, u});
        m.removeTakenOut();
        m.clearTakenOut();
        QCOMPARE(names(m.listRows()), QStringList({"阿部", "佐藤"}));
    }

    void importedNumbersNameEntries()
    {
        GroupMembers m;
        m.loadImported(3, {u, 999, a});
        QCOMPARE(m.listRows().size(), 2);
        QCOMPARE(m.shown(), QVector<int16_t>({a, u}));
        // Fewer numbers than the count: the rest stand for none.
        m.loadImported(2, {sa});
        QCOMPARE(m.listRows().size(), 1);
    }

    void storedGroup()
    {
        GroupRecord g = {};
        clearGroupRec(g);
        strToField(QStringLiteral("班"), g.name);
        const QVector<int16_t> members = {u, sa};
        QCOMPARE(VN_writeGroup(g, 0, 2, members.constData()), int16_t(0));
        GroupMembers m;
        GroupRecord read = {};
        QVERIFY(m.loadStored(kFirstGroupIdx, read));
        QCOMPARE(fieldToStr(read.name), QStringLiteral("班"));
        QCOMPARE(m.listRows().size(), 2);
        QVERIFY(!m.loadStored(kFirstGroupIdx + 5, read));
    }

    void limitMessages()
    {
        QCOMPARE(memberLimitMessage(3), QStringLiteral("グループのメンバー数が上限( 50)を\r\n 3件超えるため登録できません。"));
        QCOMPARE(memberExcessMessage(12), QStringLiteral("グループのメンバー数が上限を超えています\r\n 12件メンバーを削除してください"));
        QCOMPARE(signedNumber(-4), QStringLiteral("-4"));
    }
};

QTEST_GUILESS_MAIN(GroupMembersTest)
#include "tst_groupmembers.moc"
