// Cursors: which index tab an entry is filed under, what the tag, group and all-entries cursors
// hand out, and how they end.
#include "helper_store.h"

#include "store/cp932.h"
#include "store/vn.h"

#include <QtTest>

// The cursors have no handle: a read names at most the tag, and the position is kept behind the
// VN_ calls. There is one cursor of each kind, so a test that leaves one open would affect
// whatever is read next; closing the table in cleanup() ends them.
class TestCursors : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tagFiling_data();
    void tagFiling();
    void favoritesTags();
    void listOrderAndEntries();
    void readingPastTheEnd_data();
    void readingPastTheEnd();
    void cursorsAreIndependent();
    void entryDeletedWhileListed();
    void tagStampsFollowTheEntries();
    void invalidTagsRefused_data();
    void invalidTagsRefused();

private:
    QString work_;
};

// A new temporary table for each test, so the first individual and the first group get the lowest
// numbers and no entries are left from the test before.
void TestCursors::init()
{
    QCOMPARE(VN_getTempPathAndName(work_), kVnOk);
    QCOMPARE(VN_createDataBase(work_), kVnOk);
}

// The table is closed first, so that the file is no longer in use when it is deleted. Both results
// are ignored because a test may have closed the table already.
void TestCursors::cleanup()
{
    (void)VN_closeDataBase(1);
    (void)VN_deleteTempFile(work_);
}

// Tags 1 to 10 are the rows of the kana table and 11 takes everything else. The first character
// decides: small, voiced, katakana and half-width forms go with their plain hiragana, while a
// leading blank, symbol, long mark or iteration mark sends the entry to 11 even if kana follow.
void TestCursors::tagFiling_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<int>("tag");

    // The rows at the edges matter most. ヴ belongs with う on tag 1, ん and the old kana ゐ and ゑ
    // share tag 10 with わ, and an empty reading must still be filed somewhere, on tag 11.
    const struct {
        const char* row;
        const char* reading;
        int tag;
    } rows[] = {
        {"hiragana あ", "あおき", 1},         {"hiragana か", "かとう", 2},
        {"hiragana さ", "さとう", 3},         {"hiragana た", "たなか", 4},
        {"hiragana な", "なかむら", 5},       {"hiragana は", "はやし", 6},
        {"hiragana ま", "まつだ", 7},         {"hiragana や", "やまだ", 8},
        {"hiragana ら", "らいおん", 9},       {"hiragana わ", "わたなべ", 10},
        {"hiragana ん", "んじゃめな", 10},    {"hiragana を", "をかし", 10},
        {"hiragana ゐ", "ゐど", 10},          {"hiragana ゑ", "ゑびす", 10},
        {"small ぁ", "ぁ", 1},                {"small っ", "っと", 4},
        {"small ゃ", "ゃ", 8},                {"small ょ", "ょ", 8},
        {"small ゎ", "ゎ", 10},               {"voiced が", "がっこう", 2},
        {"voiced ざ", "ざいむ", 3},           {"voiced ど", "どうぶつ", 4},
        {"voiced ば", "ばば", 6},             {"semi-voiced ぱ", "ぱん", 6},
        {"semi-voiced ぽ", "ぽすと", 6},
        {"katakana ア", "アオキ", 1},         {"katakana ケ", "ケイ", 2},
        {"katakana ヨ", "ヨシダ", 8},         {"katakana ン", "ン", 10},
        {"katakana ヲ", "ヲ", 10},            {"katakana ガ", "ガス", 2},
        {"katakana ピ", "ピアノ", 6},         {"katakana ヴ", "ヴィラ", 1},
        {"katakana small ヵ", "ヵ", 2},       {"katakana small ァ", "ァ", 1},
        {"katakana small ヶ", "ヶ月", 2},     {"katakana ヰ", "ヰ", 10},
        {"half-width ｱ", "ｱｵｷ", 1},           {"half-width ｶﾞ", "ｶﾞｽ", 2},
        {"half-width ﾊﾟ", "ﾊﾟﾝ", 6},          {"half-width ﾎ", "ﾎﾝﾀﾞ", 6},
        {"half-width ﾔ", "ﾔﾏﾀﾞ", 8},          {"half-width ﾜ", "ﾜﾀﾞ", 10},
        {"half-width ﾝ", "ﾝ", 10},            {"half-width ｦ", "ｦ", 10},
        {"half-width small ｧ", "ｧ", 1},       {"half-width small ｯ", "ｯ", 4},
        {"half-width small ｮ", "ｮ", 8},       {"half-width ｳﾞ", "ｳﾞｨ", 1},
        {"half-width long mark", "ｰ", 11},    {"long mark ー", "ーる", 11},
        {"kanji", "山田", 11},                {"Latin", "Smith", 11},
        {"Latin lower", "abc", 11},           {"digits", "0123", 11},
        {"full-width Latin", "ＡＢＣ", 11},   {"symbol", "・あ", 11},
        {"blank first", " あ", 11},           {"iteration mark ゝ", "ゝ", 11},
        {"empty reading", "", 11},
    };
    for (const auto& r : rows)
        QTest::newRow(r.row) << QString::fromUtf8(r.reading) << r.tag;
}

