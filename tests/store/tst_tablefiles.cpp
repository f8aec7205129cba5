// Table files: the save sequences of the main window, broken files, the committed version-1
// file, the checksum, and saves that fail part-way.
#include "damagedtables.h"
#include "helper_store.h"
#include "stoppingdevice.h"

#include "store/cp932.h"
#include "store/tablefile.h"
#include "store/vn.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/store/") + name;
}

const QString kChangeName = QStringLiteral("変更後の宛先");

} // namespace

class TestTableFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveSequences_data();
    void saveSequences();

    void brokenFilesAreRefused_data();
    void brokenFilesAreRefused();

    void versionOneFileReadsByteExact();
    void newTableHoldsDefaultFavoritesNames();

    void checksum_data();
    void checksum();
    void membersMustBeRegistered_data();
    void membersMustBeRegistered();

    void failingSaveKeepsOldFile_data();
    void failingSaveKeepsOldFile();
    void failedCloseKeepsTableOpen_data();
    void failedCloseKeepsTableOpen();

    void reopenAfterSave_data();
    void reopenAfterSave();
    void tableReadAfterBiggerOneHoldsOnlyItsOwn();

private:
    void makeChange();
    QString describeFile(const QString& path);

    QTemporaryDir root_;
    QString userDir_;
    QString tempDir_;
    QString original_;
    QString saveName_;
    QByteArray originalBytes_;
};

void TestTableFiles::initTestCase()
{
    QVERIFY(root_.isValid());
    // Temporary tables go to a folder of our own, so that the test can see that none remains.
    tempDir_ = root_.filePath(QStringLiteral("tmp"));
    userDir_ = root_.filePath(QStringLiteral("user"));
    QVERIFY(QDir().mkpath(tempDir_));
    QVERIFY(QDir().mkpath(userDir_));
    qputenv("TMPDIR", QFile::encodeName(tempDir_));
    QCOMPARE(QDir::tempPath(), QDir(tempDir_).canonicalPath());
}

void TestTableFiles::init()
{
    // The user's table: one individual, saved.
    original_ = userDir_ + QStringLiteral("/得意先 一覧.mrv");
    saveName_ = userDir_ + QStringLiteral("/saved copy.mrv");
    QString work;
    QCOMPARE(VN_getTempPathAndName(work), kVnOk);
    QCOMPARE(VN_createDataBase(work), kVnOk);
    QCOMPARE(addKojin(QStringLiteral("元の宛先"), QStringLiteral("もとのあてさき")), 1);
    QCOMPARE(VN_closeAndFileName(original_, 0), kVnOk);
    QVERIFY(!QFile::exists(work));
    originalBytes_ = fileBytes(original_);
    QVERIFY(!originalBytes_.isEmpty());
}

void TestTableFiles::cleanup()
{
    (void)VN_closeDataBase(1);
    QFile::remove(original_);
    QFile::remove(saveName_);
    for (const QString& name : QDir(tempDir_).entryList(QDir::Files))
        QFile::remove(tempDir_ + u'/' + name);
}

// A new individual, a group of it and the original entry, and a favorites name.
void TestTableFiles::makeChange()
{
    const int added = addKojin(kChangeName, QStringLiteral("へんこう"));
    QVERIFY(added > 0);
    QVERIFY(addGroup(QStringLiteral("変更グループ"), {added}) > 0);
    char names[80];
    QCOMPARE(VN_readOkonomi(0, names), kVnOk);
    std::memset(names + 32, 0, 16);
    const QByteArray renamed = toSjis(QStringLiteral("得意先"));
    std::memcpy(names + 32, renamed.constData(), std::size_t(renamed.size()));
    QCOMPARE(VN_writeOkonomi(0, names), kVnOk);
}

