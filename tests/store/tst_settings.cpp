// Settings: defaults before anything is stored, the round trip through the INI file, damaged
// files and values the windows could not use.
#include "helper_store.h"

#include "store/cp932.h"
#include "store/vn.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the VN_IniInfo Get and Set calls against a real INI file below a temporary XDG_CONFIG_HOME.
// QtTest calls init before each test function and each data row; it deletes the file and reads
// again, so the settings held in memory fall back to their defaults. A test then Sets values or
// writes raw bytes to the file, has VN_ReadFaxFileInfo load them, and gathers the answers with
// readAll into a Snapshot. Blocks are compared as raw memory where the whole content matters, so
// their padding and unused bytes have to be predictable.
struct Snapshot {
    WinInfo win;
    TovraInfo tovra;
    DispInfo disp;
    DefaultInfo defaults;
    KeyWordInfo keywords;
    int16_t csvWriteKind;
    int16_t printOrder;
    int16_t formatCount;
    int16_t readMode;
    ReadInfo slot0;
    ReadInfo slot9;
};

// Every Get, each into a block full of 0xEE so that a field it leaves alone shows.
Snapshot readAll()
{
    Snapshot s;
    // An int16_t that no Get writes reads back as 0xEEEE, which is -4370 and matches no expected
    // value. The fill also gives padding a fixed content, which the memcmp of whole Snapshots in
    // roundTrip relies on. The members must stay plain data for this.
    std::memset(&s, 0xEE, sizeof s);
    (void)VN_IniInfoGetWinInfo(s.win);
    (void)VN_IniInfoGetTovraInfo(s.tovra);
    (void)VN_IniInfoGetDispInfo(s.disp);
    (void)VN_IniInfoGetDefaultInfo(s.defaults);
    (void)VN_IniInfoGetKeyWordInfo(s.keywords);
    (void)VN_IniInfoGetCSVWriteKind(s.csvWriteKind);
    (void)VN_IniInfoGetPrintInfo(s.printOrder);
    (void)VN_IniInfoGetReadInfoNum(s.formatCount);
    (void)VN_IniInfoGetReadMode(s.readMode);
    (void)VN_IniInfoGetReadInfo(0, s.slot0);
    (void)VN_IniInfoGetReadInfo(9, s.slot9);
    return s;
}

QList<int> dispCodes(const DispInfo& d)
{
    QList<int> codes;
    // The limit of 7 keeps a wrong count from reading past the codes. A count still holding the
    // 0xEE fill is negative, so the list comes out empty.
    for (int i = 0; i < d.count && i < 7; ++i)
        codes.append(d.codes[i]);
    return codes;
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void defaultsBeforeAnythingIsStored();
    void roundTrip();
    void damagedOrUnusableFile_data();
    void damagedOrUnusableFile();
    void formatNames_data();
    void formatNames();

private:
    // Has to match the path the settings code builds below XDG_CONFIG_HOME, since the tests read,
    // replace and delete the file through it.
    QString iniPath() const { return config_.filePath(QStringLiteral("karumio/karumio.ini")); }
    QTemporaryDir config_;
};

void TestSettings::initTestCase()
{
    QVERIFY(config_.isValid());
    // Must happen before the first VN call, which init makes; otherwise the Sets would go to the
    // configuration of whoever runs the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
}

void TestSettings::init()
{
    QFile::remove(iniPath());
    // rmdir takes away an empty folder and nothing more. With the folder gone too, a test that
    // Sets values also shows that the folder gets created.
    QDir(config_.path()).rmdir(QStringLiteral("karumio"));
    // Reading with no file present has to succeed, and it clears from memory what the previous
    // test stored.
    QCOMPARE(VN_ReadFaxFileInfo(), kVnOk);
}

