// Saves that fail at byte k, for k across the whole file: through a device that stops taking
// bytes at k, and through a file system that holds no more than k bytes of a file (the
// process's file-size limit, which fails a write the way a full disk does). Tables and settings
// alike: the save reports the write failure, the previous file stays byte for byte and no new
// file is left beside it; the table stays open with its changes and a later save succeeds.
#include "filesizelimit.h"
#include "helper_store.h"
#include "stoppingdevice.h"

#include "store/atomicwrite.h"
#include "store/cp932.h"
#include "store/desttable.h"
#include "store/tablefile.h"
#include "store/vn.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <set>

namespace {

// An individual with every text field filled, so that a hundred of them make a table of
// about 60 KB: far more than the 16 KB that a file keeps in its write buffer.
KojinRecord fullKojin(int i)
{
    KojinRecord rec = makeKojin(QStringLiteral("宛先%1 株式会社カルミオ商事").arg(i),
                                QStringLiteral("あてさき%1 かぶしきがいしゃ").arg(i), uint8_t(i % 6));
    setFieldText(QStringLiteral("営業本部 第%1営業部\r\n東日本販売課 特販係").arg(i), rec.busho, 82);
    setFieldText(QStringLiteral("03-%1-5678,03-1234-%1 (代表) 受付時間 9:00-17:00").arg(1000 + i), rec.faxNo, 100);
    setFieldText(QStringLiteral("03-9876-%1").arg(1000 + i), rec.telNo, 32);
    setFieldText(QStringLiteral("fax%1@example.co.jp").arg(i), rec.email, 32);
    setFieldText(QStringLiteral("月末締め。請求書は経理部宛に送付。担当 %1").arg(i), rec.memo, 64);
    return rec;
}

DestTable bigTable()
{
    DestTable t = DestTable::makeEmpty();
    for (int i = 1; i <= 100; ++i)
        t.writeKojin(fullKojin(i), 0, -1, nullptr);
    GroupRecord g = makeGroup(QStringLiteral("全宛先"), QStringLiteral("ぜんあてさき"));
    std::vector<int16_t> members;
    for (int16_t i = 1; i <= 100; ++i)
        members.push_back(i);
    g.memberCount = int16_t(members.size());
    t.writeGroup(g, 0, members.data(), int(members.size()), nullptr);
    return t;
}

DestTable smallTable(const QString& name)
{
    DestTable t = DestTable::makeEmpty();
    t.writeKojin(makeKojin(name, QStringLiteral("ちいさい")), 0, -1, nullptr);
    return t;
}

// Byte positions where a save of `size` bytes is made to fail: the start, the header, across
// the middle, every kilobyte of the last 16 KB (the part the file buffers), the last byte.
QList<qint64> failurePoints(qint64 size)
{
    std::set<qint64> points{0, 1, 7, 31, 32, size / 4, size / 2, 3 * size / 4, size - 2, size - 1};
    for (qint64 k = 4096; k < size; k += 8192)
        points.insert(k);
    for (qint64 back = 16385; back >= 1024; back -= 1024)
        points.insert(size - back);
    QList<qint64> result;
    for (qint64 k : points) {
        if (k >= 0 && k < size)
            result.append(k);
    }
    return result;
}

void addRows(const char* what, qint64 size)
{
    for (qint64 k : failurePoints(size))
        QTest::addRow("%s, %lld of %lld bytes", what, static_cast<long long>(k), static_cast<long long>(size)) << k;
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestFaultInjection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableThroughStoppingDevice_data();
    void tableThroughStoppingDevice();
    void tableOnFullFileSystem_data();
    void tableOnFullFileSystem();
    void smallTableOnFullFileSystem_data();
    void smallTableOnFullFileSystem();
    void closeOnFullFileSystemKeepsTableOpen_data();
    void closeOnFullFileSystemKeepsTableOpen();
    void saveAsOnFullFileSystemKeepsTableOpen_data();
    void saveAsOnFullFileSystemKeepsTableOpen();
    void newTableOnFullFileSystem_data();
    void newTableOnFullFileSystem();
    void settingsOnFullFileSystem_data();
    void settingsOnFullFileSystem();
    void atomicWriteOnFullFileSystem_data();
    void atomicWriteOnFullFileSystem();
    void atomicWriteRefusals();
    void fileSizeLimitAllowsAFileThatFits();

private:
    QTemporaryDir root_;
    QString dir_;       // where the saves go; checked for files left behind
    QString target_;    // the file a save replaces
    QString source_;    // a table opened to be saved elsewhere
    QByteArray oldBytes_;
    DestTable big_ = DestTable::makeEmpty();
    qint64 bigSize_ = 0;
    qint64 smallSize_ = 0;
    qint64 bigLessOneSize_ = 0;   // the big table without its first individual
    qint64 newTableSize_ = 0;
    QByteArray iniOld_;
    QByteArray iniNew_;
    DefaultInfo defaultsNew_{};
    QString iniPath() const { return root_.filePath(QStringLiteral("config/karumio/karumio.ini")); }
};

void TestFaultInjection::initTestCase()
{
    QVERIFY(root_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_.filePath(QStringLiteral("config"))));
    dir_ = root_.filePath(QStringLiteral("saves"));
    QVERIFY(QDir().mkpath(dir_));
    target_ = dir_ + QStringLiteral("/得意先.mrv");
    source_ = root_.filePath(QStringLiteral("source.mrv"));

