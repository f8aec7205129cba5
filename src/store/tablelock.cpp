#include "tablelock.h"

#include "notefile.h"
#include "processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

const QByteArray kLockMagic = QByteArrayLiteral("karumio-lock 1");
constexpr qint64 kStaleAfterSecs = 24 * 60 * 60;

enum class Made { made, exists, failed };

// Makes the lock file with its whole contents at once: written under a name of its own first
// and then linked to the lock's name, so that nobody ever reads a half-written lock and of two
// editors only one gets the name. A file system without hard links gets an exclusive create.
Made makeLock(const QString& path, const QByteArray& text)
{
    const QByteArray native = QFile::encodeName(path);
    QByteArray temp = native + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Made::failed;
    // Everyone who can see the table may read who has it open.
    const bool written = ::fchmod(fd, 0644) == 0 && writeAllTo(fd, text);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temp.constData());
        return Made::failed;
    }
    Made made = Made::made;
    if (::link(temp.constData(), native.constData()) != 0) {
        if (errno == EEXIST) {
            made = Made::exists;
        } else if (errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP || errno == EMLINK) {
            const int lockFd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (lockFd < 0) {
                made = errno == EEXIST ? Made::exists : Made::failed;
            } else {
                const bool ok = writeAllTo(lockFd, text);
                ::close(lockFd);
                if (!ok) {
                    ::unlink(native.constData());
                    made = Made::failed;
                }
            }
        } else {
            made = Made::failed;
        }
    }
    ::unlink(temp.constData());
    return made;
}

struct FoundLock {
    QByteArray bytes;
    QDateTime fileTime;
};

std::optional<FoundLock> readLock(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    FoundLock found;
    found.fileTime = info.lastModified().toUTC();
    QFile f(path);
    if (!info.isSymLink() && f.open(QIODevice::ReadOnly))
        found.bytes = f.read(kMostNoteBytes);
    return found;
}

LockOwner ownerOf(const FoundLock& found)
{
    if (std::optional<LockOwner> owner = parseLockFile(found.bytes))
        return *owner;
    LockOwner unknown;
    unknown.known = false;
    unknown.since = found.fileTime;
    return unknown;
}

// A value of one line: line breaks and other control characters would make a second line (or
// garble a message), on the way out and on the way in.
QString withoutControls(const QString& text)
{
    QString v = text;
    for (QChar& c : v)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return v;
}

QByteArray lineValue(const QString& text)
{
    return withoutControls(text).toUtf8();
}

} // namespace

QString lockFilePath(const QString& table)
{
    const QFileInfo info(table);
    return info.absoluteDir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'));
}

LockOwner thisEditor()
{
    LockOwner me;
    me.user = thisUserName();
    me.fullName = thisUserFullName();
    me.host = thisHostName();
    me.pid = thisProcessId();
    // Whole seconds, as the file holds them.
    me.since = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    return me;
}

QByteArray lockFileText(const LockOwner& owner)
{
    QByteArray out = kLockMagic + '\n';
    out += "user=" + lineValue(owner.user) + '\n';
    out += "name=" + lineValue(owner.fullName) + '\n';
    out += "host=" + lineValue(owner.host) + '\n';
    out += "pid=" + QByteArray::number(owner.pid) + '\n';
    out += "since=" + owner.since.toUTC().toString(Qt::ISODate).toUtf8() + '\n';
    return out;
}

std::optional<LockOwner> parseLockFile(const QByteArray& text)
{
    const auto values = readNoteLines(text, kLockMagic);
    if (!values)
        return std::nullopt;
    const auto value = [&](const char* key) {
        return withoutControls(QString::fromUtf8(values->value(key))).trimmed();
    };
    LockOwner owner;
    owner.user = value("user");
    owner.fullName = value("name");
    owner.host = value("host");
    bool pid = false;
    owner.pid = value("pid").toLongLong(&pid);
    owner.since = QDateTime::fromString(value("since"), Qt::ISODate).toUTC();
    if (owner.user.isEmpty() || owner.host.isEmpty() || !pid || owner.pid <= 0 || !owner.since.isValid())
        return std::nullopt;
    return owner;
}

