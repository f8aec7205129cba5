// Entries of the open table: limits, index numbers, deleting and undoing with group
// memberships, large groups, the numbers of an import, and the favorites names.
#include "helper_store.h"

#include "store/cp932.h"
#include "store/opentable.h"
#include "store/vn.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// Both ends are included, so range(1, 300) gives 300 numbers; the list is empty when from is
// greater than to.
QList<int> range(int from, int to)
{
    QList<int> list;
    for (int i = from; i <= to; ++i)
        list.append(i);
    return list;
}

// The member lists of the groups, "-" for a number that is not a registered group.
QStringList memberLists(const QList<int>& groups)
{
    QStringList lists;
    for (int g : groups) {
        // Opening the group serves as the test of whether it is registered, and it is closed again
        // on either outcome. A registered group without members gives an empty string, which keeps
        // it distinct from "-": after individual 2 is deleted, group 16386 reads "" and not "-".
        if (VN_openGroup(int16_t(g)) != kVnOk) {
            (void)VN_closeGroup();
            lists.append(QStringLiteral("-"));
            continue;
        }
        (void)VN_closeGroup();
        QStringList members;
        for (int m : groupMembers(g))
            members.append(QString::number(m));
        lists.append(members.join(u','));
    }
    return lists;
}

// Number 0 reads all five names at once, 5 slots of 16 bytes. A failed read gives an empty array,
// which can't equal the 80 bytes a test expects, so the failure shows up in the comparison.
QByteArray okonomiSlots()
{
    char names[80];
    return VN_readOkonomi(0, names) == kVnOk ? QByteArray(names, 80) : QByteArray();
}

// A slot is exactly 16 bytes: shorter names are filled up with NUL bytes, longer ones cut by byte
// count. A name of eight double-byte characters fills the slot and leaves no terminating NUL, so
// slots have to be compared by length and not as C strings.
QByteArray slotBytes(const QString& name)
{
    return toSjis(name).leftJustified(16, '\0', true);
}

} // namespace

// Qt Test calls init() and cleanup() around each data row, so every row starts with an empty table
// in its own working file and may rely on numbering from 1 for individuals and from 16385 for
// groups.
class TestEntries : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void limits_data();
    void limits();
    void indexAllocation_data();
    void indexAllocation();
    void deleteAndUndo_data();
    void deleteAndUndo();
    void largeAndMixedGroups_data();
    void largeAndMixedGroups();
    void importedMemberNumbers_data();
    void importedMemberNumbers();
    void favoritesNames_data();
    void favoritesNames();
    void callsWithoutTable();

private:
    // Path of the working file, kept so that a test can save, open the same file again and check
    // what was stored.
    QString work_;
};

void TestEntries::init()
{
    QVERIFY(VN_getTempPathAndName(work_) == kVnOk);
    QCOMPARE(VN_createDataBase(work_), kVnOk);
}

// Results are ignored because a test may already have closed the table, as callsWithoutTable does,
// or stopped early at a failed check. The table is closed before its file is deleted.
void TestEntries::cleanup()
{
    (void)VN_closeDataBase(1);
    (void)VN_deleteTempFile(work_);
}

void TestEntries::limits_data()
{
    QTest::addColumn<bool>("groups");
    QTest::newRow("individuals") << false;
    QTest::newRow("groups") << true;
}