    big_ = bigTable();
    bigSize_ = serializeTable(big_).size();
    QVERIFY2(bigSize_ > 3 * 16384, "the table must reach well past the file's write buffer");
    smallSize_ = serializeTable(smallTable(QStringLiteral("新しい宛先"))).size();
    QVERIFY(smallSize_ < 16384);
    DestTable lessOne = big_;
    QCOMPARE(lessOne.deleteKojin(1), TableResult::ok);
    bigLessOneSize_ = serializeTable(lessOne).size();
    newTableSize_ = serializeTable(DestTable::makeEmpty()).size();

    // Settings: the file before (a few values) and after a Set of the default values.
    QCOMPARE(VN_ReadFaxFileInfo(), kVnOk);
    DispInfo disp{};
    QCOMPARE(VN_IniInfoGetDispInfo(disp), kVnOk);
    disp.count = 3;
    QCOMPARE(VN_IniInfoSetDispInfo(disp), kVnOk);
    iniOld_ = fileBytes(iniPath());
    QVERIFY(!iniOld_.isEmpty());
    QCOMPARE(VN_IniInfoGetDefaultInfo(defaultsNew_), kVnOk);
    defaultsNew_.naisen = 1;
    setFieldText(QStringLiteral("経理部\r\n第二係"), defaultsNew_.busho, 82);
    setFieldText(QStringLiteral("03-1234-5678"), defaultsNew_.faxNo, 100);
    setFieldText(QStringLiteral("毎月の請求書は経理部宛"), defaultsNew_.memo, 64);
    QCOMPARE(VN_IniInfoSetDefaultInfo(defaultsNew_), kVnOk);
    iniNew_ = fileBytes(iniPath());
    QVERIFY(iniNew_.size() > iniOld_.size());
}

void TestFaultInjection::init()
{
    // The file a save replaces holds a small table of its own.
    QCOMPARE(saveTableFile(target_, smallTable(QStringLiteral("元の宛先"))), FileResult::ok);
    oldBytes_ = fileBytes(target_);
    QVERIFY(!oldBytes_.isEmpty());
}

void TestFaultInjection::cleanup()
{
    (void)VN_closeDataBase(1);
    for (const QString& name : filesIn(dir_))
        QFile::remove(dir_ + u'/' + name);
}

void TestFaultInjection::tableThroughStoppingDevice_data()
{
    QTest::addColumn<qint64>("k");
    addRows("large table", bigSize_);
}

void TestFaultInjection::tableThroughStoppingDevice()
{
    QFETCH(qint64, k);
    const FileResult r = saveTableFile(target_, big_, [k](QIODevice* file) {
        return std::make_unique<StoppingDevice>(file, k);
    });
    QCOMPARE(r, FileResult::writeFailed);
    QVERIFY(fileBytes(target_) == oldBytes_);
    QCOMPARE(filesIn(dir_), QStringList{QFileInfo(target_).fileName()});
}

void TestFaultInjection::tableOnFullFileSystem_data()
{
    QTest::addColumn<qint64>("k");
    addRows("large table", bigSize_);
}

