// Conformance of our code page 932 conversion with an independent implementation, glibc's
// iconv "CP932": encoding of every BMP character and decoding of every valid byte sequence.
#include "app/textrules.h"
#include "store/cp932.h"

#include <QTest>
#include <iconv.h>

#include <map>

namespace {

// Encodes one character with a converter opened afresh, so no state carries over from an earlier
// call. The code point is copied as it lies in memory, which matches UTF-32LE on a little-endian
// machine. The length is what iconv used of the buffer: a two-byte character leaves 6 of 8 bytes,
// so 2 are kept. On failure `out` is left as it was.
bool iconvEncode(char32_t cp, QByteArray& out)
{
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    char in[4];
    std::memcpy(in, &cp, 4);
    char buf[8];
    char* ip = in;
    char* op = buf;
    size_t il = 4, ol = sizeof buf;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == size_t(-1))
        return false;
    out = QByteArray(buf, int(sizeof buf - ol));
    return true;
}

// Succeeds only if iconv accepts the bytes and uses them all, so a lead byte without its trail
// byte counts as invalid. The space used is divided by 2 because the result is in UTF-16 units.
bool iconvDecode(const QByteArray& bytes, QString& out)
{
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    char buf[16];
    char* ip = const_cast<char*>(bytes.constData());
    char* op = buf;
    size_t il = size_t(bytes.size()), ol = sizeof buf;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == size_t(-1) || il != 0)
        return false;
    out = QString::fromUtf16(reinterpret_cast<const char16_t*>(buf), qsizetype((sizeof buf - ol) / 2));
    return true;
}

// Characters that only one side maps, each with the reason.
const std::map<char32_t, const char*> knownDifferences = {
    // glibc maps these one way onto a single byte that reads back as another ASCII character;
    // we keep "?" rather than turn a yen sign into a backslash in a fax number or a name.
    {0x00A5, "¥: glibc falls back to 5C, which is the backslash"},
    {0x203E, "overline: glibc falls back to 7E, which is the tilde"},
    // ICU maps this private-use character one way onto 87 82, which decodes as U+2116.
    {0xF86F, "private use: ICU falls back to 87 82, which is U+2116"},
};

} // namespace

