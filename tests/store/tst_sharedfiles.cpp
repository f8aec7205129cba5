// Table files on a folder that several people use: a save keeps the mode, group (and owner)
// of the file it replaces and gives a new file the folder's defaults; a save never replaces a
// version someone else saved meanwhile; the lock beside an open table (its contents, who holds
// it, when it is stale); the files of a process that was killed are removed at the next start.
#include "helper_store.h"

#include "store/atomicwrite.h"
#include "store/desttable.h"
#include "store/leftovers.h"
#include "store/processes.h"
#include "store/tablefile.h"
#include "store/tablelock.h"
#include "store/vn.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <optional>

namespace {

// Works on real files in one temporary folder that all tests share. The part of other people is
// played by writing tables, lock files and journal notes directly, after which the table
// functions, TableLock and removeLeftovers have to react to them. For the crash case the program
// starts itself a second time with --hold-save; main then runs holdSave, which waits in the middle
// of a save until the parent kills it. The open table, the journal folder and the umask belong to
// the whole process, so cleanup resets them after each test and data row.
DestTable tableWith(const QString& name)
{
    DestTable t = DestTable::makeEmpty();
    t.writeKojin(makeKojin(name, QStringLiteral("あ")), 0, -1, nullptr);
    return t;
}

struct stat statOf(const QString& path)
{
    // Zeroed first because the result of stat is not checked: a missing file shows up as mode 0
    // and size 0.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// A group other than the process's own that files may be given: any group for root, else one
// of the user's supplementary groups; nullopt when there is none.
std::optional<gid_t> secondGroup()
{
    // Root may give a file to any group, so it takes 1, or 2 when 1 is already its own.
    if (::geteuid() == 0)
        return ::getegid() == 1 ? gid_t(2) : gid_t(1);
    gid_t groups[256];
    // With more than 256 groups the call returns -1, the loop does not run, and the tests that
    // need a second group are skipped.
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n; ++i)
        if (groups[i] != ::getegid())
            return groups[i];
    return std::nullopt;
}

// The number of a process that has ended.
qint64 goneProcess()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

// Builds the text with the same lockFileText that real locks use, so the rows follow the format.
// User and full name are fixed because lockFound compares them.
QByteArray lockText(const QString& host, qint64 pid, const QDateTime& since)
{
    LockOwner o;
    o.user = QStringLiteral("yamada");
    o.fullName = QStringLiteral("山田 太郎");
    o.host = host;
    o.pid = pid;
    o.since = since;
    return lockFileText(o);
}

void setFileTime(const QString& path, const QDateTime& when)
{
    // The first entry is the access time and the second the modification time, both in whole
    // seconds.
    const timeval times[2] = {{time_t(when.toSecsSinceEpoch()), 0}, {time_t(when.toSecsSinceEpoch()), 0}};
    ::utimes(QFile::encodeName(path).constData(), times);
}

} // namespace

class TestSharedFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void replacedFileKeepsModeAndGroup_data();
    void replacedFileKeepsModeAndGroup();
    void newFileTakesTheFolderDefaults();

    void saveStopsAtAnotherVersion_data();
    void saveStopsAtAnotherVersion();

    void lockFileContents();
    void lockFound_data();
    void lockFound();
    void lockOfAnotherEditorIsLeftAtRelease();
    void noLockWhereNoneCanBeMade();

    void leftoversOfEndedProcesses_data();
    void leftoversOfEndedProcesses();
    void killedSaveIsCleanedUp();

    void privateFolder();

private:
    // Deleted with its content when the test object goes. cleanup removes no files, so a test that
    // needs a path to be free deletes it itself.
    QTemporaryDir root_;
    QString dir_;
};

void TestSharedFiles::initTestCase()
{
    QVERIFY(root_.isValid());
    dir_ = root_.path();
}