void TestFaultInjection::tableOnFullFileSystem()
{
    QFETCH(qint64, k);
    FileResult r;
    {
        FileSizeLimit full(k);
        QVERIFY(full.active());
        r = saveTableFile(target_, big_);
    }
    QCOMPARE(r, FileResult::writeFailed);
    QVERIFY(fileBytes(target_) == oldBytes_);
    QCOMPARE(filesIn(dir_), QStringList{QFileInfo(target_).fileName()});
}

// A table smaller than the write buffer reaches the file only when it is committed.
void TestFaultInjection::smallTableOnFullFileSystem_data()
{
    QTest::addColumn<qint64>("k");
    addRows("small table", smallSize_);
}

void TestFaultInjection::smallTableOnFullFileSystem()
{
    QFETCH(qint64, k);
    FileResult r;
    {
        FileSizeLimit full(k);
        QVERIFY(full.active());
        r = saveTableFile(target_, smallTable(QStringLiteral("新しい宛先")));
    }
    QCOMPARE(r, FileResult::writeFailed);
    QVERIFY(fileBytes(target_) == oldBytes_);
    QCOMPARE(filesIn(dir_), QStringList{QFileInfo(target_).fileName()});
}

// VN_closeDataBase(0) onto the table's own file.
void TestFaultInjection::closeOnFullFileSystemKeepsTableOpen_data()
{
    QTest::addColumn<qint64>("k");
    addRows("table less one individual", bigLessOneSize_);
}

void TestFaultInjection::closeOnFullFileSystemKeepsTableOpen()
{
    QFETCH(qint64, k);
    QCOMPARE(saveTableFile(target_, big_), FileResult::ok);
    const QByteArray before = fileBytes(target_);
    QCOMPARE(VN_openDataBase(target_), kVnOk);
    QCOMPARE(VN_delKojin(1), kVnOk);
    int16_t r;
    {
        FileSizeLimit full(k);
        QVERIFY(full.active());
        r = VN_closeDataBase(0);
    }
    QCOMPARE(r, kVnWriteFailed);
    QVERIFY(fileBytes(target_) == before);
    QCOMPARE(filesIn(dir_), QStringList{QFileInfo(target_).fileName()});

    // Still open with the change; with room on the disk the same close saves it.
    int16_t kojin = 0, groups = 0;
    QCOMPARE(VN_readDataCount(kojin, groups), kVnOk);
    QCOMPARE(int(kojin), 99);
    QCOMPARE(VN_closeDataBase(0), kVnOk);
    QCOMPARE(fileBytes(target_).size(), bigLessOneSize_);
}

// VN_closeAndFileName: a save as onto a file that exists.
void TestFaultInjection::saveAsOnFullFileSystemKeepsTableOpen_data()
{
    QTest::addColumn<qint64>("k");
    addRows("table less one individual", bigLessOneSize_);
}

void TestFaultInjection::saveAsOnFullFileSystemKeepsTableOpen()
{
    QFETCH(qint64, k);
    QCOMPARE(saveTableFile(source_, big_), FileResult::ok);
    const QByteArray sourceBytes = fileBytes(source_);
    QCOMPARE(VN_openDataBase(source_), kVnOk);
    QCOMPARE(VN_delKojin(1), kVnOk);
    int16_t r;
    {
        FileSizeLimit full(k);
        QVERIFY(full.active());
        r = VN_closeAndFileName(target_, 0);
    }
    QCOMPARE(r, kVnWriteFailed);
    QVERIFY(fileBytes(target_) == oldBytes_);
    QVERIFY(fileBytes(source_) == sourceBytes);
    QCOMPARE(filesIn(dir_), QStringList{QFileInfo(target_).fileName()});

    QCOMPARE(VN_closeAndFileName(target_, 0), kVnOk);
    std::optional<DestTable> back;
    QCOMPARE(loadTableFile(target_, back), FileResult::ok);
    QCOMPARE(back->kojinCount(), 99);
    QVERIFY(fileBytes(source_) == sourceBytes);
}

// The working file of a new table, made empty beforehand by VN_getTempPathAndName.
void TestFaultInjection::newTableOnFullFileSystem_data()
{
    QTest::addColumn<qint64>("k");
    addRows("new table", newTableSize_);
}

