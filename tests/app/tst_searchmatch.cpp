// Finding a search text in a destination's texts (matchSrchData) and the history of search
// texts (the KeyWordInfo block): tables of cases, no window involved.
#include "app/keywordhistory.h"
#include "app/searchmatch.h"
#include "app/textrules.h"

#include <QTest>

#include <cstring>

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// The raw bytes of a field, for stored forms that no text gives (a second encoding).
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

void putBytes(char* field, std::size_t width, const QByteArray& raw)
{
    std::memset(field, 0, width);
    std::memcpy(field, raw.constData(), std::min<std::size_t>(width - 1, std::size_t(raw.size())));
}

KeyWordInfo historyOf(const QStringList& words)
{
    KeyWordInfo block;
    std::memset(&block, 0, sizeof block);
    block.count = int16_t(words.size());
    for (int k = 0; k < words.size(); ++k)
        strToField(words[k], block.keywords[k], 80);
    return block;
}

QStringList tenWords()
{
    QStringList w;
    for (int k = 1; k <= 10; ++k)
        w << QStringLiteral("k%1").arg(k);
    return w;
}

} // namespace

class SearchMatchTest : public QObject {
    Q_OBJECT

private slots:
    // field: which text of the entry holds `stored` (name, yomi, busho, memo); keys: the check
    // boxes set, as letters n y b m; group: the entry is a group.
    void match_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");