void TestSettings::defaultsBeforeAnythingIsStored()
{
    // init has just read a missing file, so these are the built-in defaults. Thanks to the 0xEE
    // fill, a zero below shows that the Get wrote it.
    const Snapshot s = readAll();
    QCOMPARE(s.win.left, int16_t(-1));
    QCOMPARE(s.win.top, int16_t(-1));
    QCOMPARE(s.win.width, int16_t(0));
    QCOMPARE(s.win.height, int16_t(0));
    QCOMPARE(s.win.state, int16_t(0));
    QCOMPARE(s.tovra.offerImport, int16_t(1));
    QCOMPARE(s.disp.count, int16_t(4));
    QCOMPARE(dispCodes(s.disp), (QList<int>{2, 5, 4, 6}));
    for (int16_t w : s.disp.widths)
        QCOMPARE(w, int16_t(0));
    DefaultInfo zero;
    std::memset(&zero, 0, sizeof zero);
    // Compares the whole block, so the Get must clear the text fields up to their last byte and
    // not just their first.
    QCOMPARE(std::memcmp(&s.defaults, &zero, sizeof zero), 0);
    QCOMPARE(s.keywords.count, int16_t(0));
    QCOMPARE(s.csvWriteKind, int16_t(0));
    QCOMPARE(s.printOrder, int16_t(0));
    QCOMPARE(s.formatCount, int16_t(0));
    QCOMPARE(s.readMode, int16_t(0));
    QCOMPARE(s.slot0.itemCount, int16_t(0));
    QCOMPARE(s.slot0.name[0], '\0');
    // Reading creates no file.
    QVERIFY(!QFile::exists(iniPath()));
}

