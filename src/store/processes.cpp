/*
 * Asks the system for the host name, the user's entry, running processes and folder rights.
 * processIsGone joins two of these answers: the host must equal thisHostName, and processRuns must
 * not find the number. privateRuntimeFolder tries two folders in turn and returns one only when
 * isPrivateFolder accepts it.
 */
#include "processes.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

QString thisHostName()
{
    // gethostname need not end a shortened name with a NUL; the zeroed byte kept out of its size
    // does.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return QStringLiteral("localhost");
    return QString::fromLocal8Bit(name);
}

namespace {

const passwd* thisUserEntry()
{
    // The entry may be overwritten by a later lookup, so callers copy its texts at once.
    return ::getpwuid(::geteuid());
}

} // namespace

QString thisUserName()
{
    const passwd* pw = thisUserEntry();
    if (pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::geteuid());
}

QString thisUserFullName()
{
    const passwd* pw = thisUserEntry();
    if (!pw || !pw->pw_gecos)
        return QString();
    return QString::fromLocal8Bit(pw->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
}

qint64 thisProcessId()
{
    return qint64(::getpid());
}

bool processRuns(qint64 pid)
{
    // kill takes 0 and negative numbers as process groups, and a larger number would not survive
    // the cast.
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // EPERM: it runs, under another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool processIsGone(const QString& host, qint64 pid)
{
    return host == thisHostName() && !processRuns(pid);
}

namespace {

// A directory itself (not a link to one) of this user that nobody else may enter or change.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) == 0;
}

} // namespace

QString privateRuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/') && isPrivateFolder(runtime))
        return QFile::decodeName(runtime);

    const QString own = QDir::tempPath() + QStringLiteral("/karumio-") + QString::number(::geteuid());
    const QByteArray native = QFile::encodeName(own);
    // A folder that exists already passes here; the checks below decide whether it is used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st {};
    // Type and owner come before chmod, which would follow a link.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return QString();
    // The user's own folder with wider rights (a file-creation mask, a change by hand) is closed.
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QString();
    return isPrivateFolder(native) ? own : QString();
}