// Fills one kind of entry up to 1024 and checks that the next write is refused without changing
// anything. The two kinds are counted separately: the groups row holds one individual besides its
// 1024 groups.
void TestEntries::limits()
{
    QFETCH(bool, groups);

    KojinRecord kojin = makeKojin(QStringLiteral("宛先"), QStringLiteral("あて"));
    GroupRecord group = makeGroup(QStringLiteral("グループ"), QStringLiteral("ぐる"));
    // Individual 1, written just below, is the one member of each group here. In the individuals
    // row it also takes the first of the 1024 places.
    const int16_t member = 1;
    (void)VN_writeKojin(kojin, 0, -1);
    // Captures the records by reference, so a later change to the name is what the next call
    // writes. The requested number has no effect in the groups row.
    auto writeNew = [&](int16_t idx, int16_t requested) {
        return groups ? VN_writeGroup(group, idx, 1, &member) : VN_writeKojin(kojin, idx, requested);
    };
    auto count = [&] {
        int16_t k = 0;
        int16_t g = 0;
        (void)VN_readDataCount(k, g);
        return groups ? int(g) : int(k);
    };
    // count() is evaluated once, as the start value: it is 1 for individuals and 0 for groups, so
    // the loop makes 1022 or 1023 writes and both rows arrive at 1023.
    for (int i = count(); i < 1023; ++i)
        QCOMPARE(writeNew(0, -1), kVnOk);
    QCOMPARE(count(), 1023);
    // The last free place is filled in a step of its own, so that an off-by-one in the limit would
    // show here and not inside the loop.
    QCOMPARE(writeNew(0, -1), kVnOk);
    QCOMPARE(count(), 1024);

    const QList<int> before = allEntries();
    QCOMPARE(writeNew(0, -1), kVnFull);
    // Asking for a particular number doesn't get round the limit, and number 5 is taken in any
    // case.
    QCOMPARE(writeNew(0, 5), kVnFull);
    QCOMPARE(count(), 1024);
    QCOMPARE(allEntries(), before);

    // A correction of a registered entry still goes through, and a deletion makes room.
    const int last = groups ? kFirstGroupIdx + 1023 : 1024;
    setFieldText(QStringLiteral("修正"), groups ? group.name : kojin.name, 40);
    QCOMPARE(writeNew(int16_t(last), -1), kVnOk);
    QCOMPARE(findByName(QStringLiteral("修正")), last);
    // Frees a number inside the range, 1017 for individuals, and leaves individual 1, the member
    // of the groups, in place. The new entry that follows has to fit into this gap.
    QCOMPARE(groups ? VN_delGroupData(int16_t(last - 7)) : VN_delKojin(int16_t(last - 7)), kVnOk);
    QCOMPARE(writeNew(0, -1), kVnOk);
    QCOMPARE(count(), 1024);
}

void TestEntries::indexAllocation_data()
{
    QTest::addColumn<QList<int>>("registered");
    QTest::addColumn<int>("idx");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("number");     // where the entry is afterwards, 0 = nowhere
    // Individuals and groups together, since the test compares it with the size of allEntries().
    QTest::addColumn<int>("count");

    using L = QList<int>;
    const int ok = kVnOk;
    const int notFound = kVnNotFound;
    QTest::newRow("first individual") << L{} << 0 << -1 << ok << 1 << 1;
    QTest::newRow("next after 1 2 3") << L{1, 2, 3} << 0 << -1 << ok << 4 << 4;
    QTest::newRow("lowest free in a gap") << L{1, 2, 4} << 0 << -1 << ok << 3 << 4;
    QTest::newRow("requested number free") << L{1, 2} << 0 << 10 << ok << 10 << 3;
    // A taken request isn't an error: the entry goes to the lowest free number, here 2, as it
    // would without a request. The same holds for a request out of range, such as 2000.
    QTest::newRow("requested number taken") << L{1, 10} << 0 << 10 << ok << 2 << 3;
    QTest::newRow("requested number 2000") << L{1} << 0 << 2000 << ok << 2 << 2;
    QTest::newRow("free number as idx") << L{1} << 7 << -1 << ok << 7 << 2;
    QTest::newRow("registered number overwritten") << L{1, 2} << 2 << -1 << ok << 2 << 2;
    // Unlike the requested number, idx is binding: one outside the range of its kind is refused
    // and nothing is written. Individuals end at 1024 and groups at 17408, which is 16385 + 1023.
    QTest::newRow("individual 1025") << L{1} << 1025 << -1 << notFound << 0 << 1;
    QTest::newRow("individual -5") << L{} << -5 << -1 << notFound << 0 << 0;
    QTest::newRow("group number for an individual") << L{} << 16385 << -1 << notFound << 0 << 0;
    QTest::newRow("first group") << L{} << 0 << 0 << ok << 16385 << 1;
    QTest::newRow("group gap") << L{16385, 16387} << 0 << 0 << ok << 16386 << 3;
    QTest::newRow("free group number") << L{} << 16400 << 0 << ok << 16400 << 1;
    QTest::newRow("registered group overwritten") << L{16385} << 16385 << 0 << ok << 16385 << 1;
    QTest::newRow("group 17409") << L{} << 17409 << 0 << notFound << 0 << 0;
    QTest::newRow("individual number for a group") << L{16385} << 5 << 0 << notFound << 0 << 1;
}

