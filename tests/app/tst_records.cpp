/*
 * Checks how individual and group records are blanked and compared. Each record is filled with a
 * non-zero byte before it is cleared, so a field the clearing misses shows up. The comparison
 * tests copy a filled record, change one byte at a raw offset and see whether the equality
 * function notices. Those offsets follow the record layout, so moving a field means revisiting the
 * numbers here.
 */
#include "app/textrules.h"
#include "store/records.h"

#include <QTest>
#include <cstring>

class RecordsTest : public QObject {
    Q_OBJECT

    static KojinRecord sample()
    {
        KojinRecord r;
        // Bytes the clearing leaves alone keep 0x55, so the comparisons run on a record with
        // leftovers in it.
        std::memset(&r, 0x55, sizeof r);
        clearKojinRec(r);
        strToField(QStringLiteral("山田太郎"), r.name);
        strToField(QStringLiteral("やまだたろう"), r.yomi);
        strToField(QStringLiteral("03-1234-5678"), r.faxNo);
        r.regYear = 2026;
        // Month in the high byte, day in the low one: 12 * 256 + 13 = 3085 stands for 13 December.
        r.regMonthDay = 12 * 256 + 13;
        return r;
    }

private slots:
    void clearIndividual()
    {
        KojinRecord r;
        std::memset(&r, 0x7A, sizeof r);
        clearKojinRec(r);
        QCOMPARE(r.regYear, int16_t(0));
        QCOMPARE(r.regMonthDay, int16_t(0));
        // These are the first bytes of the text fields; a NUL there is enough to make a text
        // empty.
        for (std::size_t off : {4, 45, 126, 209, 310, 343, 376, 441, 458, 475, 492, 509, 574})
            QCOMPARE(reinterpret_cast<const char*>(&r)[off], '\0');
        QCOMPARE(int(r.naisen), 2);
        QCOMPARE(int(r.okonomi) + r.comMode + r.reserved3 + r.sendOption + r.relayOutput, 0);
        QCOMPARE(int(r.reserved4), 0x7A);   // the last byte is left alone
    }

    void clearGroup()
    {
        GroupRecord g;
        std::memset(&g, 0x7A, sizeof g);
        clearGroupRec(g);
        QCOMPARE(g.regYear + g.regMonthDay + g.memberCount + g.okonomi, 0);
        QCOMPARE(g.name[0], '\0');
        QCOMPARE(g.yomi[0], '\0');
        QCOMPARE(int(g.reserved), 0x7A);
    }

    void individualChangeCheck_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("equal");
        QTest::newRow("date") << 0 << true;
        QTest::newRow("month-day") << 3 << true;
        // The name starts at 4 and its four characters take 8 bytes, so the NUL is at 12; offset
        // 24 is past it but still before the reading at 45.
        QTest::newRow("leftover after the name's NUL") << 4 + 20 << true;
        QTest::newRow("name") << 4 << false;
        QTest::newRow("reading") << 45 << false;
        // This text is empty in the sample: the flip turns its NUL into 0x21, so an empty text is
        // compared with a non-empty one.
        QTest::newRow("department") << 126 << false;
        QTest::newRow("memo") << 376 << false;
        QTest::newRow("reserved text 475") << 475 << false;
        QTest::newRow("reserved text 574") << 574 << false;
        QTest::newRow("line type") << 591 << false;
        QTest::newRow("favorites") << 592 << false;
        QTest::newRow("reserved byte 594") << 594 << false;
        QTest::newRow("transmission option") << 595 << false;
        QTest::newRow("relay output") << 596 << false;
        QTest::newRow("last reserved byte 597") << 597 << true;
    }
    void individualChangeCheck()
    {
        QFETCH(int, offset);
        QFETCH(bool, equal);
        const KojinRecord a = sample();
        KojinRecord b = a;
        // XOR with a non-zero value changes the byte whatever it held, so an equal result means
        // the byte is ignored.
        reinterpret_cast<char*>(&b)[offset] ^= 0x21;
        QCOMPARE(IsEqualKOJIN(a, b), equal);
    }

    void fullFieldCompared()
    {
        // A field without a NUL is compared over its whole width.
        KojinRecord a = sample();
        std::memset(a.telNo, '1', sizeof a.telNo);
        KojinRecord b = a;
        QVERIFY(IsEqualKOJIN(a, b));
        b.telNo[32] = '2';
        QVERIFY(!IsEqualKOJIN(a, b));
    }

    void groupChangeCheck_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("equal");
        QTest::newRow("date") << 1 << true;
        QTest::newRow("name") << 4 << false;
        QTest::newRow("reading") << 45 << false;
        // Six characters take 12 bytes, which puts the NUL at 57; offset 105 is leftover.
        QTest::newRow("leftover after the reading") << 45 + 60 << true;
        QTest::newRow("member count") << 126 << false;
        QTest::newRow("favorites") << 128 << false;
        // Unlike the individual's reserved byte 594, this one does not count as a change.
        QTest::newRow("reserved 129") << 129 << true;
    }
    void groupChangeCheck()
    {
        QFETCH(int, offset);
        QFETCH(bool, equal);
        GroupRecord a;
        std::memset(&a, 0x33, sizeof a);
        clearGroupRec(a);
        strToField(QStringLiteral("営業部"), a.name);
        strToField(QStringLiteral("えいぎょうぶ"), a.yomi);
        a.memberCount = 3;
        GroupRecord b = a;
        reinterpret_cast<char*>(&b)[offset] ^= 0x21;
        QCOMPARE(IsEqualGroup(a, b), equal);
    }

    void groupNumbers()
    {
        QVERIFY(isGroupIdx(16385));
        QVERIFY(!isGroupIdx(1024));
        QVERIFY(!isGroupIdx(1));
    }
};

QTEST_MAIN(RecordsTest)
#include "tst_records.moc"