        auto sj = [](const char* utf8) { return toSjis(QString::fromUtf8(utf8)); };
        QTest::newRow("name, name key") << s("name") << sj("山田商事") << s("nybm") << false << s("田商") << true;
        QTest::newRow("name, name key off") << s("name") << sj("山田商事") << s("ybm") << false << s("田商") << false;
        QTest::newRow("reading, reading key") << s("yomi") << sj("やまだしょうじ") << s("y") << false << s("しょう") << true;
        QTest::newRow("reading, reading key off") << s("yomi") << sj("やまだしょうじ") << s("nbm") << false << s("しょう") << false;
        QTest::newRow("department, its key") << s("busho") << sj("経理部") << s("b") << false << s("理部") << true;
        QTest::newRow("department, second line") << s("busho") << sj("経理部\r\n第二係") << s("b") << false << s("第二係") << true;
        QTest::newRow("department, key off") << s("busho") << sj("経理部") << s("nym") << false << s("理部") << false;
        QTest::newRow("memo, memo key") << s("memo") << sj("午前中のみ受信") << s("m") << false << s("午前") << true;
        QTest::newRow("memo, memo key off") << s("memo") << sj("午前中のみ受信") << s("nyb") << false << s("午前") << false;
        QTest::newRow("whole field") << s("name") << sj("ABC") << s("n") << false << s("ABC") << true;
        QTest::newRow("at the end") << s("name") << sj("東京支店") << s("n") << false << s("支店") << true;
        QTest::newRow("longer than the field") << s("name") << sj("支店") << s("n") << false << s("東京支店") << false;
        QTest::newRow("empty field") << s("name") << QByteArray() << s("nybm") << false << s("a") << false;
        QTest::newRow("case must agree") << s("name") << sj("ABC Trading") << s("n") << false << s("abc") << false;
        QTest::newRow("half-width kana does not find full-width")
            << s("yomi") << sj("ファクス") << s("y") << false << s("ﾌｧｸｽ") << false;
        QTest::newRow("full-width kana does not find half-width")
            << s("yomi") << sj("ﾌｧｸｽ") << s("y") << false << s("ファクス") << false;
        QTest::newRow("half-width finds half-width") << s("yomi") << sj("ｳｴﾀﾞｼｮｳｼﾞ") << s("y") << false << s("ｼｮｳ") << true;
        QTest::newRow("hiragana does not find katakana") << s("yomi") << sj("エトウ") << s("y") << false << s("えとう") << false;
        QTest::newRow("full-width letters do not find ASCII") << s("name") << sj("ABC") << s("n") << false << s("ＡＢＣ") << false;
        QTest::newRow("group by name") << s("name") << sj("全支店") << s("n") << true << s("支店") << true;
        QTest::newRow("group by reading") << s("yomi") << sj("ぜんしてん") << s("y") << true << s("して") << true;
        QTest::newRow("group never by memo") << s("memo") << sj("連絡網") << s("m") << true << s("連絡") << false;
        QTest::newRow("group never by department") << s("busho") << sj("総務部") << s("b") << true << s("総務") << false;
        // A trail byte and the next lead byte are not a character of their own: "ソ" is 83 5C.
        QTest::newRow("bytes across two characters") << s("name") << sj("ソフト") << s("n") << false << s("\\") << false;
        QTest::newRow("backslash itself") << s("name") << sj("a\\b") << s("n") << false << s("\\") << true;
        // A text is compared in the form the entry windows store it, so a character typed
        // through an input method finds what was stored from the same keys.
        QTest::newRow("typed wave dash finds what it stored") << s("memo") << toSjis(s("9時") + QChar(0x301C) + s("17時"))
                                                             << s("m") << false << QString(QChar(0x301C)) << true;
        QTest::newRow("typed minus finds what it stored") << s("busho") << toSjis(s("第") + QChar(0x2212) + s("課"))
                                                         << s("b") << false << QString(QChar(0x2212)) << true;
        // ≒ has two encodings (81 E0 and the NEC form 87 90); either stored form is found.
        QTest::newRow("second encoding of a symbol") << s("memo") << bytes({0x87, 0x90, 0x31, 0x30}) << s("m") << false
                                                    << s("≒10") << true;
        QTest::newRow("first encoding of a symbol") << s("memo") << bytes({0x81, 0xE0, 0x31, 0x30}) << s("m") << false
                                                   << s("≒10") << true;
    }
    void match()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, stored);
        QFETCH(QString, keys);
        QFETCH(bool, group);
        QFETCH(QString, text);
        QFETCH(bool, found);

        IndexList e;
        std::memset(&e, 0, sizeof e);
        e.idx = group ? 16385 : 7;
        if (field == QLatin1String("name"))
            putBytes(e.name, sizeof e.name, stored);
        else if (field == QLatin1String("yomi"))
            putBytes(e.yomi, sizeof e.yomi, stored);
        else if (field == QLatin1String("busho"))
            putBytes(e.busho, sizeof e.busho, stored);
        else
            putBytes(e.memo, sizeof e.memo, stored);
        // Other texts of the entry that must not be taken for the one tested.
        if (field != QLatin1String("name") && !keys.contains(QLatin1Char('n')))
            strToField(text, e.name);

        SearchKeys k;
        k.name = keys.contains(QLatin1Char('n'));
        k.yomi = keys.contains(QLatin1Char('y'));
        k.busho = keys.contains(QLatin1Char('b'));
        k.memo = keys.contains(QLatin1Char('m'));
        QCOMPARE(matchSrchData(SearchMatcher(text), k, e), found);
    }

    void fieldWithoutEnd()
    {
        // A field without its NUL holds no text the search can trust.
        IndexList e;
        std::memset(&e, 'a', sizeof e);
        e.idx = 3;
        SearchKeys k;
        QVERIFY(!SearchMatcher(QStringLiteral("a")).inField(e.name));
        std::memset(e.memo, 0, sizeof e.memo);
        e.memo[0] = 'a';
        QVERIFY(matchSrchData(SearchMatcher(QStringLiteral("a")), k, e));
    }

    // The history after one search: the stored keywords before (most recent first), the text
    // searched for, whether it was chosen from the list, the keywords after.
    void history_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<QStringList>("after");

        const QStringList ten = tenWords();
        QTest::newRow("first text") << QStringList() << s("支店") << false << QStringList{s("支店")};
        QTest::newRow("a new text goes on top") << QStringList{s("a"), s("b")} << s("c") << false
                                                << QStringList{s("c"), s("a"), s("b")};
        QTest::newRow("eleventh text pushes the oldest out") << ten << s("new") << false
                                                             << (QStringList{s("new")} + ten.mid(0, 9));
        QTest::newRow("typed third moves to the top") << ten << s("k3") << false
                                                      << (QStringList{s("k3"), s("k1"), s("k2")} + ten.mid(3));
        QTest::newRow("typed first stays") << ten << s("k1") << false << ten;
        QTest::newRow("last of ten chosen from the list") << ten << s("k10") << true
                                                          << (QStringList{s("k10")} + ten.mid(0, 9));
        QTest::newRow("chosen from the list, fifth") << QStringList{s("a"), s("b"), s("c"), s("d"), s("e")} << s("e") << true
                                                     << QStringList{s("e"), s("a"), s("b"), s("c"), s("d")};
        QTest::newRow("chosen but no longer kept") << QStringList{s("a"), s("b")} << s("x") << true
                                                   << QStringList{s("x"), s("a"), s("b")};
        QTest::newRow("case makes another text") << QStringList{s("abc")} << s("ABC") << false
                                                 << QStringList{s("ABC"), s("abc")};
        QTest::newRow("width makes another text") << QStringList{s("ｶﾅ")} << s("カナ") << false
                                                  << QStringList{s("カナ"), s("ｶﾅ")};
    }
    void history()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, text);
        QFETCH(bool, fromList);
        QFETCH(QStringList, after);

        KeyWordInfo block = historyOf(before);
        const bool changed = putKeyword(block, text, fromList);
        QCOMPARE(keywordsOf(block), after);
        QCOMPARE(int(block.count), int(after.size()));
        QCOMPARE(changed, before != after);
    }

    void historyRepeatedKeepsCount()
    {
        // Searching the same ten texts again in any order never grows the history.
        KeyWordInfo block = historyOf(tenWords());
        for (const char* w : {"k5", "k9", "k5", "k1", "k10"})
            putKeyword(block, s(w), false);
        QCOMPARE(int(block.count), 10);
        QCOMPARE(keywordsOf(block).mid(0, 4), (QStringList{s("k10"), s("k1"), s("k5"), s("k9")}));
    }

    void historyCutsLongTextOnWholeCharacters()
    {
        // 41 full-width characters are 82 bytes: the keyword keeps the first 40 (80 bytes).
        const QString longText(41, QChar(0x3042));
        KeyWordInfo block = historyOf({});
        putKeyword(block, s("x") + longText, false);
        const QString kept = keywordsOf(block).value(0);
        QCOMPARE(getByteLen(kept), 79);
        QCOMPARE(kept, s("x") + QString(39, QChar(0x3042)));
    }

    void historyReadsUpToTheFirstEmpty()
    {
        KeyWordInfo block = historyOf({s("a"), QString(), s("c")});
        QCOMPARE(keywordsOf(block), QStringList{s("a")});
        block.count = 42;   // a damaged count reads as the ten fields at most
        QCOMPARE(keywordsOf(block), QStringList{s("a")});
        block.count = -1;
        QCOMPARE(keywordsOf(block), QStringList());
    }
};

QTEST_APPLESS_MAIN(SearchMatchTest)
#include "tst_searchmatch.moc"