// Rows whose requested number is 0 write groups, the others individuals.
void TestEntries::indexAllocation()
{
    QFETCH(QList<int>, registered);
    QFETCH(int, idx);
    QFETCH(int, requested);
    QFETCH(int, result);
    QFETCH(int, number);
    QFETCH(int, count);

    const bool group = requested == 0;
    // The entries are placed by passing their free numbers as idx, which is how the rows get their
    // gaps.
    for (int n : registered) {
        if (isGroupIdx(n)) {
            GroupRecord g = makeGroup(QStringLiteral("既存%1").arg(n), QStringLiteral("き"));
            QCOMPARE(VN_writeGroup(g, int16_t(n), 0, nullptr), kVnOk);
        } else {
            KojinRecord k = makeKojin(QStringLiteral("既存%1").arg(n), QStringLiteral("き"));
            QCOMPARE(VN_writeKojin(k, int16_t(n), -1), kVnOk);
        }
    }
    // This also compares the order, so the registered lists have to be written in ascending order.
    QCOMPARE(allEntries(), registered);

    int16_t r;
    if (group) {
        GroupRecord g = makeGroup(QStringLiteral("新規"), QStringLiteral("し"));
        r = VN_writeGroup(g, int16_t(idx), 0, nullptr);
    } else {
        KojinRecord k = makeKojin(QStringLiteral("新規"), QStringLiteral("し"));
        r = VN_writeKojin(k, int16_t(idx), int16_t(requested));
    }
    QCOMPARE(int(r), result);
    // findByName gives 0 when no entry has the name, which matches the 0 of the refused rows.
    QCOMPARE(findByName(QStringLiteral("新規")), number);
    QCOMPARE(allEntries().size(), count);
}