// Files an individual and a group under the same reading, then looks through the eleven tabs. An
// entry on a second tab fails the test just as a missing one does.
void TestCursors::tagFiling()
{
    QFETCH(QString, reading);
    QFETCH(int, tag);

    const int kojin = addKojin(QStringLiteral("個人"), reading);
    QVERIFY(kojin > 0);
    const int group = addGroup(QStringLiteral("グループ"), {kojin});
    // addGroup() takes no reading, so the group is written again under its own number with the
    // reading of the row. This also checks that a rewritten entry leaves its former tab.
    GroupRecord rec = makeGroup(QStringLiteral("グループ"), reading);
    const int16_t member = int16_t(kojin);
    QCOMPARE(VN_writeGroup(rec, int16_t(group), 1, &member), kVnOk);

    for (int t = 1; t <= 11; ++t) {
        const QList<int> expected = t == tag ? QList<int>{kojin, group} : QList<int>{};
        QVERIFY2(tagEntries(t) == expected, qPrintable(QStringLiteral("tag %1").arg(t)));
    }
}

// A favorites tab has the tag 16 times the favorites number, so 1 is tag 16 and 5 is tag 80. An
// entry with such a number is listed there in addition to its kana tab; 0 means no favorites tab.
void TestCursors::favoritesTags()
{
    const int a = addKojin(QStringLiteral("A"), QStringLiteral("あ"), 1);
    const int b = addKojin(QStringLiteral("B"), QStringLiteral("かき"), 5);
    const int c = addKojin(QStringLiteral("C"), QStringLiteral("さ"));
    const int g = addGroup(QStringLiteral("G"), {a}, 1);
    QCOMPARE(tagEntries(16), (QList<int>{a, g}));
    QCOMPARE(tagEntries(80), (QList<int>{b}));
    QCOMPARE(tagEntries(32), QList<int>{});
    QCOMPARE(tagEntries(2), (QList<int>{b, g}));  // also on their kana tab (ぐるーぷ)
    QCOMPARE(tagEntries(3), (QList<int>{c}));

    // Taking it off the favorites tab (favorites number 0) moves it off tag 80 only.
    KojinRecord rec{};
    // The record is read back and written whole, so that the favorites number is the one field
    // that changes.
    QCOMPARE(VN_readKojin(rec, int16_t(b)), kVnOk);
    rec.okonomi = 0;
    QCOMPARE(VN_writeKojin(rec, int16_t(b), -1), kVnOk);
    QCOMPARE(tagEntries(80), QList<int>{});
    QCOMPARE(tagEntries(2), (QList<int>{b, g}));
}