// Compares three states: memory right after the Sets, memory after reading the file back, and
// memory after an explicit write and another read. The values differ from the defaults, so a
// setting that is dropped shows.
void TestSettings::roundTrip()
{
    WinInfo win{120, 240, 6000, 4800, 2};
    TovraInfo tovra{0, {1, 2, 3, 4, 5, 6, 7}};
    DispInfo disp{};
    disp.count = 7;
    // Descending codes and a different width for each column, 300 to 308, make a lost order or a
    // shifted index visible.
    const int16_t codes[] = {8, 7, 6, 5, 4, 3, 2};
    std::memcpy(disp.codes, codes, sizeof codes);
    for (int i = 0; i < 9; ++i)
        disp.widths[i] = int16_t(300 + i);
    DefaultInfo defaults;
    // Zeroes the bytes behind the texts and any padding as well, because the block is later
    // compared with memcmp.
    std::memset(&defaults, 0, sizeof defaults);
    defaults.naisen = 2;
    defaults.comMode = 1;
    defaults.sendOption = 2;
    defaults.relayOutput = 1;
    // The texts carry characters that mean something in an INI file: a line break, an equals sign,
    // a backslash, a leading blank, square brackets, a semicolon and a hash sign.
    setFieldText(QStringLiteral("営業部\r\n第二課"), defaults.busho, 82);
    setFieldText(QStringLiteral("0120-000-000"), defaults.faxNo, 100);
    setFieldText(QStringLiteral("a=b\\c"), defaults.memo, 64);
    setFieldText(QStringLiteral("12,*34"), defaults.dohoList, 64);
    setFieldText(QStringLiteral("123"), defaults.boxNo, 16);
    KeyWordInfo keywords;
    std::memset(&keywords, 0, sizeof keywords);
    keywords.count = 3;
    setFieldText(QStringLiteral(" 先頭に空白"), keywords.keywords[0], 81);
    setFieldText(QStringLiteral("[section]"), keywords.keywords[1], 81);
    setFieldText(QStringLiteral("ﾊﾝｶｸ;#"), keywords.keywords[2], 81);
    ReadInfo format;
    std::memset(&format, 0, sizeof format);
    // 20 full-width characters of two bytes each give 40 bytes, and the terminator makes 41.
    setFieldText(QStringLiteral("ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴ"), format.name, 41);   // 40 bytes
    // 14 items is the most a format takes; the row with 15 in damagedOrUnusableFile_data is
    // refused.
    format.itemCount = 14;
    for (int i = 0; i < 14; ++i)
        format.items[i] = int16_t(14 - i);

    QCOMPARE(VN_IniInfoSetWinInfo(win), kVnOk);
    QCOMPARE(VN_IniInfoSetTovraInfo(tovra), kVnOk);
    QCOMPARE(VN_IniInfoSetDispInfo(disp), kVnOk);
    QCOMPARE(VN_IniInfoSetDefaultInfo(defaults), kVnOk);
    QCOMPARE(VN_IniInfoSetKeyWordInfo(keywords), kVnOk);
    QCOMPARE(VN_IniInfoSetCSVWriteKind(1), kVnOk);
    QCOMPARE(VN_IniInfoSetPrintInfo(1), kVnOk);
    QCOMPARE(VN_IniInfoSetReadInfoNum(10), kVnOk);
    QCOMPARE(VN_IniInfoSetReadMode(1), kVnOk);
    QCOMPARE(VN_IniInfoSetReadInfo(9, format), kVnOk);
    // Slots run from 0 to 9, so 10 is the first one refused.
    QCOMPARE(VN_IniInfoSetReadInfo(10, format), kVnBadArgument);

    // Each Set wrote the whole file at once; nothing else lies beside it. It holds the default
    // box password, so only its owner may read it.
    QCOMPARE(QDir(QFileInfo(iniPath()).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"karumio.ini"});
    QCOMPARE(modeOf(iniPath()), 0600);
    const Snapshot inMemory = readAll();
    QCOMPARE(VN_ReadFaxFileInfo(), kVnOk);
    const Snapshot s = readAll();
    // Shows that the file carries everything memory held. The comparisons that follow check the
    // same Snapshot against the values originally Set.
    QCOMPARE(std::memcmp(&s, &inMemory, sizeof s), 0);

    QCOMPARE(std::memcmp(&s.win, &win, sizeof win), 0);
    QCOMPARE(std::memcmp(&s.tovra, &tovra, sizeof tovra), 0);
    QCOMPARE(std::memcmp(&s.disp, &disp, sizeof disp), 0);
    QCOMPARE(std::memcmp(&s.defaults, &defaults, sizeof defaults), 0);
    QCOMPARE(std::memcmp(&s.keywords, &keywords, sizeof keywords), 0);
    QCOMPARE(s.csvWriteKind, int16_t(1));
    QCOMPARE(s.printOrder, int16_t(1));
    QCOMPARE(s.formatCount, int16_t(10));
    QCOMPARE(s.readMode, int16_t(1));
    QCOMPARE(std::memcmp(&s.slot9, &format, sizeof format), 0);

    // The file is readable text: one key per field, texts in Unicode.
    const QString text = QString::fromUtf8(fileBytes(iniPath()));
    // A line break is stored as the characters \r\n, so the value stays on one line of the file.
    QVERIFY(text.contains(QStringLiteral("Department=営業部\\r\\n第二課\n")));
    // The blank after the equals sign belongs to the text and has to survive reading.
    QVERIFY(text.contains(QStringLiteral("Keyword1= 先頭に空白\n")));
    // The backslash is doubled to tell it from an escape, while the equals sign inside the value
    // is written as it is.
    QVERIFY(text.contains(QStringLiteral("Memo=a=b\\\\c\n")));
    QVERIFY(text.contains(QStringLiteral("[Window]\nLeft=120\nTop=240\n")));

    // VN_WriteFaxFileInfo writes the file again from memory; a file that others could read
    // before is private afterwards.
    QVERIFY(QFile::remove(iniPath()));
    // The file now holds no values, so the equal Snapshot at the end can come only from what
    // VN_WriteFaxFileInfo wrote out of memory.
    QVERIFY(writeBytes(iniPath(), "[Window]\n"));
    QVERIFY(QFile::setPermissions(iniPath(), QFile::permissions(iniPath()) | QFileDevice::ReadOther));
    QCOMPARE(VN_WriteFaxFileInfo(), kVnOk);
    QCOMPARE(modeOf(iniPath()), 0600);
    QCOMPARE(VN_ReadFaxFileInfo(), kVnOk);
    const Snapshot again = readAll();
    QCOMPARE(std::memcmp(&again, &s, sizeof s), 0);
}