// What a table file holds, in the words of the test table: "none", "empty", "original",
// "empty+change", "original+change", or "unreadable".
QString TestTableFiles::describeFile(const QString& path)
{
    if (!QFile::exists(path))
        return QStringLiteral("none");
    if (VN_openDataBase(path) != kVnOk)
        return QStringLiteral("unreadable");
    QString what = findByName(QStringLiteral("元の宛先")) == 1 ? QStringLiteral("original")
                                                               : QStringLiteral("empty");
    char names[80];
    (void)VN_readOkonomi(0, names);
    const bool renamed = fromSjis(names + 32, std::strlen(names + 32)) == QStringLiteral("得意先");
    const int changed = findByName(kChangeName);
    const int group = findByName(QStringLiteral("変更グループ"));
    if (changed > 0 && group > 0 && groupMembers(group) == QList<int>{changed} && renamed)
        what += QStringLiteral("+change");
    else if (changed > 0 || group > 0 || renamed)
        what += QStringLiteral("+part of the change");
    (void)VN_closeDataBase(1);
    return what;
}

// Each row is one sequence of store calls that the main window makes (new, open, overwrite
// save, save as, closing with Yes or No); afterwards the files must hold what the user chose
// and no temporary table may remain.
void TestTableFiles::saveSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("savedFile");
    QTest::addColumn<QString>("originalFile");

    const QString untouched = QStringLiteral("untouched");
    QTest::newRow("opened, changed, overwrite save or close with Yes")
        << QStringList{"open", "change", "closeDataBase 0"} << "none" << "original+change";
    QTest::newRow("opened, unchanged, overwrite save")
        << QStringList{"open", "closeDataBase 1"} << "none" << untouched;
    QTest::newRow("opened, changed, close with No")
        << QStringList{"open", "change", "closeDataBase 1"} << "none" << untouched;
    QTest::newRow("opened, changed, save as")
        << QStringList{"open", "change", "closeAndFileName 1", "closeDataBase 0"}
        << "original+change" << untouched;
    QTest::newRow("opened, unchanged, save as")
        << QStringList{"open", "closeAndFileName 1", "closeDataBase 1", "copy work to saved"}
        << "original" << untouched;
    QTest::newRow("new, changed, overwrite save or close with Yes")
        << QStringList{"new", "change", "closeAndFileName 1", "closeDataBase 1", "deleteTempFile"}
        << "empty+change" << untouched;
    QTest::newRow("new, unchanged, overwrite save")
        << QStringList{"new", "closeAndFileName 1", "closeDataBase 1", "deleteTempFile"}
        << "empty" << untouched;
    QTest::newRow("new, changed, close with No")
        << QStringList{"new", "change", "closeDataBase 1", "deleteTempFile"} << "none" << untouched;
    QTest::newRow("new, changed, save as")
        << QStringList{"new", "change", "closeAndFileName 0", "closeDataBase 0"}
        << "empty+change" << untouched;
    QTest::newRow("new, unchanged, save as")
        << QStringList{"new", "closeAndFileName 1", "closeDataBase 1", "copy work to saved",
                       "deleteDBFileName"}
        << "empty" << untouched;
    QTest::newRow("saved over the opened file itself")
        << QStringList{"open", "change", "closeAndFileName original", "closeDataBase 0"}
        << "none" << "original+change";
}

