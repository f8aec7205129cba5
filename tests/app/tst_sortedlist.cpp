/*
 * Checks the order a sorted list gives its rows and the looser text equality it offers. Rows go in
 * with their column texts, an index and a line, and the lines are read back after sorting.
 */
#include "app/sortedlist.h"

#include <QTest>

class SortedListTest : public QObject {
    Q_OBJECT

private slots:
    void order_data()
    {
        QTest::addColumn<QStringList>("readings");
        QTest::addColumn<QStringList>("sorted");
        // Script and width do not separate the readings: half-width ｱｵｷ precedes あべ because オ
        // comes before べ.
        QTest::newRow("kana kinds interleave")
            << QStringList{QStringLiteral("さとう"), QStringLiteral("ｱｵｷ"), QStringLiteral("イトウ"), QStringLiteral("あべ")}
            << QStringList{QStringLiteral("ｱｵｷ"), QStringLiteral("あべ"), QStringLiteral("イトウ"), QStringLiteral("さとう")};
        // Voicing only breaks a tie: が stays ahead of き.
        QTest::newRow("voiced follows plain")
            << QStringList{QStringLiteral("がく"), QStringLiteral("かく"), QStringLiteral("きく")}
            << QStringList{QStringLiteral("かく"), QStringLiteral("がく"), QStringLiteral("きく")};
        QTest::newRow("case does not matter")
            << QStringList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("a2")}
            << QStringList{QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("b")};
        QTest::newRow("empty first")
            << QStringList{QStringLiteral("あ"), QString()}
            << QStringList{QString(), QStringLiteral("あ")};
    }
    void order()
    {
        QFETCH(QStringList, readings);
        QFETCH(QStringList, sorted);
        SortedList list;
        int16_t idx = 1;
        // The reading doubles as the line, so the lines read back show the order directly.
        for (const QString& r : readings)
            list.add({r}, idx++, r);
        list.sort();
        QCOMPARE(list.lines(), sorted);
    }

    void equalReadingsByNextColumnThenIndex()
    {
        // Row c ends last despite its hiragana reading, because the second column is compared
        // before the raw text of the first. Rows a and b agree in both columns, so index 2
        // precedes 9. Row k has the lowest index, but its katakana has already placed it after
        // them.
        SortedList list;
        list.add({QStringLiteral("たなか"), QStringLiteral("田中次郎")}, 3, QStringLiteral("c"));
        list.add({QStringLiteral("たなか"), QStringLiteral("田中一郎")}, 9, QStringLiteral("b"));
        list.add({QStringLiteral("たなか"), QStringLiteral("田中一郎")}, 2, QStringLiteral("a"));
        list.add({QStringLiteral("タナカ"), QStringLiteral("田中一郎")}, 1, QStringLiteral("k"));
        list.sort();
        // Equal for the collator: the raw text decides (hiragana before katakana), then the index.
        QCOMPARE(list.lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("k"), QStringLiteral("c")}));
    }

    void sameText()
    {
        QVERIFY(SortedList::sameText(QStringLiteral("ＡＢＣ"), QStringLiteral("abc")));
        // Half-width ｷﾞ is two characters, yet it matches the single ギ.
        QVERIFY(SortedList::sameText(QStringLiteral("ｴｲｷﾞｮｳ"), QStringLiteral("エイギョウ")));
        // Hiragana and katakana stay different here, although sorting treats them as equal at
        // first.
        QVERIFY(!SortedList::sameText(QStringLiteral("えいぎょう"), QStringLiteral("エイギョウ")));
    }
};

QTEST_MAIN(SortedListTest)
#include "tst_sortedlist.moc"