// What a window gets from a file that holds nothing usable for it.
void TestSettings::damagedOrUnusableFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("dispCodes");
    QTest::addColumn<int>("lineType");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("keywordCount");
    QTest::addColumn<int>("formatCount");
    QTest::addColumn<int>("slot0Items");

    const QList<int> standard{2, 5, 4, 6};
    QByteArray random(4000, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The arithmetic
    // wraps at 32 bits, and the top byte is used because the low bits of such a generator repeat
    // after a short period.
    quint32 seed = 1213;
    for (char& c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 24);
    }
    QTest::newRow("random bytes") << random << standard << 0 << "" << 0 << 0 << 0;
    // The section in front is valid, but 1,100,000 blanks take the file past 1,048,576 bytes, so
    // code 3 must not be taken.
    QTest::newRow("more than 1 MiB")
        << QByteArray("[DisplayItems]\nCount=1\nItem1=3\n") + QByteArray(1100000, ' ')
        << standard << 0 << "" << 0 << 0 << 0;
    // Proves that the section and key names used in the other rows are the real ones; with a
    // misspelt key those rows would pass without testing anything.
    QTest::newRow("usable values are taken")
        << QByteArray("[DisplayItems]\nCount=2\nItem1=3\nItem2=8\n[DefaultValues]\nLineType=1\n"
                      "Memo=メモ\n[SearchHistory]\nCount=2\n[CsvRead]\nFormatCount=3\n"
                      "[CsvFormat0]\nItemCount=2\nItem1=2\nItem2=5\n")
        << QList<int>{3, 8} << 1 << "メモ" << 2 << 3 << 2;
    QTest::newRow("CR LF lines, blanks around keys")
        << QByteArray("[DisplayItems]\r\n Count = 1\r\nItem1=7\r\n") << QList<int>{7} << 0 << ""
        << 0 << 0 << 0;
    QTest::newRow("display count 9") << QByteArray("[DisplayItems]\nCount=9\n") << standard << 0
                                     << "" << 0 << 0 << 0;
    QTest::newRow("display count 0") << QByteArray("[DisplayItems]\nCount=0\n") << standard << 0
                                     << "" << 0 << 0 << 0;
    // One bad code discards the whole list, including the valid Item1, and the standard codes
    // return.
    QTest::newRow("display code 12")
        << QByteArray("[DisplayItems]\nCount=2\nItem1=2\nItem2=12\n") << standard << 0 << "" << 0
        << 0 << 0;
    QTest::newRow("display code 1") << QByteArray("[DisplayItems]\nCount=1\nItem1=1\n") << standard
                                    << 0 << "" << 0 << 0 << 0;
    // An unreadable Count falls back to 4 on its own. Item1 is still taken and the other three
    // items keep their defaults, which gives 8, 5, 4, 6.
    QTest::newRow("count not a number")
        << QByteArray("[DisplayItems]\nCount=abc\nItem1=8\n") << QList<int>{8, 5, 4, 6} << 0 << ""
        << 0 << 0 << 0;
    // 65537 cut to 16 bits would be 1 and give a list of one code; the number has to be checked
    // before it is narrowed.
    QTest::newRow("count beyond 16 bits")
        << QByteArray("[DisplayItems]\nCount=65537\n") << standard << 0 << "" << 0 << 0 << 0;
    QTest::newRow("line type 7, other defaults kept")
        << QByteArray("[DefaultValues]\nLineType=7\nMemo=メモ\n") << standard << 0 << "メモ" << 0
        << 0 << 0;
    // Too many entries give a count of 0, not a count cut down to the limit. The 12 read formats
    // below are treated the same way.
    QTest::newRow("11 keywords") << QByteArray("[SearchHistory]\nCount=11\n") << standard << 0
                                 << "" << 0 << 0 << 0;
    QTest::newRow("12 read formats") << QByteArray("[CsvRead]\nFormatCount=12\n") << standard << 0
                                     << "" << 0 << 0 << 0;
    QTest::newRow("format with 15 items")
        << QByteArray("[CsvFormat0]\nName=x\nItemCount=15\n") << standard << 0 << "" << 0 << 0 << 0;
    QTest::newRow("format item code 20")
        << QByteArray("[CsvFormat0]\nName=x\nItemCount=1\nItem1=20\n") << standard << 0 << "" << 0
        << 0 << 0;
    // Were these keys taken for display items, the list would be just 8.
    QTest::newRow("keys without a section") << QByteArray("Count=1\nItem1=8\n") << standard << 0
                                            << "" << 0 << 0 << 0;
    // Overlong text is shortened, not dropped: the first 64 of the 200 characters stay.
    QTest::newRow("text too long for its field")
        << QByteArray("[DefaultValues]\nMemo=") + QByteArray(200, 'm') + "\n" << standard << 0
        << QString(64, u'm') << 0 << 0 << 0;
}