void TestTableFiles::saveSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, savedFile);
    QFETCH(QString, originalFile);

    QString tempName;
    QCOMPARE(VN_getTempPathAndName(tempName), kVnOk);
    QString work;
    for (const QString& step : steps) {
        int16_t r = kVnOk;
        if (step == "new") {
            work = tempName;
            r = VN_createDataBase(work);
        } else if (step == "open") {
            QCOMPARE(VN_deleteTempFile(tempName), kVnOk);
            work = original_;
            r = VN_openDataBase(work);
        } else if (step == "change") {
            makeChange();
        } else if (step.startsWith("closeAndFileName ")) {
            const QString arg = step.section(u' ', 1);
            r = arg == "original" ? VN_closeAndFileName(original_, 1)
                                  : VN_closeAndFileName(saveName_, int16_t(arg.toInt()));
        } else if (step.startsWith("closeDataBase ")) {
            r = VN_closeDataBase(int16_t(step.section(u' ', 1).toInt()));
        } else if (step == "copy work to saved") {
            QFile::remove(saveName_);
            QVERIFY(QFile::copy(work, saveName_));
        } else if (step == "deleteDBFileName") {
            r = VN_deleteDBFileName();
        } else if (step == "deleteTempFile") {
            r = VN_deleteTempFile(tempName);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
        QVERIFY2(r == kVnOk, qPrintable(QStringLiteral("%1 gave %2").arg(step).arg(r)));
    }

    int16_t kojin = 0;
    int16_t groups = 0;
    QCOMPARE(VN_readDataCount(kojin, groups), kVnNoTable);
    QCOMPARE(QDir(tempDir_).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(describeFile(saveName_), savedFile);
    if (originalFile == "untouched")
        QVERIFY(fileBytes(original_) == originalBytes_);
    else
        QCOMPARE(describeFile(original_), originalFile);
    // Nothing but the user's files is left in their folder (no half-written save).
    QStringList expected{QFileInfo(original_).fileName()};
    if (savedFile != "none")
        expected.append(QFileInfo(saveName_).fileName());
    QStringList present = QDir(userDir_).entryList(QDir::Files | QDir::Hidden);
    expected.sort();
    present.sort();
    QCOMPARE(present, expected);
}

void TestTableFiles::brokenFilesAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");

    QTest::newRow("missing file") << "no such file.mrv" << int(kVnCannotRead);
    QTest::newRow("a folder") << "." << int(kVnCannotRead);
    QTest::newRow("empty") << "broken_empty.mrv" << int(kVnNotATable);
    QTest::newRow("header cut short") << "broken_header_cut.mrv" << int(kVnTruncated);
    QTest::newRow("body cut short") << "broken_body_cut.mrv" << int(kVnTruncated);
    QTest::newRow("body checksum") << "broken_body_checksum.mrv" << int(kVnDamaged);
    QTest::newRow("header checksum") << "broken_header_checksum.mrv" << int(kVnDamaged);
    QTest::newRow("wrong magic number") << "broken_magic.mrv" << int(kVnNotATable);
    QTest::newRow("a CSV text") << "broken_text.mrv" << int(kVnNotATable);
    QTest::newRow("newer version") << "broken_newer_version.mrv" << int(kVnNewerVersion);
    QTest::newRow("random bytes") << "broken_random.mrv" << int(kVnNotATable);
    QTest::newRow("bytes after the end") << "broken_trailing_bytes.mrv" << int(kVnDamaged);
    QTest::newRow("2000 individuals") << "broken_count_too_large.mrv" << int(kVnDamaged);
    QTest::newRow("index number twice") << "broken_duplicate_index.mrv" << int(kVnDamaged);
    QTest::newRow("individual 1025") << "broken_index_out_of_range.mrv" << int(kVnDamaged);
    QTest::newRow("group number for an individual")
        << "broken_group_index_as_individual.mrv" << int(kVnDamaged);
    QTest::newRow("member not registered") << "broken_member_missing.mrv" << int(kVnDamaged);
    QTest::newRow("member count beyond the body") << "broken_member_overrun.mrv" << int(kVnDamaged);
    QTest::newRow("negative member count") << "broken_negative_members.mrv" << int(kVnDamaged);
}

void TestTableFiles::brokenFilesAreRefused()
{
    QFETCH(QString, file);
    QFETCH(int, result);

    // A table open before stays out of the way: the failed open leaves none open.
    QCOMPARE(VN_openDataBase(original_), kVnOk);
    QCOMPARE(int(VN_openDataBase(fixture(file))), result);
    int16_t kojin = -1;
    int16_t groups = -1;
    QCOMPARE(VN_readDataCount(kojin, groups), kVnNoTable);

    // The reader on a plain buffer gives the same answer, also when the bytes come in pieces.
    const QByteArray bytes = fileBytes(fixture(file));
    if (!bytes.isEmpty() || QFileInfo(fixture(file)).isFile()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        std::optional<DestTable> table;
        QCOMPARE(int(readTable(&buffer, table)), result);
        QVERIFY(!table);
    }
}