// Also runs after a failed check, which leaves the test function early, so what a test has to undo
// for the next one belongs here.
void TestSharedFiles::cleanup()
{
    (void)VN_closeDataBase(1);
    // With the journal still set, later saves and removeLeftovers would go on using the folder of
    // an earlier row.
    setLeftoverJournal(QString());
    ::umask(022);
}

void TestSharedFiles::replacedFileKeepsModeAndGroup_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherGroup");
    // 0664 and 0666 hold bits that a umask of 022 would take away, 0664 becoming 0644, so these
    // rows fail if the replacement merely gets the mode of a new file. The rows without another
    // group run for any user.
    QTest::newRow("group may write") << 0664 << true;
    QTest::newRow("group may read") << 0640 << true;
    QTest::newRow("owner alone") << 0600 << false;
    QTest::newRow("everyone may write") << 0666 << false;
}

void TestSharedFiles::replacedFileKeepsModeAndGroup()
{
    QFETCH(int, mode);
    QFETCH(bool, otherGroup);
    const std::optional<gid_t> group = secondGroup();
    // Skips this row alone; the rows that need no second group still run.
    if (otherGroup && !group)
        QSKIP("the test user is in no second group");
    const QString path = dir_ + QStringLiteral("/shared.mrv");
    QCOMPARE(saveTableFile(path, tableWith(QStringLiteral("元"))), FileResult::ok);
    const QByteArray native = QFile::encodeName(path);
    // An owner of -1 leaves the owner as it is and changes the group alone.
    if (otherGroup)
        QCOMPARE(::chown(native.constData(), uid_t(-1), *group), 0);
    QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
    // A privileged process keeps the owner as well.
    const bool root = ::geteuid() == 0;
    // Needs root, since an ordinary user cannot give a file away.
    if (root)
        QCOMPARE(::chown(native.constData(), 1, uid_t(-1)), 0);
    // Taken after the group, mode and owner were set, so it is what both saves have to keep.
    const struct stat before = statOf(path);

    QCOMPARE(saveTableFile(path, tableWith(QStringLiteral("新"))), FileResult::ok);
    // The lower-level write is tested on the result of the first save, so a loss in either one
    // shows below.
    QVERIFY(writeFileAtomically(path, serializeTable(tableWith(QStringLiteral("もう一度")))));
    const struct stat after = statOf(path);
    // The mask includes the set-ID and sticky bits, so a bit that was added shows as well.
    QCOMPARE(int(after.st_mode & 07777), mode);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_uid, before.st_uid);
}

void TestSharedFiles::newFileTakesTheFolderDefaults()
{
    ::umask(027);
    const QString plain = dir_ + QStringLiteral("/new.mrv");
    // An existing file would pass on its own mode instead of the defaults.
    QFile::remove(plain);
    QCOMPARE(saveTableFile(plain, tableWith(QStringLiteral("新"))), FileResult::ok);
    // 0666 without the bits of umask 027 is 0640.
    QCOMPARE(int(statOf(plain).st_mode & 07777), 0640);
    QCOMPARE(statOf(plain).st_gid, ::getegid());

    // A folder with the set-group-ID bit gives a new file its own group.
    const std::optional<gid_t> group = secondGroup();
    if (!group)
        QSKIP("the test user is in no second group");
    const QString folder = dir_ + QStringLiteral("/team");
    QVERIFY(QDir().mkpath(folder));
    const QByteArray native = QFile::encodeName(folder);
    QCOMPARE(::chown(native.constData(), uid_t(-1), *group), 0);
    // The leading 2 is the set-group-ID bit, which makes files created in the folder take the
    // folder's group.
    QCOMPARE(::chmod(native.constData(), 02770), 0);
    const QString shared = folder + QStringLiteral("/team.mrv");
    QCOMPARE(saveTableFile(shared, tableWith(QStringLiteral("新"))), FileResult::ok);
    QCOMPARE(statOf(shared).st_gid, *group);
    // The bit affects the group and not the mode: umask 027 is still in force and gives 0640
    // again. The mask leaves special bits out of the comparison.
    QCOMPARE(int(statOf(shared).st_mode & 0777), 0640);
}