void TestSettings::damagedOrUnusableFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, dispCodes);
    QFETCH(int, lineType);
    QFETCH(QString, memo);
    QFETCH(int, keywordCount);
    QFETCH(int, formatCount);
    QFETCH(int, slot0Items);

    // init removed the folder, so it has to be made before the file can be written.
    QVERIFY(QDir().mkpath(QFileInfo(iniPath()).path()));
    QVERIFY(writeBytes(iniPath(), file));
    (void)VN_ReadFaxFileInfo();
    const Snapshot s = readAll();
    // The fetched variable hides the function of the same name, hence the leading colons.
    QCOMPARE(::dispCodes(s.disp), dispCodes);
    QCOMPARE(int(s.defaults.naisen), lineType);
    QCOMPARE(FIELD_TEXT(s.defaults, memo), memo);
    QCOMPARE(int(s.keywords.count), keywordCount);
    QCOMPARE(int(s.formatCount), formatCount);
    QCOMPARE(int(s.slot0.itemCount), slot0Items);
    // No row stores a window position or the import setting, so damage elsewhere in the file must
    // leave both at their defaults.
    QCOMPARE(s.win.left, int16_t(-1));
    QCOMPARE(s.tovra.offerImport, int16_t(1));
}

void TestSettings::formatNames_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");

    QTest::newRow("slot 0") << 0 << "形式Ａ" << int(kVnOk);
    QTest::newRow("40 bytes in slot 9") << 9 << "１２３４５６７８９０１２３４５６７８９０" << int(kVnOk);
    QTest::newRow("free slot") << 4 << "" << int(kVnOk);
    QTest::newRow("slot 10") << 10 << "" << int(kVnBadArgument);
    QTest::newRow("slot -1") << -1 << "" << int(kVnBadArgument);
}

void TestSettings::formatNames()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(int, result);

    // Rows without a name store nothing: they ask for a slot that is empty after init or for one
    // out of range.
    if (result == kVnOk && !name.isEmpty()) {
        ReadInfo info;
        std::memset(&info, 0, sizeof info);
        setFieldText(name, info.name, 41);
        info.itemCount = 1;
        info.items[0] = 2;
        QCOMPARE(VN_IniInfoSetReadInfo(int16_t(slot), info), kVnOk);
        // Reading back makes the name come from the file and not from what the Set left in memory.
        QCOMPARE(VN_ReadFaxFileInfo(), kVnOk);
    }
    // 60 bytes leave room for a 40-byte name, its terminator and filler behind it that must stay
    // untouched.
    char buffer[60];
    std::memset(buffer, 'x', sizeof buffer);
    QCOMPARE(int(VN_IniInfoGetReadInfoName(int16_t(slot), buffer)), result);
    if (result != kVnOk) {
        // A refused slot must leave the caller's buffer alone.
        QCOMPARE(buffer[0], 'x');
        return;
    }
    // Positions count bytes, not characters: the three characters of the slot 0 row take 6 bytes,
    // so the terminator is at index 6 and the filler starts at 7.
    const QByteArray bytes = toSjis(name);
    QCOMPARE(QByteArray(buffer, int(bytes.size())), bytes);
    QCOMPARE(buffer[bytes.size()], '\0');
    QCOMPARE(buffer[bytes.size() + 1], 'x');     // nothing written past the terminator
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
