// The CSV file reader on its own: what the detection tells of a file (encoding, separator,
// mixed lines, not a text file), and rows, line numbers and byte offsets read in pieces, with
// line breaks and quoted fields across the pieces.
#include "store/cp932.h"
#include "store/csvfile.h"

#include <QBuffer>
#include <QtTest>

namespace {

// Runs the detection on bytes held in memory. The data is set before open() because QBuffer
// ignores setData() while it is open.
CsvFormat detect(const QByteArray& bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return detectCsvFormat(b);
}

// Writes the mark, then each UTF-16 unit low byte first. Working on units rather than characters
// lets a surrogate pair come out as two units, and lets a lone surrogate through unchanged, which
// the last test needs.
QByteArray utf16le(const QString& text)
{
    QByteArray out("\xFF\xFE");
    for (QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

} // namespace

class TestCsvFile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the two by name: detection() runs once for each row that detection_data()
    // adds.
    void detection_data();
    void detection();
    void rowsAcrossThePieces();
    void utf16TextAndInvalidUnits();
};

void TestCsvFile::detection_data()
{
    // Values streamed into a row must match the column types exactly, hence the int() and qint64()
    // conversions below.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("mixed");
    QTest::addColumn<bool>("hasNul");
    QTest::addColumn<qint64>("textStart");

    const QByteArray sjisHeader = toSjis(QStringLiteral("名前,ふりがな,ﾌｧｸｽ番号\r\n"));
    const QByteArray utf8Row = QStringLiteral("青木,あおき,01\r\n").toUtf8();
    const int sjis = int(CsvEncoding::cp932);
    const int utf8 = int(CsvEncoding::utf8);
    QTest::newRow("ASCII") << QByteArray("a,b\r\n1,2\r\n") << sjis << ',' << false << false << qint64(0);
    QTest::newRow("Shift-JIS") << sjisHeader << sjis << ',' << false << false << qint64(0);
    // The first line is plain ASCII, so the encoding shows only in the second.
    QTest::newRow("UTF-8 without a mark") << QByteArray("a,b\r\n") + utf8Row << utf8 << ',' << false << false << qint64(0);
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + utf8Row << utf8 << ',' << false << false << qint64(3);
    // Tabs and line ends have a zero high byte here, yet hasNul stays false: in UTF-16 a whole
    // unit must be zero.
    QTest::newRow("UTF-16LE with tabs") << utf16le(QStringLiteral("名前\tふりがな\r\n青木\tあおき\r\n")) << int(CsvEncoding::utf16le)
                                       << '\t' << false << false << qint64(2);
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF\x00" "a\x00,\x00" "b") << int(CsvEncoding::utf16be) << ',' << false
                              << false << qint64(2);
    // The separator is told by the first line that holds something.
    QTest::newRow("tabs after blank lines") << QByteArray("\r\n \r\na\tb\r\nc,d\r\n") << sjis << '\t' << false << false
                                            << qint64(0);
    QTest::newRow("tabs and a comma") << QByteArray("a\tb,c\r\n") << sjis << ',' << false << false << qint64(0);
    // Mixed files take the encoding of their first line that is not ASCII.
    QTest::newRow("Shift-JIS header, UTF-8 rows") << sjisHeader + utf8Row << sjis << ',' << true << false << qint64(0);
    QTest::newRow("UTF-8 header, Shift-JIS rows") << utf8Row + sjisHeader << utf8 << ',' << true << false << qint64(0);
    // The length is given because a QByteArray built from a plain C string would stop at the NUL.
    QTest::newRow("NUL byte") << QByteArray("a,b\r\n\0\r\n", 8) << sjis << ',' << false << true << qint64(0);
    QTest::newRow("NUL in UTF-16") << QByteArray("\xFF\xFE" "a\x00\x00\x00", 6) << int(CsvEncoding::utf16le) << ','
                                   << false << true << qint64(2);
    QTest::newRow("empty") << QByteArray() << sjis << ',' << false << false << qint64(0);
}

void TestCsvFile::detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(char, separator);
    QFETCH(bool, mixed);
    QFETCH(bool, hasNul);
    QFETCH(qint64, textStart);
    const CsvFormat f = detect(bytes);
    QCOMPARE(int(f.encoding), encoding);
    QCOMPARE(f.separator, separator);
    QCOMPARE(f.mixed, mixed);
    QCOMPARE(f.hasNul, hasNul);
    QCOMPARE(f.textStart, textStart);
    QCOMPARE(f.size, qint64(bytes.size()));
}