void TestSharedFiles::saveStopsAtAnotherVersion_data()
{
    // Names what happens to the file between opening the table and saving it. A touch stops the
    // save although the bytes are unchanged, while a removed file does not, as there is no version
    // left to overwrite.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("stops");
    QTest::newRow("saved by someone else") << QStringLiteral("save") << true;
    QTest::newRow("same size and time, other bytes") << QStringLiteral("same size and time") << true;
    QTest::newRow("only touched") << QStringLiteral("touch") << true;
    QTest::newRow("removed") << QStringLiteral("remove") << false;
    QTest::newRow("nothing") << QString() << false;
}

void TestSharedFiles::saveStopsAtAnotherVersion()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, stops);
    const QString path = dir_ + QStringLiteral("/office.mrv");
    QCOMPARE(saveTableFile(path, tableWith(QStringLiteral("最初の宛先"))), FileResult::ok);
    QCOMPARE(VN_openDataBase(path), kVnOk);
    // Gives the open table a change of its own, which must outlive the refused saves and reach the
    // disk in the end.
    QVERIFY(addKojin(QStringLiteral("こちらの宛先"), QStringLiteral("こちら")) > 0);

    const struct stat before = statOf(path);
    if (meanwhile == QLatin1String("save")) {
        // Writes past the open table, just as another person's save would.
        QCOMPARE(saveTableFile(path, tableWith(QStringLiteral("他の人の宛先"))), FileResult::ok);
    } else if (meanwhile == QLatin1String("same size and time")) {
        // Another table of exactly the same size, given the old file's time.
        QCOMPARE(saveTableFile(path, tableWith(QStringLiteral("最初の宛名"))), FileResult::ok);
        QCOMPARE(statOf(path).st_size, before.st_size);
        // Puts the old times back to the nanosecond, so a check of size and modification time
        // alone would take this for the old version.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    } else if (meanwhile == QLatin1String("touch")) {
        // Five seconds ahead makes the time differ even if the table was saved within the current
        // second.
        setFileTime(path, QDateTime::currentDateTime().addSecs(5));
    } else if (meanwhile == QLatin1String("remove")) {
        QVERIFY(QFile::remove(path));
    }
    // The other version as it stands now; both refused saves have to leave exactly these bytes.
    const QByteArray onDisk = fileBytes(path);

    // Starts at -1, which is neither answer, so an untouched result is noticed.
    int16_t changed = -1;
    QCOMPARE(VN_diskChanged(changed), kVnOk);
    QCOMPARE(changed, int16_t(stops ? 1 : 0));
    if (stops) {
        QCOMPARE(VN_closeDataBase(0), kVnChangedOnDisk);
        QCOMPARE(fileBytes(path), onDisk);
        // Saving under the table's own name must be refused just like the plain close, and the
        // first refusal must not have made the new version acceptable.
        QCOMPARE(VN_closeAndFileName(path, 1), kVnChangedOnDisk);
        QCOMPARE(fileBytes(path), onDisk);
        // A refused save must not leave its temporary file beside the table.
        QStringList left = QDir(dir_).entryList({QStringLiteral("office.mrv.*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
        // The table is still open with its change; the user chose to overwrite.
        QVERIFY(findByName(QStringLiteral("こちらの宛先")) > 0);
        // Makes the version on disk the expected one without giving up the open table's change, so
        // the close that follows may overwrite it. Without this call it would be refused again.
        QCOMPARE(VN_takeDiskVersion(), kVnOk);
    }
    // Saves in every row; where the file was removed, this creates it again.
    QCOMPARE(VN_closeDataBase(0), kVnOk);
    QCOMPARE(VN_openDataBase(path), kVnOk);
    QVERIFY(findByName(QStringLiteral("こちらの宛先")) > 0);
    // The version just saved is the one the next save expects.
    QVERIFY(addKojin(QStringLiteral("次の宛先"), QStringLiteral("つぎ")) > 0);
    QCOMPARE(VN_closeDataBase(0), kVnOk);
}

void TestSharedFiles::lockFileContents()
{
    const QString table = dir_ + QStringLiteral("/得意先 一覧.mrv");
    // The lock name is the table's file name between .~lock. and a hash sign, with blanks and
    // Japanese characters left as they are.
    const QString lockPath = dir_ + QStringLiteral("/.~lock.得意先 一覧.mrv#");
    QCOMPARE(lockFilePath(table), lockPath);
    TableLock lock;
    QCOMPARE(lock.acquire(table), TableLock::Result::locked);
    const QByteArray text = fileBytes(lockPath);
    const std::optional<LockOwner> owner = parseLockFile(text);
    QVERIFY2(owner, text.constData());
    QCOMPARE(owner->user, thisUserName());
    QCOMPARE(owner->host, thisHostName());
    QCOMPARE(owner->pid, qint64(::getpid()));
    // Allows a minute in either direction between taking the lock and this check, with both times
    // in UTC.
    QVERIFY(qAbs(owner->since.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    // The first line carries the format's name and number, and the user comes next.
    QVERIFY(text.startsWith("karumio-lock 1\nuser="));
    QCOMPARE(int(statOf(lockPath).st_mode & 0777), 0644);   // others may read who has it
    // Nobody else holds it: this process's own lock does not count.
    QVERIFY(!tableHolder(table));
    // Taken again for the same table (reopened after a save), it stays as it is.
    QCOMPARE(lock.acquire(table), TableLock::Result::locked);
    // Equal bytes mean that the start time was not renewed either.
    QCOMPARE(fileBytes(lockPath), text);
    lock.release();
    QVERIFY(!QFile::exists(lockPath));
    // Finds the lock itself as well as any temporary file made while writing it.
    QStringList left = QDir(dir_).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void TestSharedFiles::lockFound_data()
{
    // For a lock from this machine the process decides, whatever the age; for one from elsewhere
    // the age decides, because its process cannot be looked up here.
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<int>("ageSecs");       // age of the lock file
    QTest::addColumn<bool>("held");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString here = thisHostName();
    QTest::newRow("process here has ended") << lockText(here, goneProcess(), now) << 0 << false;
    // The parent process is still there while the test runs, so even a lock three days old counts.
    QTest::newRow("process here runs") << lockText(here, qint64(::getppid()), now.addDays(-3)) << 0 << true;
    QTest::newRow("this process") << lockText(here, qint64(::getpid()), now) << 0 << false;
    // Process 1 also exists on this machine. Looking it up without comparing the host would make
    // the two-day row below count as held.
    QTest::newRow("other machine, an hour") << lockText(QStringLiteral("pc-other"), 1, now.addSecs(-3600)) << 0 << true;
    QTest::newRow("other machine, two days") << lockText(QStringLiteral("pc-other"), 1, now.addDays(-2)) << 0 << false;
    // A start two days in the future comes from a clock that is ahead and must not pass for an old
    // lock.
    QTest::newRow("other machine, clock ahead") << lockText(QStringLiteral("pc-other"), 1, now.addDays(2)) << 0 << true;
    // The length is given because the text starts with a zero byte, where a plain literal would
    // end: 2 bytes and the 7 of the word make 9.
    QTest::newRow("unreadable, fresh") << QByteArray("\x00\x01garbage", 9) << 0 << true;
    // Text that cannot be parsed has no start time, so the age of the file counts instead: 2 *
    // 86400 is 172800 seconds.
    QTest::newRow("unreadable, two days") << QByteArray("garbage") << 2 * 86400 << false;
    QTest::newRow("empty, fresh") << QByteArray() << 0 << true;
}

void TestSharedFiles::lockFound()
{
    QFETCH(QByteArray, lock);
    QFETCH(int, ageSecs);
    QFETCH(bool, held);
    const QString table = dir_ + QStringLiteral("/held.mrv");
    const QString lockPath = lockFilePath(table);
    QVERIFY(writeBytes(lockPath, lock));
    if (ageSecs > 0)
        setFileTime(lockPath, QDateTime::currentDateTime().addSecs(-ageSecs));

    // Asking for the holder and trying to take the lock must reach the same verdict.
    QCOMPARE(tableHolder(table).has_value(), held);
    LockOwner holder;
    TableLock mine;
    const TableLock::Result r = mine.acquire(table, &holder);
    if (held) {
        QCOMPARE(r, TableLock::Result::heldByOther);
        QCOMPARE(fileBytes(lockPath), lock);   // left as it was
        // An unreadable lock still blocks the table, but its owner is then reported as unknown.
        if (parseLockFile(lock)) {
            QCOMPARE(holder.user, QStringLiteral("yamada"));
            // Compares just the first line, since the text goes on after the line break.
            QCOMPARE(describeLockOwner(holder).section(QStringLiteral("\r\n"), 0, 0),
                     QStringLiteral("使用者: yamada (山田 太郎) / ") + holder.host);
        } else {
            QVERIFY(!holder.known);
            QVERIFY(describeLockOwner(holder).startsWith(QStringLiteral("使用者: 不明\r\n使用開始: ")));
        }
        // The lock was refused to mine, so the test itself has to delete the file.
        QFile::remove(lockPath);
    } else {
        // Stale (or this process's own): taken over.
        QCOMPARE(r, TableLock::Result::locked);
        // Taking over must replace the old text with this process's own entry, not merely report
        // success.
        const std::optional<LockOwner> owner = parseLockFile(fileBytes(lockPath));
        QVERIFY(owner);
        QCOMPARE(owner->pid, qint64(::getpid()));
        mine.release();
        QVERIFY(!QFile::exists(lockPath));
    }
}

void TestSharedFiles::lockOfAnotherEditorIsLeftAtRelease()
{
    const QString table = dir_ + QStringLiteral("/taken.mrv");
    TableLock lock;
    QCOMPARE(lock.acquire(table), TableLock::Result::locked);
    // Someone took the table over meanwhile (after judging this lock stale).
    const QByteArray theirs = lockText(QStringLiteral("pc-other"), 42, QDateTime::currentDateTimeUtc());
    QVERIFY(writeBytes(lockFilePath(table), theirs));
    // release has to check whose entry the file holds now. Deleting by name alone would take away
    // the other editor's lock.
    lock.release();
    QCOMPARE(fileBytes(lockFilePath(table)), theirs);
    QFile::remove(lockFilePath(table));
}

void TestSharedFiles::noLockWhereNoneCanBeMade()
{
    // No file can be made in /proc, by any user.
    TableLock lock;
    // A result of its own, apart from heldByOther, lets a caller tell a folder that takes no lock
    // from a table in use.
    QCOMPARE(lock.acquire(QStringLiteral("/proc/karumio-table.mrv")), TableLock::Result::unavailable);
    QVERIFY(!lock.isHeld());
    QVERIFY(!tableHolder(QStringLiteral("/proc/karumio-table.mrv")));
}

void TestSharedFiles::leftoversOfEndedProcesses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("process");   // "gone", "running", "other host"
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<bool>("removed");
    // A save's temporary file is the table's name with six characters added; a working file has
    // its six between karumio- and .mrv. The last two rows break these patterns and must survive
    // although the process has ended.
    QTest::newRow("save of an ended process") << "office.mrv.Ab12Cd" << "save" << "gone" << true << true;
    QTest::newRow("working file of an ended process") << "karumio-x1Y2z3.mrv" << "work" << "gone" << true << true;
    QTest::newRow("save still running") << "office.mrv.Ab12Ce" << "save" << "running" << true << false;
    QTest::newRow("process of another machine") << "office.mrv.Ab12Cf" << "save" << "other host" << true << false;
    // The note names another inode, so the file now at this path is not the one the process left
    // behind.
    QTest::newRow("another file under the name since") << "office.mrv.Ab12Cg" << "save" << "gone" << false << false;
    QTest::newRow("not named as a save") << "office.mrv" << "save" << "gone" << true << false;
    QTest::newRow("not named as a working file") << "karumio-notes.txt" << "work" << "gone" << true << false;
}

void TestSharedFiles::leftoversOfEndedProcesses()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, process);
    QFETCH(bool, sameFile);
    QFETCH(bool, removed);
    const QString journal = dir_ + QStringLiteral("/journal");
    // Starts with an empty journal, so the number removed below comes from this row's note alone.
    QDir(journal).removeRecursively();
    QVERIFY(QDir().mkpath(journal));
    setLeftoverJournal(journal);

    const QString path = dir_ + QLatin1Char('/') + name;
    QVERIFY(writeBytes(path, "left"));
    // The file has to exist before the note is written, because the note records its device and
    // inode.
    const struct stat st = statOf(path);
    // Written by hand in the journal's format. Host and path are percent-encoded, so no character
    // in them can break the one-line fields. Adding 1 to the inode makes the note speak of a
    // different file.
    QByteArray note = "karumio-pending 1\nkind=" + kind.toUtf8() + "\nhost="
        + (process == QLatin1String("other host") ? QByteArray("pc-other") : thisHostName().toUtf8().toPercentEncoding())
        + "\npid=" + QByteArray::number(process == QLatin1String("running") ? qint64(::getppid()) : goneProcess())
        + "\nfile=" + QByteArray::number(quint64(st.st_dev)) + ':'
        + QByteArray::number(quint64(st.st_ino) + (sameFile ? 0 : 1)) + "\npath=" + QFile::encodeName(path).toPercentEncoding() + '\n';
    // Without this check, a malformed note would let the rows that expect the file to stay pass
    // for the wrong reason.
    QVERIFY(parseLeftoverNote(note));
    QVERIFY(writeBytes(journal + QStringLiteral("/note-abc123"), note));

    QCOMPARE(removeLeftovers(), removed ? 1 : 0);
    QCOMPARE(QFile::exists(path), !removed);
    // The note of a process that still may remove its file stays; the others go.
    const bool noteStays = process != QLatin1String("gone");
    // A file that does not match its note is kept while the note goes, as with office.mrv above:
    // removeLeftovers returns 0 and the journal is empty.
    QCOMPARE(QFile::exists(journal + QStringLiteral("/note-abc123")), noteStays);
    QFile::remove(path);
}

// A process killed in the middle of a save, and with a new table's working file: the next start
// removes both files, and the table saved is as it was.
void TestSharedFiles::killedSaveIsCleanedUp()
{
    const QString journal = dir_ + QStringLiteral("/journal-kill");
    const QString table = dir_ + QStringLiteral("/killed.mrv");
    QCOMPARE(saveTableFile(table, tableWith(QStringLiteral("元"))), FileResult::ok);
    const QByteArray before = fileBytes(table);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Sends the child's temporary working file into the test folder, beside the table it saves.
    env.insert(QStringLiteral("TMPDIR"), dir_);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-save"), table, journal});
    // holdSave prints its line after both files exist, so waiting for output ensures that the kill
    // comes in the middle of the save.
    QVERIFY(child.waitForReadyRead(20000));
    const QString working = QString::fromUtf8(child.readLine()).trimmed();
    QVERIFY2(QFile::exists(working), qPrintable(working));
    const QStringList during = QDir(dir_).entryList({QStringLiteral("killed.mrv.*")}, QDir::Files);
    // Exactly one temporary file shows that the save has begun and has not yet replaced the table.
    QCOMPARE(during.size(), 1);
    // The child gets no chance to run destructors or handlers, so both files stay behind.
    child.kill();
    // Also collects the ended child; until then its process number would still exist and its files
    // would count as in use.
    QVERIFY(child.waitForFinished(20000));

    setLeftoverJournal(journal);
    // One is the working file, the other the unfinished save.
    QCOMPARE(removeLeftovers(), 2);
    QVERIFY(!QFile::exists(working));
    QVERIFY(QDir(dir_).entryList({QStringLiteral("killed.mrv.*")}, QDir::Files).isEmpty());
    QVERIFY(QDir(journal).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The table itself was not touched by the interrupted save.
    QCOMPARE(fileBytes(table), before);
}

void TestSharedFiles::privateFolder()
{
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QString runtime = dir_ + QStringLiteral("/run");
    QVERIFY(QDir().mkpath(runtime));
    const QString tmp = dir_ + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(tmp));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("TMPDIR", QFile::encodeName(tmp));

    // The runtime folder counts only while nobody else may enter it.
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    QCOMPARE(privateRuntimeFolder(), runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0755);
    const QString own = tmp + QStringLiteral("/karumio-") + QString::number(::geteuid());
    // Mode 0755 lets others enter, so the answer moves to a folder under TMPDIR named after the
    // user number, which is created with mode 0700.
    QCOMPARE(privateRuntimeFolder(), own);
    QCOMPARE(int(statOf(own).st_mode & 0777), 0700);
    // A link in its place (made by someone else first) is never used.
    QVERIFY(QDir(own).removeRecursively());
    // The link leads to a real folder of this same user, so an owner check that follows links
    // would not notice it.
    QVERIFY(QFile::link(runtime, own));
    // An empty string means that there is no private folder to use.
    QCOMPARE(privateRuntimeFolder(), QString());
    // Removes the link itself and leaves the folder it points to.
    QFile::remove(own);
    // A folder of another user in its place neither.
    if (::geteuid() == 0) {
        QVERIFY(QDir().mkdir(own));
        // Giving a folder to another user takes root, which is why this part is not run for
        // others.
        QCOMPARE(::chown(QFile::encodeName(own).constData(), 1, 1), 0);
        QCOMPARE(privateRuntimeFolder(), QString());
        QVERIFY(QDir(own).removeRecursively());
    }
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    qputenv("TMPDIR", oldTmp);
}

// The child of killedSaveIsCleanedUp: makes a working file and starts a save of `table`, says
// where the working file is, and waits to be killed.
static int holdSave(const QString& table, const QString& journal)
{
    // Has to come before the working file and the save, so that notes for both reach the journal
    // the parent reads.
    setLeftoverJournal(journal);
    QString working;
    // On failure the child ends without printing, and the parent's wait for output fails.
    if (VN_getTempPathAndName(working) != 0 || VN_createDataBase(working) != 0)
        return 1;
    // The save is opened and written but not completed, so its data is still in the temporary file
    // beside the table.
    AtomicFile file(table);
    if (!file.open() || file.device()->write(serializeTable(tableWith(QStringLiteral("途中")))) <= 0)
        return 1;
    std::printf("%s\n", QFile::encodeName(working).constData());
    // Standard output is a pipe here and therefore buffered; without the flush the line would stay
    // in the child and the parent would wait out its 20 seconds.
    std::fflush(stdout);
    ::pause();
    return 0;
}

int main(int argc, char** argv)
{
    // Has to be decided before QTest::qExec gets the arguments, as it does not know this option.
    // The four are the program, the option, the table and the journal.
    if (argc == 4 && qstrcmp(argv[1], "--hold-save") == 0) {
        QCoreApplication app(argc, argv);
        return holdSave(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestSharedFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedfiles.moc"
