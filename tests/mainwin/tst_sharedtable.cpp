// A table that several people open from one folder, and changes that nothing loses: two
// editors of two home folders on one table (the lock, read-only opening, the save that finds
// the other's version and merges it), the lock removed on every way out, a table saved by
// someone else noticed while it is open, the recovery copy after a kill, and the end of the
// session.
#include "app/globals.h"
#include "mainfixture.h"
#include "mainwin/frmMain.h"
#include "mainwin/tableguard.h"
#include "peereditor.h"
#include "sampletable.h"
#include "store/processes.h"
#include "store/recovery.h"
#include "store/tablefile.h"
#include "store/tablelock.h"
#include "store/vn.h"
#include "tablesetup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace {

const QString kChanged = QStringLiteral("宛先表は変更されています。保存しますか？");
const QString kOtherVersion = QStringLiteral(
    "この宛先表は、開いた後に他で保存されています。\r\n\r\n"
    "このまま上書き保存すると、他で保存された内容は失われます。\r\n"
    "他で保存された宛先を取り込んでから保存するか、\r\n名前を付けて保存してください。");
const QStringList kOtherVersionChoices{QStringLiteral("取り込んで保存(&M)"), QStringLiteral("名前を付けて保存(&A)"),
                                       QStringLiteral("上書き保存(&O)"), QStringLiteral("ｷｬﾝｾﾙ")};
enum { kMerge, kSaveAs, kOverwrite, kCancel };

// The names of the individuals in a table file, sorted. Read beside the store, whose one open
// table is the editor's.
QStringList namesIn(const QString& path)
{
    std::optional<DestTable> table;
    if (loadTableFile(path, table) != FileResult::ok)
        return {QStringLiteral("(does not open)")};
    QStringList names;
    for (int16_t idx : table->allEntries())
        if (const KojinRecord* k = table->kojin(idx))
            names << fieldToStr(k->name);
    names.sort();
    return names;
}

// Saves a table holding `names` over `path`, as another editor's save would (beside the
// store, whose one open table is the editor's).
bool saveOther(const QString& path, const QStringList& names)
{
    DestTable t = DestTable::makeEmpty();
    for (const QString& n : names) {
        KojinRecord r;
        clearKojinRec(r);
        strToField(n, r.name);
        strToField(QStringLiteral("あ"), r.yomi);
        strToField(QStringLiteral("1"), r.faxNo);
        if (t.writeKojin(r, 0, -1, nullptr) != TableResult::ok)
            return false;
    }
    return saveTableFile(path, t) == FileResult::ok;
}

bool writeBytesTo(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

bool waitUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}

QString heldQuestion(const QString& table)
{
    const std::optional<LockOwner> owner = parseLockFile(fileBytes(lockFilePath(table)));
    return QStringLiteral("この宛先表は他のﾕｰｻﾞｰが使用中です。\r\n\r\n") + (owner ? describeLockOwner(*owner) : QString())
        + QStringLiteral("\r\n\r\n読み取り専用で開きますか？");
}

QStringList recoveryCopies(const QString& dataHome)
{
    return QDir(dataHome + QStringLiteral("/karumio/recovery")).entryList({QStringLiteral("*.info")}, QDir::Files);
}

} // namespace

class SharedTableTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    int counter = 0;

    // A table file holding `names`, in a folder of its own that both editors use.
    QString sharedTable(const QStringList& names)
    {
        const QString dir = fx->path(QStringLiteral("shared%1").arg(++counter));
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/事務所.mrv");
        (void)makeTableFile(path, [&] {
            for (const QString& n : names)
                addKojin({n, QStringLiteral("あ"), QStringLiteral("1"), QString()});
        });
        return path;
    }
    QString home(const QString& name) { return fx->path(QStringLiteral("%1-%2").arg(name).arg(++counter)); }
    QString caption() const { return fx->main->windowTitle(); }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    // Two people open the table (the first editor was left open on another machine two days
    // ago: its lock is stale and taken over); each adds an entry, the first saves, then the
    // second: the second's save asks, merges the first's entry and both are in the file.
    void twoEditorsBothEntriesKept()
    {
        const QString table = sharedTable({QStringLiteral("共通の宛先")});
        PeerEditor a(home(QStringLiteral("a")), table);
        QVERIFY(a.ready());
        const std::optional<LockOwner> aLock = parseLockFile(fileBytes(lockFilePath(table)));
        QVERIFY(aLock);
        QCOMPARE(aLock->pid, a.pid());
        LockOwner old = *aLock;
        old.host = QStringLiteral("pc-yamada");
        old.since = QDateTime::currentDateTimeUtc().addDays(-2);
        QVERIFY(writeBytesTo(lockFilePath(table), lockFileText(old)));

        fx->load(table);
        QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ  - 事務所.mrv"));
        QCOMPARE(parseLockFile(fileBytes(lockFilePath(table)))->pid, qint64(::getpid()));
        QVERIFY(!fx->main->isReadOnlyTable());
        addKojin({QStringLiteral("Ｂさんの宛先"), QStringLiteral("い"), QStringLiteral("2"), QString()});
        fx->main->flagFileUpdate(1);

        // The first saves; the second hears of it at once.
        desk->expectBox(QStringLiteral("この宛先表は他で保存されました。\r\n\r\n"
                                       "保存するときに、他で保存された宛先を取り込むか、名前を付けて保存するかを選べます。"),
                        QStringLiteral("ｶﾙﾐｵ  - 事務所.mrv"), vbInformation);
        QVERIFY(a.command(QStringLiteral("add Ａさんの宛先")));
        QVERIFY(a.command(QStringLiteral("save")));
        QCOMPARE(namesIn(table), sorted({QStringLiteral("Ａさんの宛先"), QStringLiteral("共通の宛先")}));
        QVERIFY(waitUntil([&] { return desk->pendingBoxes() == 0; }, 10000));

        // The second saves: asked, and merged.
        desk->expectChoice(kOtherVersion, QStringLiteral("ｶﾙﾐｵ  - 事務所.mrv"), vbExclamation, kOtherVersionChoices, kMerge);
        fx->main->mnuF_Click(6);
        QCOMPARE(int(fileModified), 0);
        QCOMPARE(namesIn(table), sorted({QStringLiteral("Ａさんの宛先"), QStringLiteral("Ｂさんの宛先"),
                                              QStringLiteral("共通の宛先")}));
        // The first editor found its lock taken over: it left it to the second at its save and
        // at its end.
        QVERIFY(a.command(QStringLiteral("quit")));
        QCOMPARE(a.waitForExit(), 0);
        QCOMPARE(parseLockFile(fileBytes(lockFilePath(table)))->pid, qint64(::getpid()));
    }

    // Another editor has the table open: who and since when, and the choice to open it
    // read-only (saving asks for another name; the held table itself is refused) or not at all.
    void heldTable_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only") << true;
        QTest::newRow("not opened") << false;
    }
    void heldTable()
    {
        QFETCH(bool, readOnly);
        const QString table = sharedTable({QStringLiteral("共通の宛先")});
        PeerEditor a(home(QStringLiteral("a")), table);
        QVERIFY(a.ready());
        const QByteArray theirLock = fileBytes(lockFilePath(table));
        const QByteArray before = fileBytes(table);

        desk->expectBox(heldQuestion(table), QStringLiteral("ｶﾙﾐｵ"), vbExclamation + vbYesNo, readOnly ? vbYes : vbNo);
        fx->load(table);
        QVERIFY(heldQuestion(table).contains(QStringLiteral("\r\n使用開始: ")));
        if (!readOnly) {
            QCOMPARE(int(fileState), 1);
            QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ - 新規ファイル"));
            QCOMPARE(fileBytes(lockFilePath(table)), theirLock);
            return;
        }
        QCOMPARE(int(fileState), 2);
        QVERIFY(fx->main->isReadOnlyTable());
        QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ  - 事務所.mrv (読み取り専用)"));
        changeOpenTable(*fx);

        // 上書き保存 asks for a name; the held table is refused, another name is saved.
        desk->answerFileDialog(table);
        desk->expectBox(QStringLiteral("この宛先表は他のﾕｰｻﾞｰが使用中のため、上書きできません。\r\n\r\n")
                            + describeLockOwner(*parseLockFile(theirLock))
                            + QStringLiteral("\r\n\r\n別の名前で保存してください。"),
                        QStringLiteral("ｶﾙﾐｵ  - 事務所.mrv (読み取り専用)"), vbCritical);
        fx->main->mnuF_Click(6);
        QCOMPARE(int(fileModified), 1);
        QCOMPARE(desk->dialogs.back().request.title, QStringLiteral("ファイル名を付けて保存"));
        const QString mine = fx->path(QStringLiteral("my copy %1.mrv").arg(counter));
        desk->answerFileDialog(mine);
        fx->main->mnuF_Click(6);
        QCOMPARE(int(fileModified), 0);
        QVERIFY(!fx->main->isReadOnlyTable());
        QCOMPARE(workFileName, mine);
        QCOMPARE(namesIn(mine), sorted({QStringLiteral("共通の宛先"), QStringLiteral("追加")}));
        QCOMPARE(fileBytes(table), before);
        QCOMPARE(fileBytes(lockFilePath(table)), theirLock);
        QVERIFY(QFile::exists(lockFilePath(mine)));
    }

    // The lock goes with the table, whichever way the table is closed.
    void lockRemovedWhenTableCloses_data()
    {
        QTest::addColumn<int>("menu");
        QTest::newRow("new table") << 0;
        QTest::newRow("another table") << 1;
        QTest::newRow("exit") << 13;
    }
    void lockRemovedWhenTableCloses()
    {
        QFETCH(int, menu);
        const QString table = sharedTable({QStringLiteral("宛先")});
        fx->load(table);
        const std::optional<LockOwner> owner = parseLockFile(fileBytes(lockFilePath(table)));
        QVERIFY(owner);
        QCOMPARE(owner->pid, qint64(::getpid()));
        QCOMPARE(owner->user, thisUserName());
        QCOMPARE(owner->host, thisHostName());
        // Saving keeps it (the table is closed and opened again at once).
        changeOpenTable(*fx);
        fx->main->mnuF_Click(6);
        QVERIFY(QFile::exists(lockFilePath(table)));

        const QString other = sharedTable({QStringLiteral("別")});
        if (menu == 1)
            desk->answerFileDialog(other);
        fx->main->mnuF_Click(menu);
        QVERIFY(!QFile::exists(lockFilePath(table)));
        if (menu == 1)
            QVERIFY(QFile::exists(lockFilePath(other)));
    }

    // The program itself, ended by SIGTERM (logout, shutdown): it ends at once and cleanly, its
    // lock gone.
    void programEndedBySigtermRemovesItsLock()
    {
        const QString table = sharedTable({QStringLiteral("宛先")});
        const QString h = home(QStringLiteral("prog"));
        QProcess p;
        p.setProcessEnvironment(ownHomeEnvironment(h));
        p.start(QStringLiteral(KARUMIO_BINARY), {table});
        QVERIFY(waitUntil([&] { return QFile::exists(lockFilePath(table)); }));
        QCOMPARE(parseLockFile(fileBytes(lockFilePath(table)))->pid, p.processId());
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(lockFilePath(table)));
        QVERIFY(QDir(h + QStringLiteral("/tmp")).entryList({QStringLiteral("karumio-*.mrv")}, QDir::Files).isEmpty());
    }

    // An editor with a change not yet saved is killed (kill -9) or ended by SIGTERM: the change
    // waits in the recovery copy, and the next start offers it back, as a changed table under its
    // own name.
    void changesComeBackAfterAKill_data()
    {
        QTest::addColumn<bool>("kill9");
        QTest::addColumn<bool>("take");
        QTest::newRow("kill -9, taken back") << true << true;
        QTest::newRow("SIGTERM, taken back") << false << true;
        QTest::newRow("kill -9, declined") << true << false;
    }
    void changesComeBackAfterAKill()
    {
        QFETCH(bool, kill9);
        QFETCH(bool, take);
        const QString table = sharedTable({QStringLiteral("元の宛先")});
        const QByteArray before = fileBytes(table);
        PeerEditor a(home(QStringLiteral("a")), table);
        QVERIFY(a.ready());
        const QString data = a.home() + QStringLiteral("/data");
        QVERIFY(a.command(QStringLiteral("add 消えない宛先")));
        // Written a moment after the change, not at once.
        QVERIFY(recoveryCopies(data).isEmpty());
        QVERIFY(waitUntil([&] { return !recoveryCopies(data).isEmpty(); }, 10000));
        QCOMPARE(a.end(kill9), kill9 ? -1 : 0);
        QCOMPARE(QFile::exists(lockFilePath(table)), kill9);   // a killed editor's lock is left, stale
        QCOMPARE(fileBytes(table), before);
        QCOMPARE(recoveryCopies(data).size(), 1);

        // The next start, with the data folder of that editor.
        const QByteArray ownData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        const std::optional<RecoveryInfo> info
            = parseRecoveryInfo(fileBytes(data + QStringLiteral("/karumio/recovery/") + recoveryCopies(data).first()));
        QVERIFY(info);
        QCOMPARE(info->table, table);
        const QString written = info->written.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"));
        desk->expectBox(QStringLiteral("前回の編集内容を復元しますか？\r\n\r\n宛先表: ") + table
                            + QStringLiteral("\r\n保存日時: ") + written,
                        QStringLiteral("ｶﾙﾐｵ"), vbExclamation + vbYesNo, take ? vbYes : vbNo);
        fx->load(table);
        QVERIFY(recoveryCopies(data).isEmpty());
        if (take) {
            QCOMPARE(int(fileState), 2);
            QCOMPARE(int(fileModified), 1);
            QCOMPARE(workFileName, table);
            QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ  - 事務所.mrv"));
            QCOMPARE(fx->main->mnuF(6)->isEnabled(), true);
            fx->main->mnuF_Click(6);
            QCOMPARE(namesIn(table), sorted({QStringLiteral("元の宛先"), QStringLiteral("消えない宛先")}));
        } else {
            QCOMPARE(int(fileModified), 0);
            QCOMPARE(namesIn(table), QStringList{QStringLiteral("元の宛先")});
        }
        // The stale lock of the killed editor is taken over.
        QCOMPARE(parseLockFile(fileBytes(lockFilePath(table)))->pid, qint64(::getpid()));
        fx->tearDown();
        QVERIFY(recoveryCopies(data).isEmpty());
        qputenv("XDG_DATA_HOME", ownData);
    }

    // The answers of the question a save asks when the file was saved by someone else.
    void saveOverAnotherVersion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("inTable");
        QTest::addColumn<QStringList>("inOther");   // the file of 名前を付けて保存
        QTest::addColumn<int>("modified");
        const QString mine = QStringLiteral("追加");
        const QString theirs = QStringLiteral("他の人の宛先");
        const QString common = QStringLiteral("共通の宛先");
        QTest::newRow("merge") << int(kMerge) << QStringList{mine, theirs, common} << QStringList() << 0;
        QTest::newRow("another name") << int(kSaveAs) << QStringList{theirs, common} << QStringList{mine, common} << 0;
        QTest::newRow("overwrite") << int(kOverwrite) << QStringList{mine, common} << QStringList() << 0;
        QTest::newRow("cancel") << int(kCancel) << QStringList{theirs, common} << QStringList() << 1;
    }
    void saveOverAnotherVersion()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, inTable);
        QFETCH(QStringList, inOther);
        QFETCH(int, modified);
        const QString table = sharedTable({QStringLiteral("共通の宛先")});
        fx->load(table);
        changeOpenTable(*fx);
        QVERIFY(saveOther(table, {QStringLiteral("共通の宛先"), QStringLiteral("他の人の宛先")}));
        const QString title = caption();
        const QString other = fx->path(QStringLiteral("other name %1.mrv").arg(counter));
        desk->expectChoice(kOtherVersion, title, vbExclamation, kOtherVersionChoices, answer);
        if (answer == kSaveAs)
            desk->answerFileDialog(other);
        // The notice of the watch, had it come first, would be a box of its own.
        fx->main->mnuF_Click(6);
        QCOMPARE(int(fileModified), modified);
        QCOMPARE(namesIn(table), sorted(inTable));
        if (!inOther.isEmpty()) {
            QCOMPARE(namesIn(other), sorted(inOther));
            QCOMPARE(workFileName, other);
            QVERIFY(QFile::exists(lockFilePath(other)));
            QVERIFY(!QFile::exists(lockFilePath(table)));
        }
        if (answer == kCancel) {
            // Still open with its change, and asked again at the next save.
            desk->expectChoice(kOtherVersion, title, vbExclamation, kOtherVersionChoices, kOverwrite);
            fx->main->mnuF_Click(6);
            QCOMPARE(namesIn(table), sorted({QStringLiteral("共通の宛先"), QStringLiteral("追加")}));
        }
    }

    // A table saved by someone else while it is open is noticed without a save: an unchanged
    // table may be opened again, a changed one is told about.
    void replacedTableIsNoticed_data()
    {
        QTest::addColumn<bool>("changedHere");
        QTest::newRow("unchanged here") << false;
        QTest::newRow("changed here") << true;
    }
    void replacedTableIsNoticed()
    {
        QFETCH(bool, changedHere);
        const QString table = sharedTable({QStringLiteral("共通の宛先")});
        fx->load(table);
        fx->main->show();
        if (changedHere)
            changeOpenTable(*fx);
        if (changedHere)
            desk->expectBox(QStringLiteral("この宛先表は他で保存されました。\r\n\r\n"
                                           "保存するときに、他で保存された宛先を取り込むか、名前を付けて保存するかを選べます。"),
                            caption(), vbInformation);
        else
            desk->expectBox(QStringLiteral("この宛先表は他で保存されました。\r\n\r\n開き直して、保存された内容を表示しますか？"),
                            caption(), vbExclamation + vbYesNo, vbYes);
        QVERIFY(saveOther(table, {QStringLiteral("共通の宛先"), QStringLiteral("他の人の宛先")}));
        QVERIFY(waitUntil([&] { return desk->pendingBoxes() == 0; }, 10000));
        int16_t k = 0, g = 0;
        (void)VN_readDataCount(k, g);
        QCOMPARE(int(k), 2);   // this one's entry added, or the other's read
        QCOMPARE(int(fileModified), changedHere ? 1 : 0);
        if (!changedHere) {
            // Opened again: the other's entry is listed, and the next save replaces nothing.
            QCOMPARE(fx->main->listCountValue(), int16_t(2));
            changeOpenTable(*fx);
            fx->main->mnuF_Click(6);
            QCOMPARE(namesIn(table).size(), 3);
        }
        // Told once, not at every look.
        QTest::qWait(800);
    }

    // The desktop session ends (logout) with changes not saved: asked as at the close.
    void sessionEnds_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("copyKept");
        QTest::newRow("save") << true << int(vbYes) << true << true << false;
        QTest::newRow("do not save") << true << int(vbNo) << true << false << false;
        QTest::newRow("cancel the logout") << true << int(vbCancel) << false << false << true;
        QTest::newRow("no one to ask") << false << 0 << true << false << true;
    }
    void sessionEnds()
    {
        QFETCH(bool, interactive);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        QFETCH(bool, copyKept);
        const QString table = sharedTable({QStringLiteral("共通の宛先")});
        fx->load(table);
        changeOpenTable(*fx);
        const QString data = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
        removeRecoveryCopy();
        fx->main->writeRecoveryCopyNow();
        QCOMPARE(recoveryCopies(data).size(), 1);
        if (interactive)
            desk->expectBox(kChanged, caption(), vbExclamation + vbYesNoCancel, answer);
        QCOMPARE(fx->main->sessionEnding(interactive), goesOn);
        QCOMPARE(namesIn(table).size(), saved ? 2 : 1);
        QCOMPARE(recoveryCopies(data).size(), copyKept ? 1 : 0);
        removeRecoveryCopy();
    }

    // The copy follows the changes a moment after them and goes with the save.
    void recoveryCopyFollowsChanges()
    {
        const QString table = sharedTable({QStringLiteral("共通の宛先")});
        fx->load(table);
        const QString data = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
        const QStringList before = recoveryCopies(data);
        changeOpenTable(*fx);
        QVERIFY(recoveryCopies(data) == before);
        QVERIFY(waitUntil([&] { return recoveryCopies(data).size() == before.size() + 1; }, TableGuard::kRecoveryDelayMs + 3000));
        fx->main->mnuF_Click(6);
        QCOMPARE(recoveryCopies(data), before);
    }

    // A folder where no lock can be made (read-only for this user) opens the table as before.
    void tableInAFolderWithoutLocks()
    {
        if (::geteuid() == 0)
            QSKIP("a folder is never read-only for root (the store's test shows a folder where no lock can be made)");
        const QString table = sharedTable({QStringLiteral("共通の宛先")});
        const QString dir = QFileInfo(table).absolutePath();
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        fx->load(table);
        QCOMPARE(int(fileState), 2);
        QVERIFY(!fx->main->isReadOnlyTable());
        QVERIFY(!QFile::exists(lockFilePath(table)));
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

int main(int argc, char** argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--peer") == 0)
        return runPeerEditor(argc, argv);
    TestEnvironment::isolate();
    QApplication app(argc, argv);
    setUpApplication();
    SharedTableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedtable.moc"