// Covers the order of the lists, what a list entry holds for individuals and for groups, and the
// order of members within a group.
void TestCursors::listOrderAndEntries()
{
    // Registered out of order: numbers given explicitly.
    KojinRecord k = makeKojin(QStringLiteral("山田"), QStringLiteral("やまだ"));
    setFieldText(QStringLiteral("営業部\r\n一課"), k.busho, 82);
    setFieldText(QStringLiteral("メモ"), k.memo, 64);
    QCOMPARE(VN_writeKojin(k, 9, -1), kVnOk);
    KojinRecord k2 = makeKojin(QStringLiteral("矢野"), QStringLiteral("やの"));
    QCOMPARE(VN_writeKojin(k2, 4, -1), kVnOk);
    GroupRecord g = makeGroup(QStringLiteral("山の会"), QStringLiteral("やまのかい"));
    const int16_t members[] = {9, 4};
    QCOMPARE(VN_writeGroup(g, 16390, 2, members), kVnOk);
    QCOMPARE(VN_writeGroup(g, 16386, 2, members), kVnOk);

    // Written as 9, 4, 16390, 16386 but listed by ascending number; groups follow the individuals
    // because their numbers are higher.
    QCOMPARE(tagEntries(8), (QList<int>{4, 9, 16386, 16390}));
    QCOMPARE(allEntries(), (QList<int>{4, 9, 16386, 16390}));
    int16_t count = 0;
    QCOMPARE(VN_beginSRCH(count), kVnOk);
    QCOMPARE(count, int16_t(4));
    (void)VN_endSRCH();

    // An individual's list entry holds its seven texts; a group's only its name and reading,
    // whatever the buffer held before.
    IndexList entry;
    // Filling the entry with x makes leftovers visible: a field that the read does not set would
    // keep an x where an empty text is expected.
    std::memset(&entry, 'x', sizeof entry);
    QCOMPARE(VN_openTag(8), kVnOk);
    QCOMPARE(VN_readTagData(entry, 8), kVnOk);
    // The first read gave number 4; this second one gives 9, the individual whose texts were set
    // above.
    QCOMPARE(VN_readTagData(entry, 8), kVnOk);
    QCOMPARE(int(entry.idx), 9);
    // One comparison covers the texts from name up to the unused part. It relies on IndexList and
    // KojinRecord having these fields in the same order and sizes; a change to one structure must
    // be made in the other too.
    QCOMPARE(std::memcmp(entry.name, k.name, offsetof(IndexList, unused) - offsetof(IndexList, name)), 0);
    QCOMPARE(FIELD_TEXT(entry, busho), QStringLiteral("営業部\r\n一課"));
    QCOMPARE(VN_readTagData(entry, 8), kVnOk);
    QCOMPARE(int(entry.idx), 16386);
    QCOMPARE(FIELD_TEXT(entry, name), QStringLiteral("山の会"));
    QCOMPARE(FIELD_TEXT(entry, yomi), QStringLiteral("やまのかい"));
    // These are the five texts that a group does not have. A zero first byte is enough to make
    // them empty.
    for (const char* field : {entry.busho, entry.faxNo, entry.telNo, entry.email, entry.memo})
        QCOMPARE(field[0], '\0');
    (void)VN_closeTag();

    // The group cursor: the record, then the members in their order.
    GroupRecord back{};
    QCOMPARE(VN_openGroup(16390), kVnOk);
    QCOMPARE(VN_readGroupData(back), kVnOk);
    QCOMPARE(back.memberCount, int16_t(2));
    QCOMPARE(VN_readGroupMember(entry), kVnOk);
    // Members come in the order in which they were written, 9 before 4, and are not sorted by
    // number as the lists are.
    QCOMPARE(int(entry.idx), 9);
    QCOMPARE(FIELD_TEXT(entry, memo), QStringLiteral("メモ"));
    QCOMPARE(VN_readGroupMember(entry), kVnOk);
    QCOMPARE(int(entry.idx), 4);
    QCOMPARE(VN_readGroupMember(entry), kVnNoMoreData);
    QCOMPARE(VN_closeGroup(), kVnOk);
}

