/*
 * Checks the rules that measure text in code page 932 bytes, cut and wrap it, validate typed
 * numbers, copy it to and from fixed char fields, and build captions and window titles. The larger
 * tables are split into a _data slot that lists inputs with expected results and a slot of the
 * same base name that runs once per row. Limits are given in bytes, while the positions and fit
 * lengths that come back count QString units, so the two differ as soon as full-width text is
 * involved. The window title tests also depend on a registry that outlives the single call.
 */
#include "app/textrules.h"
#include "testdesktop.h"

#include <QTest>
#include <QWidget>

#include <climits>
#include <cstring>

// Qt Test calls the private slots by name through the meta-object. QFETCH looks a column up by its
// string and type, so a renamed column or a changed type has to be changed in both slots of a
// pair.
class TextRulesTest : public QObject {
    Q_OBJECT

private slots:
    void byteLen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("ascii") << QStringLiteral("abc") << 3;
        // Each of these characters takes two bytes, so 3 * 2 = 6; the half-width katakana below
        // take one byte each.
        QTest::newRow("full-width") << QStringLiteral("あいう") << 6;
        QTest::newRow("half-width katakana") << QStringLiteral("ｶﾙﾐｵ") << 4;
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << 4;
        // The emoji is two QChars but becomes a single replacement byte: 1 + 1 + 1 = 3. Counting a
        // byte per surrogate would give 4.
        QTest::newRow("unmappable is one ?") << QStringLiteral("a😀b") << 3;
        QTest::newRow("unmappable BMP") << QStringLiteral("€") << 1;
    }
    void byteLen()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QCOMPARE(getByteLen(text), bytes);
        // Ties the count to the real conversion, so a change to one without the other fails here
        // even where the expected number was updated.
        QCOMPARE(getByteLen(text), int(toSjis(text).size()));
    }

    void fullWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("full");
        QTest::newRow("half-width katakana") << QStringLiteral("ｱ") << 0;
        QTest::newRow("half-width punctuation") << QStringLiteral("｡") << 0;
        QTest::newRow("ascii letter") << QStringLiteral("A") << 0;
        QTest::newRow("CR") << QStringLiteral("\r") << 0;
        QTest::newRow("full-width katakana") << QStringLiteral("ア") << 1;
        QTest::newRow("kanji") << QStringLiteral("漢") << 1;
        QTest::newRow("full-width digit") << QStringLiteral("１") << 1;
        QTest::newRow("only the first character counts") << QStringLiteral("aあ") << 0;
    }
    void fullWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, full);
        QCOMPARE(int(isFullWidth(text)), full);
    }

    void charCode()
    {
        QCOMPARE(int(getCharCode(QStringLiteral("A"))), 65);
        // A single-byte code above 0x7F stays positive (177); sign extension applies to two-byte
        // codes.
        QCOMPARE(int(getCharCode(QStringLiteral("ｱ"))), 0xB1);
        // あ is 82 A0 in code page 932, read as a signed 16-bit number.
        QCOMPARE(int(getCharCode(QStringLiteral("あ"))), int(int16_t(0x82A0)));
        // 0x82A0 is 33440, which as a signed 16-bit value is 33440 - 65536 = -32096. A negative
        // code thus marks a two-byte character with a high lead byte.
        QVERIFY(getCharCode(QStringLiteral("あ")) < 0);
        QCOMPARE(int(getCharCode(QStringLiteral("～"))), int(int16_t(0x8160)));
    }

    void textWidth()
    {
        // 2 + 1 + 1 for the visible characters, and CR and LF count one byte each: 6.
        QCOMPARE(int(getTextWidth(QStringLiteral("あaｱ\r\n"))), 6);
        QCOMPARE(int(getTextWidth(QString())), 0);
    }

    // maxBytes is a limit in bytes, fit a number of QChars. The long rows show that 80 bytes are
    // treated as two lines of 40.
    void fitLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<int>("fit");
        const QString h40(40, QLatin1Char('a'));
        const QString h45(45, QLatin1Char('b'));
        const QString h10(10, QLatin1Char('c'));
        const QString f20 = QString(20, QChar(0x3042));
        QTest::newRow("empty") << QString() << 80 << 0;
        QTest::newRow("max 0") << QStringLiteral("abc") << 0 << 0;
        QTest::newRow("max 0 full-width") << QStringLiteral("あ") << 0 << 0;
        // Two characters take 4 bytes and a third would need 6, so the odd byte stays unused
        // rather than splitting a character.
        QTest::newRow("three full-width in 5") << QStringLiteral("あいう") << 5 << 2;
        QTest::newRow("fits whole") << QStringLiteral("abc") << 3 << 3;
        QTest::newRow("half-width cut") << QStringLiteral("abcd") << 3 << 3;
        // 40 + 2 + 40 = 82: the line break is passed over without using up the limit, and five of
        // the 45 letters are cut.
        QTest::newRow("40 CRLF 45 in 80") << h40 + QStringLiteral("\r\n") + h45 << 80 << 82;
        // 53 is 10 + 2 + 41, so after a short first line the second takes 41 half-width bytes, one
        // more than in the row above.
        QTest::newRow("10 CRLF 45 in 80") << h10 + QStringLiteral("\r\n") + h45 << 80 << 53;
        QTest::newRow("20 full CRLF 20 full in 80") << f20 + QStringLiteral("\r\n") + f20 << 80 << 42;
        // The first line uses one byte, yet the second still gets no more than 20 * 2 = 40; unused
        // room is not carried over.
        QTest::newRow("second line full-width stops at half") << QStringLiteral("a\r\n") + QString(25, QChar(0x3042)) << 80 << 3 + 20;
        // 15 full-width then half-width: at the soft wrap (16) the second line takes 40 bytes.
        QTest::newRow("soft wrap second line")
            << QString(15, QChar(0x3042)) + QString(50, QLatin1Char('x')) << 80 << 15 + 40;
        // The emoji costs one byte, so all three characters fit in 3 bytes, but the result is 4
        // because the pair counts as two QChars.
        QTest::newRow("surrogate pair not split") << QStringLiteral("ab😀") << 3 << 4;
    }
    void fitLength()
    {
        QFETCH(QString, text);
        QFETCH(int, maxBytes);
        QFETCH(int, fit);
        QCOMPARE(int(getFitLength(text, maxBytes)), fit);
    }

    void wrapPos_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lineBytes");
        QTest::addColumn<int>("pos");
        // 30 + 12 = 42 bytes overrun the line, and the answer is 15 + 1 = 16. The rows below give
        // 0, even those of 50, 45 and 42 bytes, so 0 does not mean that the text fits.
        QTest::newRow("15 full then 12 half") << QString(15, QChar(0x3042)) + QString(12, QLatin1Char('a')) << 40 << 16;
        QTest::newRow("25 full") << QString(25, QChar(0x3042)) << 40 << 0;
        QTest::newRow("45 half") << QString(45, QLatin1Char('a')) << 40 << 0;
        QTest::newRow("fits") << QString(20, QChar(0x3042)) << 40 << 0;
        QTest::newRow("full-width crosses") << QStringLiteral("ab") + QString(20, QChar(0x3042)) << 40 << 0;
    }
    void wrapPos()
    {
        QFETCH(QString, text);
        QFETCH(int, lineBytes);
        QFETCH(int, pos);
        QCOMPARE(int(getWrapPos(text, lineBytes)), pos);
    }

    // Negative results are reasons for refusal: -1 a character that is not an ASCII digit, -2 a
    // value out of range, -3 too many characters. Length is judged first, then characters, then
    // range: "1000" gives -3 although it also exceeds 200.
    void number_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxDigits");
        QTest::addColumn<int>("minValue");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("result");
        QTest::newRow("empty") << QString() << 3 << 1 << 200 << 0;
        QTest::newRow("0 below range") << QStringLiteral("0") << 3 << 1 << 200 << -2;
        // Leading zeros count towards the digit limit but not towards the value.
        QTest::newRow("007") << QStringLiteral("007") << 3 << 1 << 200 << 7;
        QTest::newRow("1000 too long") << QStringLiteral("1000") << 3 << 1 << 200 << -3;
        QTest::newRow("1a") << QStringLiteral("1a") << 3 << 1 << 200 << -1;
        QTest::newRow("201 above range") << QStringLiteral("201") << 3 << 1 << 200 << -2;
        QTest::newRow("200") << QStringLiteral("200") << 3 << 1 << 200 << 200;
        // This is a digit to Unicode, so a check by QChar::isDigit would let it through.
        QTest::newRow("full-width digit") << QStringLiteral("１") << 3 << 1 << 200 << -1;
        // A character outside the BMP is one character, not two.
        QTest::newRow("digit and emoji") << QStringLiteral("1😀") << 2 << 1 << 99 << -1;
        QTest::newRow("emoji alone") << QStringLiteral("😀") << 1 << 1 << 99 << -1;
        // Four QChars but two characters, so the length passes and the character check refuses it.
        QTest::newRow("two emoji, two allowed") << QStringLiteral("😀😀") << 2 << 1 << 99 << -1;
        QTest::newRow("three emoji, two allowed") << QStringLiteral("😀😀😀") << 2 << 1 << 99 << -3;
        // Values past 16 bits and digit counts past 32 bits.
        QTest::newRow("40000 in range") << QStringLiteral("40000") << 5 << 1 << 65535 << 40000;
        QTest::newRow("largest int") << QStringLiteral("2147483647") << 10 << 0 << INT_MAX << INT_MAX;
        QTest::newRow("one past largest int") << QStringLiteral("2147483648") << 10 << 0 << INT_MAX << -2;
        QTest::newRow("twenty nines") << QString(20, QLatin1Char('9')) << 20 << 0 << INT_MAX << -2;
        QTest::newRow("thirteen digits, small range") << QStringLiteral("1234567890123") << 20 << 1 << 200 << -2;
        // The scan must go on after the value has overflowed; stopping early would report -2 and
        // hide the letter.
        QTest::newRow("letter after an overflow") << QStringLiteral("12345678901234x") << 20 << 1 << 200 << -1;
    }
    void number()
    {
        QFETCH(QString, text);
        QFETCH(int, maxDigits);
        QFETCH(int, minValue);
        QFETCH(int, maxValue);
        QFETCH(int, result);
        QCOMPARE(int(chkNumber(text, maxDigits, minValue, maxValue)), result);
    }

    void fixedDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("three digits") << QStringLiteral("123") << -2;
        QTest::newRow("letter") << QStringLiteral("12a4") << -1;
        // Same result as for empty text, so a caller cannot tell the two apart by the 0 alone.
        QTest::newRow("0000") << QStringLiteral("0000") << 0;
        QTest::newRow("five digits") << QStringLiteral("12345") << -2;
        // Four QChars but three characters, so the count is what fails; with one more digit,
        // below, the character is.
        QTest::newRow("three characters, one outside the BMP") << QStringLiteral("12😀") << -2;
        QTest::newRow("four characters, one outside the BMP") << QStringLiteral("123😀") << -1;
    }
    void fixedDigits()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QCOMPARE(int(chkFixedDigits(text, 4)), result);
    }

    void fields()
    {
        char field[5];
        // Filling with a non-zero byte leaves no NUL, which gives length -1 and an empty string,
        // and makes untouched bytes visible later.
        std::memset(field, 'x', sizeof field);
        QCOMPARE(getFieldLen(field), -1);
        QCOMPARE(fieldToStr(field), QString());

        strToField(QString(), field);
        QCOMPARE(field[0], '\0');
        QCOMPARE(field[1], 'x');     // the rest is left as it was
        QCOMPARE(getFieldLen(field), 0);

        strToField(QStringLiteral("abcd"), field);   // exactly width - 1 bytes
        QCOMPARE(getFieldLen(field), 4);
        QCOMPARE(field[4], '\0');
        QCOMPARE(fieldToStr(field), QStringLiteral("abcd"));

        // Two characters of two bytes fill the four usable bytes exactly.
        strToField(QStringLiteral("あい"), field);
        QCOMPARE(fieldToStr(field), QStringLiteral("あい"));
        strToField(QStringLiteral("abcdef"), field);   // cut to the limit
        QCOMPARE(fieldToStr(field), QStringLiteral("abcd"));
    }

    void captions()
    {
        QCOMPARE(getRegDateCaption(1999, 12 * 256 + 31), QStringLiteral("登録日 1999 年  12 月  31 日"));
        // Month and day are packed as month * 256 + day: 773 = 3 * 256 + 5. This caption leaves
        // numbers unpadded after two spaces, whereas the one for today pads to two digits after
        // one.
        QCOMPARE(getRegDateCaption(2000, 773), QStringLiteral("登録日 2000 年  3 月  5 日"));
        QCOMPARE(getTodayCaption(QDate(2001, 1, 1)), QStringLiteral("登録日 2001 年 01 月 01 日"));
        QCOMPARE(getTodayCaption(QDate(2000, 3, 5)), QStringLiteral("登録日 2000 年 03 月 05 日"));
    }

    void windowTitles()
    {
        QWidget w;
        w.setWindowTitle(QStringLiteral("個人データ修正"));
        registerWindow(4, &w);
        QCOMPARE(getWindowTitle(4), QStringLiteral("個人データ修正"));
        QCOMPARE(getWindowTitle(3), QString());
        QCOMPARE(getWindowTitle(9), QString());

        TestDesktop d;
        // The expectation has to be set before showErrMsg runs. The caption is the title
        // registered above for window 4.
        d.expectBox(QStringLiteral("名前が設定されていません。"), QStringLiteral("個人データ修正"), 16);
        showErrMsg(4, QStringLiteral("名前が設定されていません。"));
        QVERIFY(d.allUsed());
    }

    void windowTitleOfClosedWindow()
    {
        {
            QWidget w;
            w.setWindowTitle(QStringLiteral("x"));
            registerWindow(2, &w);
        }
        // The widget was destroyed at the end of the inner block without being unregistered, so
        // the lookup must notice that and not follow a stale pointer.
        QCOMPARE(getWindowTitle(2), QString());
    }

    void typingRules_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("after");
        QTest::addColumn<bool>("before");
        const QString b39(39, QLatin1Char('a'));
        const QString b40(40, QLatin1Char('a'));
        QTest::newRow("39 + half") << b39 << QStringLiteral("a") << false << false;
        // 39 + 2 = 41 exceeds 40, so the check that includes the typed text refuses. The other
        // looks at the current text alone and refuses once that has reached 40.
        QTest::newRow("39 + full") << b39 << QStringLiteral("あ") << true << false;
        QTest::newRow("40 + half") << b40 << QStringLiteral("a") << true << true;
        QTest::newRow("38 + commit of two full") << QString(36, QLatin1Char('a')) << QStringLiteral("あい") << false << false;
        // A commit is judged as a whole: 37 + 4 = 41 is refused, although the first character
        // alone would fit.
        QTest::newRow("37 + commit of two full") << QString(37, QLatin1Char('a')) << QStringLiteral("あい") << true << false;
    }
    void typingRules()
    {
        QFETCH(QString, current);
        QFETCH(QString, typed);
        QFETCH(bool, after);
        QFETCH(bool, before);
        QCOMPARE(refusedByWidthAfter(current, typed, 40), after);
        QCOMPARE(refusedByWidthBefore(current, 40), before);
    }

    void trimming()
    {
        QString t = QStringLiteral("あいうえ");
        QVERIFY(trimToWidth(t, 5));
        QCOMPARE(t, QStringLiteral("あい"));
        // The return value tells whether anything was cut, so text that already fits gives false
        // and stays unchanged.
        QVERIFY(!trimToWidth(t, 5));
        QCOMPARE(t, QStringLiteral("あい"));
    }
};

// The title tests construct QWidgets, which need the application object this main creates. The moc
// output is included below because the Q_OBJECT class lives in a source file.
QTEST_MAIN(TextRulesTest)
#include "tst_textrules.moc"