LockState judgeLock(const LockOwner& owner, const QDateTime& fileTime, const QDateTime& now)
{
    if (owner.known && owner.host == thisHostName()) {
        if (owner.pid == thisProcessId())
            return LockState::ours;
        return processRuns(owner.pid) ? LockState::held : LockState::stale;
    }
    // Of another machine, or unreadable: its age alone tells. A time in the future (clocks
    // that differ) is not old.
    const QDateTime since = owner.known ? owner.since : fileTime;
    if (since.isValid() && since.secsTo(now) > kStaleAfterSecs)
        return LockState::stale;
    return LockState::held;
}

QString describeLockOwner(const LockOwner& owner)
{
    QString who;
    if (!owner.known) {
        who = QStringLiteral("不明");
    } else {
        who = owner.user;
        if (!owner.fullName.isEmpty() && owner.fullName != owner.user)
            who += QStringLiteral(" (") + owner.fullName + QLatin1Char(')');
        who += QStringLiteral(" / ") + owner.host;
    }
    const QString since = owner.since.isValid()
        ? owner.since.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm"))
        : QStringLiteral("不明");
    return QStringLiteral("使用者: ") + who + QStringLiteral("\r\n使用開始: ") + since;
}

std::optional<LockOwner> tableHolder(const QString& table)
{
    const std::optional<FoundLock> found = readLock(lockFilePath(table));
    if (!found)
        return std::nullopt;
    const LockOwner owner = ownerOf(*found);
    if (judgeLock(owner, found->fileTime, QDateTime::currentDateTimeUtc()) != LockState::held)
        return std::nullopt;
    return owner;
}

TableLock::TableLock(TableLock&& other) noexcept
    : table_(std::exchange(other.table_, QString()))
    , path_(std::exchange(other.path_, QString()))
    , owner_(std::move(other.owner_))
{
}

TableLock& TableLock::operator=(TableLock&& other) noexcept
{
    if (this != &other) {
        release();
        table_ = std::exchange(other.table_, QString());
        path_ = std::exchange(other.path_, QString());
        owner_ = std::move(other.owner_);
    }
    return *this;
}

TableLock::Result TableLock::acquire(const QString& table, LockOwner* holder)
{
    // The table opened again (after a save): the lock stays as it is while it is still ours.
    if (isHeld() && table_ == table) {
        const std::optional<FoundLock> found = readLock(path_);
        const std::optional<LockOwner> owner = found ? parseLockFile(found->bytes) : std::nullopt;
        if (owner && owner->sameProcess(owner_))
            return Result::locked;
        // Taken over by another editor meanwhile: looked at as any lock found.
        path_.clear();
        table_.clear();
    }
    release();
    const QString path = lockFilePath(table);
    const LockOwner me = thisEditor();
    const QByteArray text = lockFileText(me);
    LockOwner last;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Made made = makeLock(path, text);
        if (made == Made::made) {
            table_ = table;
            path_ = path;
            owner_ = me;
            return Result::locked;
        }
        const std::optional<FoundLock> found = readLock(path);
        if (!found) {
            if (made == Made::failed)
                return Result::unavailable;
            continue;   // removed meanwhile: try again
        }
        last = ownerOf(*found);
        switch (judgeLock(last, found->fileTime, QDateTime::currentDateTimeUtc())) {
        case LockState::ours:
            // This process's own lock (the table opened again): it stays as it is.
            table_ = table;
            path_ = path;
            owner_ = last;
            return Result::locked;
        case LockState::held:
            if (holder)
                *holder = last;
            return Result::heldByOther;
        case LockState::stale:
            break;
        }
        if (made == Made::failed)
            return Result::unavailable;   // a stale lock in a folder that takes no new one
        // Taken over: removed only while it still holds what was judged stale, so that a lock
        // another editor made meanwhile stays.
        const std::optional<FoundLock> again = readLock(path);
        if (again && again->bytes == found->bytes)
            QFile::remove(path);
    }
    if (holder)
        *holder = last;
    return Result::heldByOther;
}

void TableLock::release()
{
    if (path_.isEmpty())
        return;
    if (const std::optional<FoundLock> found = readLock(path_)) {
        const std::optional<LockOwner> owner = parseLockFile(found->bytes);
        if (owner && owner->sameProcess(owner_))
            QFile::remove(path_);
    }
    path_.clear();
    table_.clear();
}