// Every way of reading that has nothing (more) to give answers non-zero.
void TestCursors::readingPastTheEnd_data()
{
    // Twelve rows: four ways of reading in three states. Closed without having been opened is left
    // out, as it is the same as never opened.
    QTest::addColumn<QString>("cursor");
    QTest::addColumn<bool>("opened");      // opened (and read to its end) before the read
    QTest::addColumn<bool>("closed");      // closed again before the read

    for (const char* c : {"tag", "group member", "group record", "all entries"}) {
        // QTest stores a plain character pointer as a QString, which is why it fits the QString
        // column.
        QTest::addRow("%s, never opened", c) << c << false << false;
        QTest::addRow("%s, read to its end", c) << c << true << false;
        QTest::addRow("%s, closed", c) << c << true << true;
    }
}

// Each branch brings its cursor to the state of the row and then reads once more. The table holds
// one individual and one group, so the ends are near: one entry on tag 1, one member, two entries
// in all.
void TestCursors::readingPastTheEnd()
{
    QFETCH(QString, cursor);
    QFETCH(bool, opened);
    QFETCH(bool, closed);

    const int a = addKojin(QStringLiteral("A"), QStringLiteral("あ"));
    const int g = addGroup(QStringLiteral("G"), {a});
    IndexList entry{};
    GroupRecord rec{};
    int16_t count = 0;

    if (cursor == "tag") {
        if (opened) {
            QCOMPARE(VN_openTag(1), kVnOk);
            // The count is 1 because the group, whose reading is ぐるーぷ, is on tag 2. The single
            // read below therefore uses up the tag.
            QCOMPARE(VN_readTagWeightCount(1, count), kVnOk);
            QCOMPARE(count, int16_t(1));
            QCOMPARE(VN_readTagData(entry, 1), kVnOk);
        }
        if (closed)
            QCOMPARE(VN_closeTag(), kVnOk);
        QVERIFY(VN_readTagData(entry, 1) != kVnOk);
        QVERIFY(VN_readTagData(entry, 2) != kVnOk);   // a tag other than the open one
        // Left out while the tag is open: there the count is still available, even after the last
        // entry has been read.
        if (!opened || closed)
            QVERIFY(VN_readTagWeightCount(1, count) != kVnOk);
    } else if (cursor.startsWith("group")) {
        if (opened) {
            QCOMPARE(VN_openGroup(int16_t(g)), kVnOk);
            QCOMPARE(VN_readGroupMember(entry), kVnOk);
        }
        if (closed)
            QCOMPARE(VN_closeGroup(), kVnOk);
        // Reading to the end concerns the members alone, so the group record needs a different
        // expectation from the member read.
        if (cursor == "group member")
            QVERIFY(VN_readGroupMember(entry) != kVnOk);
        else if (!opened || closed)
            QVERIFY(VN_readGroupData(rec) != kVnOk);
        else
            QCOMPARE(VN_readGroupData(rec), kVnOk);   // the record stays readable while open
    } else {
        if (opened) {
            QCOMPARE(VN_beginSRCH(count), kVnOk);
            // Two reads, one for the individual and one for the group, bring this cursor to its
            // end.
            QCOMPARE(VN_readSrchData(entry), kVnOk);
            QCOMPARE(VN_readSrchData(entry), kVnOk);
        }
        if (closed)
            QCOMPARE(VN_endSRCH(), kVnOk);
        QVERIFY(VN_readSrchData(entry) != kVnOk);
    }

    // A closed table ends every cursor.
    if (opened && !closed) {
        (void)VN_closeDataBase(1);
        QVERIFY(VN_readTagData(entry, 1) != kVnOk);
        QVERIFY(VN_readGroupMember(entry) != kVnOk);
        QVERIFY(VN_readSrchData(entry) != kVnOk);
        QVERIFY(VN_openTag(1) != kVnOk);
        QVERIFY(VN_beginSRCH(count) != kVnOk);
        // In the tag and all-entries rows count was 1 or 2 before, so 0 shows that a refused call
        // resets it and leaves no old number for a caller to loop over.
        QCOMPARE(count, int16_t(0));
    }
}