void TestCsvFile::rowsAcrossThePieces()
{
    // Rows with every kind of line end, quoted fields holding line breaks and doubled quotes,
    // and blank lines, long enough to be read in several pieces; the first row ends with a
    // CR LF split between two pieces.
    struct Expected {
        QList<QByteArray> fields;
        int line;
        qint64 begin;
        // One past the row's line end, so the next row begins here unless blank lines come
        // between.
        qint64 end;
    };
    QByteArray bytes;
    QList<Expected> rows;
    int line = 1;
    const char* const ends[] = {"\r\n", "\n", "\r"};
    // Records what the reader should return, then appends the row. The offsets are taken before
    // bytes grows. The lines argument counts the breaks inside quoted fields, so a row with one
    // break moves the next row's line number on by 2.
    const auto addRow = [&](const QList<QByteArray>& fields, const QByteArray& text, int lines, const char* end) {
        rows.append({fields, line, bytes.size(), bytes.size() + text.size() + qint64(qstrlen(end))});
        bytes += text;
        bytes += end;
        line += lines + 1;
    };
    int i = 1;
    // Stops while there is still room for the padded row. Sixteen rows make 64,071 bytes; row 17
    // then takes 1,461 bytes of padding, which puts its CR at offset 65,535 and its LF at 65,536.
    for (; bytes.size() + 4100 < 65535; ++i) {
        const QByteArray number = QByteArray::number(i);
        addRow({number, QByteArray(4000, 'q')}, number + "," + QByteArray(4000, 'q'), 0, "\r\n");
    }
    const QByteArray last = QByteArray::number(i++);
    const QByteArray pad(65535 - bytes.size() - last.size() - 1, 'p');
    addRow({last, pad}, last + "," + pad, 0, "\r\n");
    QCOMPARE(bytes.mid(65535, 2), QByteArray("\r\n"));
    for (; bytes.size() < 300000; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 7 == 0) {
            addRow({n, "two\r\nlines", "say \"hi\""}, n + ",\"two\r\nlines\",\"say \"\"hi\"\"\"", 1, ends[i % 3]);
        } else if (i % 11 == 0) {
            // Added without an expected row: the reader must return nothing for it, yet count it
            // in the line number and offsets of the next row.
            bytes += "\r\n";   // a blank line
            line += 1;
            addRow({n, QByteArray(i % 900, 'x')}, n + "," + QByteArray(i % 900, 'x'), 0, ends[i % 3]);
        } else {
            // The trailing comma stands for a third, empty field.
            addRow({n, "a", ""}, n + ",a,", 0, ends[i % 3]);
        }
    }
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    CsvReader reader(&b, detectCsvFormat(b));
    CsvRow row;
    int n = 0;
    while (reader.next(row)) {
        // Checked before indexing, since a reader returning too many rows would run past the list;
        // too few are caught after the loop.
        QVERIFY(n < rows.size());
        const Expected& e = rows[n];
        QCOMPARE(row.fields, e.fields);
        QCOMPARE(row.line, e.line);
        QCOMPARE(row.begin, e.begin);
        QCOMPARE(row.end, e.end);
        ++n;
    }
    QCOMPARE(n, rows.size());
    // The end of the rows alone does not show whether reading failed.
    QVERIFY(!reader.failed());
}

void TestCsvFile::utf16TextAndInvalidUnits()
{
    // UTF-16 is read as text whatever the pieces; a lone surrogate makes its field invalid.
    QString text = QStringLiteral("名前\tふりがな\r\n");
    text += QStringLiteral("𠮷野家\tよしのや\r\n");
    // The unit after 0xD800 is a tab, so no low surrogate completes it.
    text += QStringLiteral("壊れ") + QChar(0xD800) + QStringLiteral("\tこわれ\r\n");
    QBuffer b;
    b.setData(utf16le(text));
    b.open(QIODevice::ReadOnly);
    CsvReader reader(&b, detectCsvFormat(b));
    CsvRow row;
    QVERIFY(reader.next(row));
    QCOMPARE(reader.texts(row), (QStringList{"名前", "ふりがな"}));
    QVERIFY(reader.next(row));
    QCOMPARE(reader.texts(row), (QStringList{"𠮷野家", "よしのや"}));
    QVERIFY(reader.isValid(row.fields[0]));
    QCOMPARE(row.line, 2);
    QVERIFY(reader.next(row));
    QVERIFY(!reader.isValid(row.fields[0]));
    // The fault stays within its field: the row is still returned and its neighbour is valid.
    QVERIFY(reader.isValid(row.fields[1]));
    // Offsets count bytes of the file, mark included, even though the content is UTF-16.
    QCOMPARE(row.end, qint64(b.size()));
    QVERIFY(!reader.next(row));
}

QTEST_GUILESS_MAIN(TestCsvFile)
#include "tst_csvfile.moc"