void TestTableFiles::versionOneFileReadsByteExact()
{
    // The file was made by make_fixtures.py from the documented layout.
    const QByteArray bytes = fileBytes(fixture("v1_sample.mrv"));
    QCOMPARE(VN_openDataBase(fixture("v1_sample.mrv")), kVnOk);
    int16_t kojin = 0;
    int16_t groups = 0;
    QCOMPARE(VN_readDataCount(kojin, groups), kVnOk);
    QCOMPARE(kojin, int16_t(2));
    QCOMPARE(groups, int16_t(1));
    QCOMPARE(allEntries(), (QList<int>{1, 5, 16385}));

    KojinRecord rec;
    std::memset(&rec, 0xEE, sizeof rec);
    QCOMPARE(VN_readKojin(rec, 1), kVnOk);
    QCOMPARE(std::memcmp(&rec, bytes.constData() + 32 + 80 + 2, sizeof rec), 0);
    QCOMPARE(FIELD_TEXT(rec, name), QStringLiteral("山田太郎"));
    QCOMPARE(FIELD_TEXT(rec, busho), QStringLiteral("営業部\r\n第二課"));
    QCOMPARE(rec.okonomi, uint8_t(2));
    QCOMPARE(rec.reserved4, uint8_t(0x5A));
    QCOMPARE(groupMembers(16385), (QList<int>{5, 1}));
    QCOMPARE(tagEntries(8), (QList<int>{1}));          // やまだ
    QCOMPARE(tagEntries(3), (QList<int>{5}));          // ｻﾄｳ
    QCOMPARE(tagEntries(1), (QList<int>{16385}));      // えいぎょう
    QCOMPARE(tagEntries(32), (QList<int>{1}));
    QCOMPARE(tagEntries(48), (QList<int>{16385}));

    char names[80];
    QCOMPARE(VN_readOkonomi(0, names), kVnOk);
    QCOMPARE(QByteArray(names, 80), bytes.mid(32, 80));

    // Written back unchanged, the file is the same byte for byte.
    QCOMPARE(VN_closeAndFileName(saveName_, 1), kVnOk);
    QVERIFY(fileBytes(saveName_) == bytes);
}

void TestTableFiles::newTableHoldsDefaultFavoritesNames()
{
    QString work;
    QCOMPARE(VN_getTempPathAndName(work), kVnOk);
    QCOMPARE(VN_createDataBase(work), kVnOk);
    char names[80];
    std::memset(names, 'x', sizeof names);
    QCOMPARE(VN_readOkonomi(0, names), kVnOk);
    const QStringList expected{"お好み１", "お好み２", "お好み３", "お好み４", "お好み５"};
    for (int k = 0; k < 5; ++k) {
        const QByteArray slot(names + 16 * k, 16);
        QCOMPARE(slot, toSjis(expected[k]).leftJustified(16, '\0'));
    }
    // The working file already holds the new table.
    QCOMPARE(VN_closeDataBase(1), kVnOk);
    QCOMPARE(VN_openDataBase(work), kVnOk);
    QCOMPARE(allEntries(), QList<int>());
    QCOMPARE(VN_closeDataBase(1), kVnOk);
    QCOMPARE(VN_deleteDBFileName(), kVnOk);
    QVERIFY(!QFile::exists(work));
}

// The processor's CRC instruction and the tables give the same checksum, the standard one.
void TestTableFiles::checksum_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint32>("expected");    // 0: compare the two ways only

    QTest::newRow("check value") << QByteArray("123456789") << quint32(0xE3069283);
    QTest::newRow("empty") << QByteArray() << quint32(0);
    QByteArray bytes(100003, '\0');
    quint32 seed = 20261213;
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    for (int length : {1, 7, 8, 9, 15, 16, 17, 1535, 1536, 1543, 49151, 49152, 49153, 50695, 100003})
        QTest::addRow("%d random bytes", length) << bytes.left(length) << quint32(0);
}

void TestTableFiles::checksum()
{
    QFETCH(QByteArray, data);
    QFETCH(quint32, expected);
    const uint32_t fast = crc32c(data.constData(), std::size_t(data.size()));
    QCOMPARE(fast, crc32cPortable(data.constData(), std::size_t(data.size())));
    if (expected)
        QCOMPARE(fast, expected);
}