void TestFaultInjection::newTableOnFullFileSystem()
{
    QFETCH(qint64, k);
    const QString work = dir_ + QStringLiteral("/karumio-work.mrv");
    QVERIFY(writeBytes(work, QByteArray()));
    int16_t r;
    {
        FileSizeLimit full(k);
        QVERIFY(full.active());
        r = VN_createDataBase(work);
    }
    QCOMPARE(r, kVnWriteFailed);
    QVERIFY(fileBytes(work).isEmpty());
    int16_t kojin = 0, groups = 0;
    QCOMPARE(VN_readDataCount(kojin, groups), kVnNoTable);
    QCOMPARE(filesIn(dir_).size(), 2);   // the working file and the table of init()

    QCOMPARE(VN_createDataBase(work), kVnOk);
    QCOMPARE(fileBytes(work).size(), newTableSize_);
}

void TestFaultInjection::settingsOnFullFileSystem_data()
{
    QTest::addColumn<qint64>("k");
    addRows("settings", iniNew_.size());
}

void TestFaultInjection::settingsOnFullFileSystem()
{
    QFETCH(qint64, k);
    QVERIFY(writeBytes(iniPath(), iniOld_));
    QCOMPARE(VN_ReadFaxFileInfo(), kVnOk);
    int16_t r;
    {
        FileSizeLimit full(k);
        QVERIFY(full.active());
        r = VN_IniInfoSetDefaultInfo(defaultsNew_);
    }
    QCOMPARE(r, kVnWriteFailed);
    QVERIFY(fileBytes(iniPath()) == iniOld_);
    QCOMPARE(filesIn(QFileInfo(iniPath()).path()), QStringList{QStringLiteral("karumio.ini")});

    // The values of this run stay in memory and reach the file with the next write that fits.
    DefaultInfo now{};
    QCOMPARE(VN_IniInfoGetDefaultInfo(now), kVnOk);
    QCOMPARE(textOf(now.busho, sizeof now.busho), QStringLiteral("経理部\r\n第二係"));
    QCOMPARE(VN_WriteFaxFileInfo(), kVnOk);
    QVERIFY(fileBytes(iniPath()) == iniNew_);
}

// The helper that exports and logs use, on data smaller and larger than the write buffer.
void TestFaultInjection::atomicWriteOnFullFileSystem_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("k");
    for (qint64 size : {qint64(3000), qint64(40000)}) {
        for (qint64 k : failurePoints(size))
            QTest::addRow("%lld of %lld bytes", static_cast<long long>(k), static_cast<long long>(size)) << size << k;
    }
}

void TestFaultInjection::atomicWriteOnFullFileSystem()
{
    QFETCH(qint64, size);
    QFETCH(qint64, k);
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char('a' + i % 26);
    bool written;
    {
        FileSizeLimit full(k);
        QVERIFY(full.active());
        written = writeFileAtomically(target_, data);
    }
    QVERIFY(!written);
    QVERIFY(fileBytes(target_) == oldBytes_);
    QCOMPARE(filesIn(dir_), QStringList{QFileInfo(target_).fileName()});

    QVERIFY(writeFileAtomically(target_, data));
    QVERIFY(fileBytes(target_) == data);
}

void TestFaultInjection::atomicWriteRefusals()
{
    QVERIFY(!writeFileAtomically(QString(), QByteArray("x")));
    QVERIFY(!writeFileAtomically(dir_ + QStringLiteral("/no such folder/a.csv"), QByteArray("x")));
    QVERIFY(fileBytes(target_) == oldBytes_);
    // An empty file replaces the old one like any other.
    QVERIFY(writeFileAtomically(target_, QByteArray()));
    QCOMPARE(QFileInfo(target_).size(), qint64(0));
}

// The limit itself: a file that fits is written whole, so the failures above are the limit's.
void TestFaultInjection::fileSizeLimitAllowsAFileThatFits()
{
    FileResult r;
    {
        FileSizeLimit full(bigSize_);
        QVERIFY(full.active());
        r = saveTableFile(target_, big_);
    }
    QCOMPARE(r, FileResult::ok);
    QCOMPARE(fileBytes(target_), serializeTable(big_));
}

QTEST_GUILESS_MAIN(TestFaultInjection)
#include "tst_faultinjection.moc"