void TestEntries::deleteAndUndo_data()
{
    QTest::addColumn<QList<int>>("deletes");
    QTest::addColumn<bool>("reuseNumber");
    QTest::addColumn<int>("undo");
    QTest::addColumn<int>("undoResult");
    QTest::addColumn<QStringList>("afterDelete");   // members of 16385, 16386, 16387
    QTest::addColumn<QStringList>("afterUndo");

    using L = QList<int>;
    // Group 16386 is itself a member of 16387, so the rows can check that deleting a group takes
    // it out of other groups too.
    const QStringList start{"1,2,3", "2", "16386,3"};
    QTest::newRow("individual in two groups")
        << L{2} << false << 2 << int(kVnOk) << QStringList{"1,3", "", "16386,3"} << start;
    QTest::newRow("individual last in a group")
        << L{3} << false << 3 << int(kVnOk) << QStringList{"1,2", "2", "16386"} << start;
    QTest::newRow("group that is a member of a group")
        << L{16386} << false << 16386 << int(kVnOk) << QStringList{"1,2,3", "-", "3"} << start;
    QTest::newRow("group with members")
        << L{16385} << false << 16385 << int(kVnOk) << QStringList{"-", "2", "16386,3"} << start;
    // The undo is refused because number 2 now belongs to another entry. That entry doesn't
    // inherit the old memberships either, so the lists stay as they were after the deletion.
    QTest::newRow("number taken again before the undo")
        << L{2} << true << 2 << int(kVnCannotUndo) << QStringList{"1,3", "", "16386,3"}
        << QStringList{"1,3", "", "16386,3"};
    // Group 16386 regains its place in 16387, ahead of 3, but comes back empty: its one member, 2,
    // was deleted in the meantime and isn't restored along with it.
    QTest::newRow("group undone after its member was deleted")
        << L{16386, 2} << false << 16386 << int(kVnOk) << QStringList{"1,3", "-", "3"}
        << QStringList{"1,3", "", "16386,3"};
    // Each deletion can be undone by its own number. Undoing 3 puts it back into 16385 and 16387,
    // while 1 stays deleted, which gives "2,3" for the first group.
    QTest::newRow("two individuals, the second undone")
        << L{1, 3} << false << 3 << int(kVnOk) << QStringList{"2", "2", "16386"}
        << QStringList{"2,3", "2", "16386,3"};
    QTest::newRow("nothing deleted under that number")
        << L{} << false << 2 << int(kVnCannotUndo) << start << start;
}

void TestEntries::deleteAndUndo()
{
    QFETCH(QList<int>, deletes);
    QFETCH(bool, reuseNumber);
    QFETCH(int, undo);
    QFETCH(int, undoResult);
    QFETCH(QStringList, afterDelete);
    QFETCH(QStringList, afterUndo);

    QCOMPARE(addKojin(QStringLiteral("一郎"), QStringLiteral("いちろう")), 1);
    QCOMPARE(addKojin(QStringLiteral("二郎"), QStringLiteral("じろう"), 3), 2);
    QCOMPARE(addKojin(QStringLiteral("三郎"), QStringLiteral("さぶろう")), 3);
    QCOMPARE(addGroup(QStringLiteral("全員"), {1, 2, 3}), 16385);
    QCOMPARE(addGroup(QStringLiteral("二郎だけ"), {2}, 2), 16386);
    QCOMPARE(addGroup(QStringLiteral("入れ子"), {16386, 3}), 16387);
    const QList<int> groups{16385, 16386, 16387};
    QCOMPARE(memberLists(groups), (QStringList{"1,2,3", "2", "16386,3"}));

    // Copies for the comparison after the undo, so they must be read before anything is deleted.
    // The number belongs to one kind, so the read of the other kind fails and its record stays
    // zeroed; the results are therefore ignored.
    KojinRecord kojinBefore{};
    GroupRecord groupBefore{};
    (void)VN_readKojin(kojinBefore, int16_t(undo));
    if (VN_openGroup(int16_t(undo)) == kVnOk)
        (void)VN_readGroupData(groupBefore);
    (void)VN_closeGroup();

    for (int idx : deletes)
        QCOMPARE(isGroupIdx(idx) ? VN_delGroupData(int16_t(idx)) : VN_delKojin(int16_t(idx)), kVnOk);
    // The new entry must land on 2, the lowest number freed, or the row wouldn't test a reused
    // number.
    if (reuseNumber)
        QCOMPARE(addKojin(QStringLiteral("後から"), QStringLiteral("あと")), 2);
    QCOMPARE(memberLists(groups), afterDelete);
    for (int idx : deletes)
        QVERIFY(!allEntries().contains(idx) || (reuseNumber && idx == 2));

    const int16_t r = isGroupIdx(undo) ? VN_undoGroupData(int16_t(undo)) : VN_undoKojin(int16_t(undo));
    QCOMPARE(int(r), undoResult);
    QCOMPARE(memberLists(groups), afterUndo);
    if (undoResult != kVnOk || deletes.isEmpty())
        return;

    // The entry is back under its number with its favorites number.
    if (isGroupIdx(undo)) {
        GroupRecord back{};
        QCOMPARE(VN_openGroup(int16_t(undo)), kVnOk);
        QCOMPARE(VN_readGroupData(back), kVnOk);
        (void)VN_closeGroup();
        QCOMPARE(FIELD_TEXT(back, name), FIELD_TEXT(groupBefore, name));
        QCOMPARE(back.okonomi, groupBefore.okonomi);
        // Compared with the present members and not with groupBefore, because the count may
        // rightly have dropped: group 16386 had one member before and has none when 2 was deleted
        // as well.
        QCOMPARE(int(back.memberCount), groupMembers(undo).size());
        // The favorites number selects the tag to look under, so 2 gives tag 32. This shows that
        // the entry is listed among the favorites again and doesn't just carry the number in its
        // record.
        if (back.okonomi)
            QVERIFY(tagEntries(16 * back.okonomi).contains(undo));
    } else {
        KojinRecord back{};
        QCOMPARE(VN_readKojin(back, int16_t(undo)), kVnOk);
        QCOMPARE(std::memcmp(&back, &kojinBefore, sizeof back), 0);
        if (back.okonomi)
            QVERIFY(tagEntries(16 * back.okonomi).contains(undo));
    }
    // A second undo of the same deletion has nothing left to give back.
    QCOMPARE(isGroupIdx(undo) ? VN_undoGroupData(int16_t(undo)) : VN_undoKojin(int16_t(undo)),
             kVnCannotUndo);
}