// The main list reads the first member of each group while its tag cursor is open, and the
// empty-group check opens groups during the all-entries cursor.
void TestCursors::cursorsAreIndependent()
{
    const int a = addKojin(QStringLiteral("A"), QStringLiteral("あ"));
    const int b = addKojin(QStringLiteral("B"), QStringLiteral("い"));
    const int g = addGroup(QStringLiteral("G"), {b, a});
    // Written again with a reading of the あ row, so that the group appears on tag 1 with its
    // members. The members are given as b, a to tell the first member from the lowest number.
    GroupRecord rec = makeGroup(QStringLiteral("G"), QStringLiteral("う"));
    const int16_t members[] = {int16_t(b), int16_t(a)};
    QCOMPARE(VN_writeGroup(rec, int16_t(g), 2, members), kVnOk);

    int16_t count = 0;
    // The all-entries cursor is begun first but read last. Tag reads and group opens happen in
    // between, so a position shared by two of the cursors would show in one of the lists.
    QCOMPARE(VN_beginSRCH(count), kVnOk);
    QCOMPARE(VN_openTag(1), kVnOk);
    QList<int> listed;
    IndexList entry{};
    IndexList member{};
    while (VN_readTagData(entry, 1) == kVnOk) {
        listed.append(entry.idx);
        if (isGroupIdx(entry.idx)) {
            QCOMPARE(VN_openGroup(entry.idx), kVnOk);
            QCOMPARE(VN_readGroupMember(member), kVnOk);
            // The group's first member is b, although a has the lower number.
            QCOMPARE(int(member.idx), b);
            (void)VN_closeGroup();
        }
    }
    (void)VN_closeTag();
    QCOMPARE(listed, (QList<int>{a, b, g}));
    QList<int> searched;
    while (VN_readSrchData(entry) == kVnOk)
        searched.append(entry.idx);
    (void)VN_endSRCH();
    QCOMPARE(searched, (QList<int>{a, b, g}));
}

// The tag cursor keeps the entries it found when it was opened. One deleted since then still takes
// its turn and answers kVnNotFound, and the next read goes on behind it.
void TestCursors::entryDeletedWhileListed()
{
    const int a = addKojin(QStringLiteral("A"), QStringLiteral("あ"));
    const int b = addKojin(QStringLiteral("B"), QStringLiteral("い"));
    const int c = addKojin(QStringLiteral("C"), QStringLiteral("う"));
    int16_t count = 0;
    QCOMPARE(VN_openTag(1), kVnOk);
    QCOMPARE(VN_readTagWeightCount(1, count), kVnOk);
    QCOMPARE(count, int16_t(3));
    QCOMPARE(VN_delKojin(int16_t(b)), kVnOk);
    IndexList entry{};
    QCOMPARE(VN_readTagData(entry, 1), kVnOk);
    QCOMPARE(int(entry.idx), a);
    // A caller has to tell this code from kVnNoMoreData: stopping at the first result other than
    // kVnOk would lose c here.
    QCOMPARE(VN_readTagData(entry, 1), kVnNotFound);
    QCOMPARE(VN_readTagData(entry, 1), kVnOk);
    QCOMPARE(int(entry.idx), c);
    QCOMPARE(VN_readTagData(entry, 1), kVnNoMoreData);
    (void)VN_closeTag();
}

void TestCursors::invalidTagsRefused_data()
{
    QTest::addColumn<int>("tag");
    // 0, 12 and 15 lie outside the kana tags 1 to 11, 17 is no multiple of 16, 96 would be
    // favorites number 6, one above the highest used here, and -16 is negative.
    for (int tag : {0, 12, 15, 17, 96, -16})
        QTest::addRow("tag %d", tag) << tag;
}

void TestCursors::invalidTagsRefused()
{
    QFETCH(int, tag);
    QCOMPARE(VN_openTag(int16_t(tag)), kVnBadArgument);
    // Starts at 7 so that the 0 expected below must come from the refused call.
    int16_t count = 7;
    QVERIFY(VN_readTagWeightCount(int16_t(tag), count) != kVnOk);
    QCOMPARE(count, int16_t(0));
}