void TestTableFiles::membersMustBeRegistered_data()
{
    // Individuals 1 … 20 but 7, groups 16385 … 16388; the checked group is 16389. Members in
    // the unbroken runs of numbers are checked eight at a time, the others one by one.
    QTest::addColumn<std::vector<int16_t>>("members");
    QTest::addColumn<bool>("opens");

    QTest::newRow("unbroken runs") << std::vector<int16_t>{1, 2, 3, 4, 5, 6, 16385, 16386, 16388, 1} << true;
    QTest::newRow("after the gap") << std::vector<int16_t>{1, 2, 3, 4, 5, 6, 16385, 16386, 20, 8} << true;
    QTest::newRow("itself") << std::vector<int16_t>{16389} << true;
    QTest::newRow("the gap, among the first eight") << std::vector<int16_t>{1, 2, 7, 4, 5, 6, 16385, 16386, 2} << false;
    QTest::newRow("the gap, after the first eight") << std::vector<int16_t>{1, 2, 3, 4, 5, 6, 16385, 16386, 7} << false;
    QTest::newRow("past the last individual") << std::vector<int16_t>{1, 2, 3, 4, 5, 6, 16385, 16386, 21} << false;
    QTest::newRow("past the last group") << std::vector<int16_t>{1, 2, 3, 4, 5, 6, 16385, 16386, 16390} << false;
    QTest::newRow("number 0") << std::vector<int16_t>{1, 2, 3, 4, 5, 6, 16385, 0} << false;
    QTest::newRow("negative number") << std::vector<int16_t>{1, 2, 3, 4, 5, 6, 16385, 16386, -16384} << false;
}

void TestTableFiles::membersMustBeRegistered()
{
    QFETCH(std::vector<int16_t>, members);
    QFETCH(bool, opens);

    DestTable t = DestTable::makeEmpty();
    for (int i = 1; i <= 20; ++i) {
        if (i != 7)
            t.insertKojin(i, damaged::sampleKojin(QStringLiteral("宛先%1").arg(i), QStringLiteral("あて%1").arg(i), QStringLiteral("03-0000-0000")));
    }
    for (int g = 16385; g <= 16388; ++g)
        t.insertGroup(g, damaged::sampleGroup(QStringLiteral("グループ"), QStringLiteral("ぐるーぷ")), {1});
    t.insertGroup(16389, damaged::sampleGroup(QStringLiteral("検査"), QStringLiteral("けんさ")), members);
    QBuffer buffer;
    buffer.setData(serializeTable(t));
    buffer.open(QIODevice::ReadOnly);
    std::optional<DestTable> read;
    QCOMPARE(readTable(&buffer, read), opens ? FileResult::ok : FileResult::damaged);
}

void TestTableFiles::failingSaveKeepsOldFile_data()
{
    QTest::addColumn<qint64>("failAfter");
    QTest::addColumn<bool>("saved");

    QTest::newRow("nothing written") << qint64(0) << false;
    QTest::newRow("inside the magic number") << qint64(5) << false;
    QTest::newRow("whole header, no body") << qint64(kTableHeaderSize) << false;
    QTest::newRow("inside the records") << qint64(5000) << false;
    QTest::newRow("last byte missing") << qint64(-1) << false;
    QTest::newRow("device never fails") << qint64(1) << true;
}

void TestTableFiles::failingSaveKeepsOldFile()
{
    QFETCH(qint64, failAfter);
    QFETCH(bool, saved);

    DestTable bigger = DestTable::makeEmpty();
    for (int i = 0; i < 20; ++i)
        QCOMPARE(bigger.writeKojin(makeKojin(QString::number(i), QStringLiteral("あ")), 0, -1, nullptr),
                 TableResult::ok);
    const qint64 total = serializeTable(bigger).size();
    const qint64 limit = saved ? total : (failAfter < 0 ? total + failAfter : failAfter);

    const FileResult r = saveTableFile(original_, bigger, [limit](QIODevice* file) {
        return std::make_unique<StoppingDevice>(file, limit);
    });
    if (saved) {
        QCOMPARE(r, FileResult::ok);
        std::optional<DestTable> back;
        QCOMPARE(loadTableFile(original_, back), FileResult::ok);
        QCOMPARE(back->kojinCount(), 20);
    } else {
        QCOMPARE(r, FileResult::writeFailed);
        QVERIFY(fileBytes(original_) == originalBytes_);
    }
    QCOMPARE(QDir(userDir_).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(original_).fileName()});
}