void TestEntries::largeAndMixedGroups_data()
{
    QTest::addColumn<QList<int>>("members");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("stored");

    QTest::newRow("300 members") << range(1, 300) << int(kVnOk) << range(1, 300);
    QTest::newRow("order kept") << QList<int>{30, 2, 17} << int(kVnOk) << QList<int>{30, 2, 17};
    // 999 and 17000 lie in the ranges of individuals and groups but aren't registered; 0 and -4
    // lie in neither. They are dropped without an error, and the rest keep their order.
    QTest::newRow("unregistered numbers left out")
        << QList<int>{1, 999, 2, 17000, 0, -4, 3} << int(kVnOk) << QList<int>{1, 2, 3};
    QTest::newRow("a group as member") << QList<int>{16385, 4} << int(kVnOk) << QList<int>{16385, 4};
    // Refused for its length: 301 to 2049 aren't registered here, yet the list isn't cut down to
    // the 300 that are.
    QTest::newRow("2049 members refused") << range(1, 2049) << int(kVnBadArgument) << QList<int>{};
}

void TestEntries::largeAndMixedGroups()
{
    QFETCH(QList<int>, members);
    QFETCH(int, result);
    QFETCH(QList<int>, stored);

    // Registers 1 to 300, the numbers that the rows count on as existing members. The empty group
    // after them gives 16385 something to refer to.
    for (int i = 1; i <= 300; ++i) {
        KojinRecord rec = makeKojin(QString::number(i), QStringLiteral("あ"));
        QCOMPARE(VN_writeKojin(rec, 0, -1), kVnOk);
    }
    QCOMPARE(addGroup(QStringLiteral("最初"), {}), 16385);

    std::vector<int16_t> list(members.begin(), members.end());
    GroupRecord rec = makeGroup(QStringLiteral("大きな"), QStringLiteral("おお"));
    // The count before any number is left out. In the row with unregistered numbers it is 7, while
    // the record read back below must say 3.
    rec.memberCount = int16_t(list.size());
    QCOMPARE(int(VN_writeGroup(rec, 0, int16_t(list.size()), list.data())), result);
    if (result != kVnOk) {
        QCOMPARE(findByName(QStringLiteral("大きな")), 0);
        return;
    }
    const int idx = findByName(QStringLiteral("大きな"));
    QCOMPARE(groupMembers(idx), stored);
    GroupRecord back{};
    QCOMPARE(VN_openGroup(int16_t(idx)), kVnOk);
    QCOMPARE(VN_readGroupData(back), kVnOk);
    (void)VN_closeGroup();
    QCOMPARE(int(back.memberCount), stored.size());

    // The members survive a save and a new opening.
    QCOMPARE(VN_closeDataBase(0), kVnOk);
    // The group is looked up again by the same idx, so its number has to survive the save as well
    // as its members.
    QCOMPARE(VN_openDataBase(work_), kVnOk);
    QCOMPARE(groupMembers(idx), stored);
}