// Two tests run through the whole range and compare with iconv, gathering every disagreement
// before they fail; the two table-driven ones pin single characters whose bytes matter.
class Cp932Test : public QObject {
    Q_OBJECT

private slots:
    void encodingAgreesWithIconv()
    {
        QStringList unexpected;
        std::map<char32_t, bool> seen;
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            // Surrogates are not characters on their own, so there is nothing to encode.
            if (cp >= 0xD800 && cp < 0xE000)
                continue;
            const QString ch = QString(QChar(char16_t(cp)));
            const QByteArray ours = toSjis(ch);
            // A "?" is both the substitute and the real encoding of the question mark, so it means
            // "not mapped" for every code point but that one.
            const bool oursMaps = !(ours == "?" && cp != '?');
            QByteArray theirs;
            const bool theirsMaps = iconvEncode(cp, theirs);

            // Unmappable characters become "?" and count one byte.
            if (!oursMaps)
                QCOMPARE(getByteLen(ch), 1);
            QCOMPARE(getByteLen(ch), int(ours.size()));

            if (oursMaps && theirsMaps) {
                // Differing bytes count only if ours read back as the same character. One-way
                // mappings are passed over here; oneWayMappings checks chosen ones byte by byte.
                if (fromSjis(ours) == ch && ours != theirs)
                    unexpected << QStringLiteral("U+%1 ours %2 iconv %3")
                                      .arg(uint(cp), 4, 16, QLatin1Char('0'))
                                      .arg(QString::fromLatin1(ours.toHex()), QString::fromLatin1(theirs.toHex()));
            } else if (oursMaps != theirsMaps) {
                // Noted even for a known difference, so that the loop at the end can tell which
                // entries still occur.
                seen[cp] = true;
                if (!knownDifferences.count(cp))
                    unexpected << QStringLiteral("U+%1 mapped only by %2")
                                      .arg(uint(cp), 4, 16, QLatin1Char('0'))
                                      .arg(oursMaps ? QStringLiteral("ours") : QStringLiteral("iconv"));
            }
        }
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
        // An entry of the list that no longer differs fails too, with its reason as the message,
        // so the list cannot go stale.
        for (const auto& [cp, why] : knownDifferences)
            QVERIFY2(seen.count(cp), why);
    }

    void decodingAgreesWithIconv()
    {
        QStringList unexpected;
        int compared = 0;
        // Bytes that iconv rejects are neither compared nor counted. The report shows the first
        // UTF-16 unit of each side, or 0000 for an empty result.
        auto check = [&](const QByteArray& bytes) {
            QString theirs;
            if (!iconvDecode(bytes, theirs))
                return;
            ++compared;
            const QString ours = fromSjis(bytes);
            if (ours != theirs)
                unexpected << QStringLiteral("%1 ours U+%2 iconv U+%3")
                                  .arg(QString::fromLatin1(bytes.toHex()))
                                  .arg(ours.isEmpty() ? 0 : ours.at(0).unicode(), 4, 16, QLatin1Char('0'))
                                  .arg(theirs.isEmpty() ? 0 : theirs.at(0).unicode(), 4, 16, QLatin1Char('0'));
        };
        // Lead bytes are tried alone as well; iconv finds them incomplete and they drop out.
        for (int b = 0; b < 256; ++b)
            check(QByteArray(1, char(b)));
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            // A1 to DF are half-width katakana of one byte in this code page, so this range starts
            // no pair.
            if (lead >= 0xA0 && lead <= 0xDF)
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                // 7F is never a trail byte in code page 932.
                if (trail == 0x7F)
                    continue;
                const char pair[2] = {char(lead), char(trail)};
                check(QByteArray(pair, 2));
            }
        }
        // Guards against passing because iconv refused nearly everything: 60 lead bytes with 188
        // trail bytes make 11280 pairs, and 256 single bytes are tried besides.
        QVERIFY(compared > 9000);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // Symbols that Linux input methods give for Japanese ones are written as the full-width
    // forms of code page 932, as glibc writes them, and read back as those forms.
    void oneWayMappings_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("readBack");
        // In each row `typed` and `readBack` differ: the bytes belong to the second character, so
        // the first does not survive the round trip.
        QTest::newRow("U+301C wave dash") << QStringLiteral("\u301C") << QByteArray("\x81\x60") << QStringLiteral("\uFF5E");
        QTest::newRow("U+2212 minus sign") << QStringLiteral("\u2212") << QByteArray("\x81\x7C") << QStringLiteral("\uFF0D");
        QTest::newRow("U+2016 double vertical line") << QStringLiteral("\u2016") << QByteArray("\x81\x61") << QStringLiteral("\u2225");
        QTest::newRow("U+00A2 cent sign") << QStringLiteral("\u00A2") << QByteArray("\x81\x91") << QStringLiteral("\uFFE0");
        QTest::newRow("U+00A3 pound sign") << QStringLiteral("\u00A3") << QByteArray("\x81\x92") << QStringLiteral("\uFFE1");
        QTest::newRow("U+00AC not sign") << QStringLiteral("\u00AC") << QByteArray("\x81\xCA") << QStringLiteral("\uFFE2");
        QTest::newRow("U+2014 em dash") << QStringLiteral("\u2014") << QByteArray("\x81\x5C") << QStringLiteral("\u2015");
    }
    void oneWayMappings()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, readBack);
        QCOMPARE(toSjis(typed), bytes);
        // Between two digits the symbol must still take its two bytes and leave its neighbours
        // alone: the wave dash gives 31 81 60 32.
        QCOMPARE(toSjis(QStringLiteral("1") + typed + QStringLiteral("2")), QByteArray("1") + bytes + "2");
        QCOMPARE(getByteLen(typed), 2);
        QCOMPARE(fromSjis(bytes), readBack);
        QByteArray theirs;
        QVERIFY(iconvEncode(typed.at(0).unicode(), theirs));
        QCOMPARE(bytes, theirs);
        // What is read back looks like what was typed: 〜 gives ～.
        char field[8];
        setFieldText(typed, field, 7);
        QCOMPARE(fieldText(field, sizeof field), readBack);
    }

    void microsoftVariant_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // This is U+FF5E, which shares 81 60 with the wave dash of the table above; decoding gives
        // this one.
        QTest::newRow("fullwidth tilde") << QStringLiteral("～") << QByteArray("\x81\x60");
        // 87 40 lies in a row that code page 932 adds to the JIS X 0208 characters, so a plain
        // Shift JIS converter would fail here.
        QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
        QTest::newRow("backslash") << QStringLiteral("\\") << QByteArray("\\");
        QTest::newRow("control codes map to themselves") << QStringLiteral("\x1a\x1c\x7f") << QByteArray("\x1a\x1c\x7f");
        // The emoji is a surrogate pair, two UTF-16 units, yet has to give a single "?".
        QTest::newRow("emoji") << QStringLiteral("😀") << QByteArray("?");
        // ICU can skip an ignorable character it cannot map; the row demands a "?" so that the
        // character does not vanish from the bytes.
        QTest::newRow("ignorable still ?") << QString(QChar(0xFEFF)) << QByteArray("?");
        QTest::newRow("half-width katakana") << QStringLiteral("ｶﾙﾐｵ") << QByteArray("\xb6\xd9\xd0\xb5");
    }
    void microsoftVariant()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toSjis(text), bytes);
    }
};

QTEST_MAIN(Cp932Test)
#include "tst_cp932.moc"