// A close that cannot write keeps the table open with its changes, and the files as they were.
void TestTableFiles::failedCloseKeepsTableOpen_data()
{
    QTest::addColumn<bool>("ownFile");
    QTest::newRow("VN_closeDataBase(0), folder of the table gone") << true;
    QTest::newRow("VN_closeAndFileName into a missing folder") << false;
}

void TestTableFiles::failedCloseKeepsTableOpen()
{
    QFETCH(bool, ownFile);

    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QStringLiteral("t.mrv"));
    QVERIFY(QFile::copy(original_, moved));
    QCOMPARE(VN_openDataBase(moved), kVnOk);
    makeChange();
    int16_t r;
    if (ownFile) {
        QVERIFY(elsewhere.remove());
        r = VN_closeDataBase(0);
    } else {
        r = VN_closeAndFileName(userDir_ + QStringLiteral("/no such folder/t.mrv"), 0);
        QVERIFY(fileBytes(moved) == originalBytes_);
    }
    QCOMPARE(r, kVnWriteFailed);
    QVERIFY(findByName(kChangeName) > 0);

    // The changes are still there to be saved elsewhere.
    QCOMPARE(VN_closeAndFileName(saveName_, 1), kVnOk);
    QCOMPARE(describeFile(saveName_), QStringLiteral("original+change"));
}

void TestTableFiles::reopenAfterSave_data()
{
    QTest::addColumn<bool>("fileChangedMeanwhile");
    QTest::newRow("file as saved") << false;
    QTest::newRow("file replaced after the save") << true;
}

// Opening the file a save has just written gives that table without reading it back, unless
// the file changed meanwhile; either way the table is what the file holds, with nothing to undo.
void TestTableFiles::reopenAfterSave()
{
    QFETCH(bool, fileChangedMeanwhile);

    QCOMPARE(VN_openDataBase(original_), kVnOk);
    makeChange();
    QCOMPARE(VN_delKojin(1), kVnOk);
    QCOMPARE(VN_closeDataBase(0), kVnOk);
    const QByteArray saved = fileBytes(original_);
    if (fileChangedMeanwhile)
        QVERIFY(writeBytes(original_, originalBytes_));

    QCOMPARE(VN_openDataBase(original_), kVnOk);
    QCOMPARE(VN_undoKojin(1), kVnCannotUndo);
    if (fileChangedMeanwhile) {
        QCOMPARE(findByName(QStringLiteral("元の宛先")), 1);
        QCOMPARE(findByName(kChangeName), 0);
    } else {
        QCOMPARE(findByName(QStringLiteral("元の宛先")), 0);
        QVERIFY(findByName(kChangeName) > 0);
    }
    // Saved again unchanged, the file keeps its bytes.
    QCOMPARE(VN_closeDataBase(0), kVnOk);
    QCOMPARE(fileBytes(original_), fileChangedMeanwhile ? originalBytes_ : saved);
}

// A table read into the memory of a bigger one closed before shows only its own entries.
void TestTableFiles::tableReadAfterBiggerOneHoldsOnlyItsOwn()
{
    QCOMPARE(VN_openDataBase(original_), kVnOk);
    QList<int> added;
    for (int i = 0; i < 40; ++i)
        added << addKojin(QStringLiteral("宛先%1").arg(i), QStringLiteral("あてさき%1").arg(i));
    QVERIFY(addGroup(QStringLiteral("大きなグループ"), added) > 0);
    QCOMPARE(VN_closeAndFileName(saveName_, 1), kVnOk);
    QCOMPARE(VN_openDataBase(saveName_), kVnOk);
    QCOMPARE(allEntries().size(), 42);
    QCOMPARE(VN_closeDataBase(1), kVnOk);

    QCOMPARE(VN_openDataBase(original_), kVnOk);
    QCOMPARE(allEntries(), QList<int>{1});
    QCOMPARE(tagEntries(1), QList<int>{});
    QCOMPARE(describeFile(original_), QStringLiteral("original"));
}

QTEST_GUILESS_MAIN(TestTableFiles)
#include "tst_tablefiles.moc"