void TestEntries::importedMemberNumbers_data()
{
    QTest::addColumn<bool>("newMapping");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("idMapped");   // what importedIndexOf gives for the ID `number`

    // The ID in the file and the index number differ here: ID 1 was taken by the existing entry,
    // so the imported one went to 2. Reading member 1 still gives the existing entry, because that
    // call takes index numbers.
    QTest::newRow("ID 1 went to number 2; 1 is the entry there") << false << 1 << int(kVnOk) << "既存" << 2;
    QTest::newRow("ID 50 kept its number") << false << 50 << int(kVnOk) << "取込B" << 50;
    QTest::newRow("index number 3, no ID") << false << 3 << int(kVnOk) << "取込C" << 0;
    QTest::newRow("index number 2") << false << 2 << int(kVnOk) << "取込A" << 0;
    QTest::newRow("a group by its number") << false << 16385 << int(kVnOk) << "班" << 0;
    QTest::newRow("unknown number") << false << 99 << int(kVnNotFound) << "" << 0;
    QTest::newRow("after a new mapping no ID is known") << true << 1 << int(kVnOk) << "既存" << 0;
}

// The member buffer of an import holds index numbers; the IDs of the file resolve to them
// through the mapping that VN_initKojinFlag starts.
void TestEntries::importedMemberNumbers()
{
    QFETCH(bool, newMapping);
    QFETCH(int, number);
    QFETCH(int, result);
    QFETCH(QString, name);
    QFETCH(int, idMapped);

    QCOMPARE(addKojin(QStringLiteral("既存"), QStringLiteral("き")), 1);
    QCOMPARE(addGroup(QStringLiteral("班"), {1}), 16385);
    QCOMPARE(VN_initKojinFlag(), kVnOk);
    KojinRecord a = makeKojin(QStringLiteral("取込A"), QStringLiteral("あ"));
    KojinRecord b = makeKojin(QStringLiteral("取込B"), QStringLiteral("い"));
    KojinRecord c = makeKojin(QStringLiteral("取込C"), QStringLiteral("う"));
    // Each write takes a different path: ID 1 is taken and falls to 2, ID 50 is free and is kept,
    // and -1 carries no ID, so the entry gets the next free number, 3, and no place in the
    // mapping.
    QCOMPARE(VN_writeKojin(a, 0, 1), kVnOk);
    QCOMPARE(VN_writeKojin(b, 0, 50), kVnOk);
    QCOMPARE(VN_writeKojin(c, 0, -1), kVnOk);
    QCOMPARE(findByName(QStringLiteral("取込A")), 2);
    QCOMPARE(findByName(QStringLiteral("取込B")), 50);
    // Starting a new mapping forgets the IDs but leaves the entries in the table, so index number
    // 1 can still be read afterwards.
    if (newMapping)
        QCOMPARE(VN_initKojinFlag(), kVnOk);

    QCOMPARE(int(importedIndexOf(number)), idMapped);
    IndexList entry{};
    QCOMPARE(int(VN_readGroupMemberOnTaiwa(entry, int16_t(number))), result);
    if (result == kVnOk) {
        QCOMPARE(FIELD_TEXT(entry, name), name);
        QCOMPARE(int(entry.idx), findByName(name));
    }
}