// The stamps of a tag: the same entries as the reads give, in their order, with a stamp that
// changes when an entry is written again or a group's first member changes, and nothing for an
// entry deleted after the cursor was opened.
void TestCursors::tagStampsFollowTheEntries()
{
    const int a = addKojin(QStringLiteral("A"), QStringLiteral("あ"));
    const int b = addKojin(QStringLiteral("B"), QStringLiteral("い"));
    const int c = addKojin(QStringLiteral("C"), QStringLiteral("う"));
    const int g = addGroup(QStringLiteral("G"), {b, a});
    GroupRecord rec = makeGroup(QStringLiteral("G"), QStringLiteral("え"));
    const int16_t members[] = {int16_t(b), int16_t(a)};
    QCOMPARE(VN_writeGroup(rec, int16_t(g), 2, members), kVnOk);

    // Opens the tag, takes its stamps and closes it again. A failure empties the result, which the
    // size check after the first call notices; QCOMPARE cannot be used inside because it returns
    // without a value.
    const auto stamps = [] {
        std::vector<std::pair<int16_t, ListStamp>> out;
        if (VN_openTag(1) != kVnOk || VN_readTagStamps(1, out) != kVnOk)
            out.clear();
        IndexList entry{};
        // Reading the stamps uses up the tag cursor, so an ordinary read after it has nothing
        // left. Code that needs both stamps and entries cannot read the entries from the same
        // opening.
        if (VN_readTagData(entry, 1) != kVnNoMoreData)   // the cursor is at its end
            out.clear();
        (void)VN_closeTag();
        return out;
    };
    const auto first = stamps();
    QCOMPARE(first.size(), std::size_t(4));
    QCOMPARE((QList<int>{first[0].first, first[1].first, first[2].first, first[3].first}), (QList<int>{a, b, c, g}));
    QCOMPARE(first[3].second.firstMemberIdx, int16_t(b));
    // With nothing written in between, the stamps are equal. Without this, the differences below
    // would prove nothing.
    QVERIFY(stamps() == first);

    KojinRecord kojin{};
    QCOMPARE(VN_readKojin(kojin, int16_t(c)), kVnOk);
    // The record goes back unchanged, so it is the writing itself that gives c a new stamp; a,
    // which was not written, keeps its own.
    QCOMPARE(VN_writeKojin(kojin, int16_t(c), -1), kVnOk);
    const auto rewritten = stamps();
    QVERIFY(rewritten[2].second != first[2].second);
    QVERIFY(rewritten[0].second == first[0].second);

    QCOMPARE(VN_readKojin(kojin, int16_t(b)), kVnOk);
    QCOMPARE(VN_writeKojin(kojin, int16_t(b), -1), kVnOk);   // the group's first member
    // The group was not written, yet its stamp differs from the one taken just before, because the
    // stamp also depends on the first member.
    QVERIFY(stamps()[3].second != rewritten[3].second);

    std::vector<std::pair<int16_t, ListStamp>> out;
    QCOMPARE(VN_openTag(1), kVnOk);
    // Deleted after the tag was opened: the stamps skip a and give three entries, where
    // VN_readTagData would have answered kVnNotFound in its place.
    QCOMPARE(VN_delKojin(int16_t(a)), kVnOk);
    QCOMPARE(VN_readTagStamps(1, out), kVnOk);
    QCOMPARE(out.size(), std::size_t(3));
    QCOMPARE(VN_readTagStamps(2, out), kVnNoMoreData);   // a tag other than the open one
    (void)VN_closeTag();

    IndexList entry{};
    // Reads a list entry directly by its number, with the tag already closed. The deleted
    // individual answers kVnNotFound here too.
    QCOMPARE(VN_readListEntry(int16_t(c), entry), kVnOk);
    QCOMPARE(int(entry.idx), c);
    QCOMPARE(fieldText(entry.name, sizeof entry.name), QStringLiteral("C"));
    QCOMPARE(VN_readListEntry(int16_t(a), entry), kVnNotFound);
}

QTEST_GUILESS_MAIN(TestCursors)
#include "tst_cursors.moc"