void TestEntries::favoritesNames_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("written");    // the five slots of the buffer passed
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("stored");

    const QStringList defaults{"お好み１", "お好み２", "お好み３", "お好み４", "お好み５"};
    // Covers a name that fills its slot to the last byte, an empty name and half-width kana, which
    // take one byte each.
    const QStringList five{"取引先", "ＡＢＣＤＥＦＧＨ", "A&B", "", "ｶﾅ"};
    QTest::newRow("all five, one of 16 bytes") << 0 << five << int(kVnOk) << five;
    // The buffer always has the full layout, even for a single slot: the name for slot 3 is taken
    // from bytes 32 to 47 and the other four names passed are ignored.
    QTest::newRow("slot 3 only")
        << 3 << five << int(kVnOk)
        << QStringList{"お好み１", "お好み２", "A&B", "お好み４", "お好み５"};
    QTest::newRow("slot 6 refused") << 6 << five << int(kVnBadArgument) << defaults;
    QTest::newRow("slot -1 refused") << -1 << five << int(kVnBadArgument) << defaults;
}

void TestEntries::favoritesNames()
{
    QFETCH(int, n);
    QFETCH(QStringList, written);
    QFETCH(int, result);
    QFETCH(QStringList, stored);

    QByteArray buffer;
    for (const QString& name : written)
        buffer += slotBytes(name);
    QCOMPARE(buffer.size(), 80);
    QCOMPARE(int(VN_writeOkonomi(int16_t(n), buffer.constData())), result);

    QByteArray expected;
    for (const QString& name : stored)
        expected += slotBytes(name);
    QCOMPARE(okonomiSlots(), expected);

    // Kept in the table file; a single slot is read into its place of the buffer.
    QCOMPARE(VN_closeDataBase(0), kVnOk);
    QCOMPARE(VN_openDataBase(work_), kVnOk);
    QCOMPARE(okonomiSlots(), expected);
    char one[80];
    // A filler that shows which bytes the read touches. Slot 2 belongs at bytes 16 to 31, and the
    // first 16 must still be 'x' afterwards.
    std::memset(one, 'x', sizeof one);
    QCOMPARE(VN_readOkonomi(2, one), kVnOk);
    QCOMPARE(QByteArray(one + 16, 16), expected.mid(16, 16));
    QCOMPARE(QByteArray(one, 16), QByteArray(16, 'x'));
}

// Closes the table that init() made, then checks that the calls report the missing table instead
// of working on the closed one.
void TestEntries::callsWithoutTable()
{
    (void)VN_closeDataBase(1);
    KojinRecord k = makeKojin(QStringLiteral("宛先"), QStringLiteral("あ"));
    GroupRecord g = makeGroup(QStringLiteral("班"), QStringLiteral("は"));
    IndexList entry{};
    char names[80];
    // Starts at a value that no count can have, so the later check for 0 proves that the failing
    // call sets it.
    int16_t a = -1;
    int16_t b = -1;
    QCOMPARE(VN_writeKojin(k, 0, -1), kVnNoTable);
    QCOMPARE(VN_readKojin(k, 1), kVnNoTable);
    QCOMPARE(VN_writeGroup(g, 0, 0, nullptr), kVnNoTable);
    QCOMPARE(VN_delKojin(1), kVnNoTable);
    QCOMPARE(VN_undoKojin(1), kVnNoTable);
    QCOMPARE(VN_readDataCount(a, b), kVnNoTable);
    QCOMPARE(a, int16_t(0));
    QCOMPARE(VN_readOkonomi(0, names), kVnNoTable);
    QCOMPARE(VN_readGroupMemberOnTaiwa(entry, 1), kVnNoTable);
    QCOMPARE(VN_closeAndFileName(work_, 1), kVnNoTable);
    // Closing with nothing open counts as success, unlike the other calls here.
    QCOMPARE(VN_closeDataBase(0), kVnOk);
}

QTEST_GUILESS_MAIN(TestEntries)
#include "tst_entries.moc"
