/*
 * Keeps one recovery copy per process as a table file plus a small text description, and finds the
 * copies that ended processes left behind. Writing takes the file stamp, saves the table, then
 * saves the description built by recoveryInfoText. Searching goes the other way: it starts from
 * the descriptions, parses each one and drops those that fail a check. The description is what
 * makes a copy count, so it is written last and removed first.
 */
#include "recovery.h"

#include "atomicwrite.h"
#include "notefile.h"
#include "processes.h"
#include "vn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>

namespace {

const QByteArray kInfoMagic = QByteArrayLiteral("karumio-recovery 1");

// The name of this process's copy: host and process number, with only characters that every
// file system takes.
QString ownBaseName()
{
    QString host = thisHostName();
    // The host name in the description stays unchanged; only the file name is altered. Host
    // "büro.lan" with process 42 gives "b_ro.lan-42".
    for (QChar& c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    return host + QLatin1Char('-') + QString::number(thisProcessId());
}

} // namespace

QByteArray recoveryInfoText(const RecoveryInfo& info)
{
    QByteArray out = kInfoMagic + '\n';
    // Percent encoding keeps a path with a line break on one line: "/a b" is written as
    // "%2Fa%20b".
    out += "table=" + QFile::encodeName(info.table).toPercentEncoding() + '\n';
    out += "stamp=" + info.stamp.toUtf8() + '\n';
    out += "written=" + info.written.toUTC().toString(Qt::ISODate).toUtf8() + '\n';
    out += "host=" + info.host.toUtf8().toPercentEncoding() + '\n';
    out += "pid=" + QByteArray::number(info.pid) + '\n';
    return out;
}

std::optional<RecoveryInfo> parseRecoveryInfo(const QByteArray& text)
{
    const auto values = readNoteLines(text, kInfoMagic);
    // A missing table line is refused, while an empty one is valid and means a new table.
    if (!values || !values->contains("table"))
        return std::nullopt;
    RecoveryInfo info;
    info.table = QFile::decodeName(QByteArray::fromPercentEncoding(values->value("table")));
    info.stamp = QString::fromUtf8(values->value("stamp"));
    info.written = QDateTime::fromString(QString::fromUtf8(values->value("written")), Qt::ISODate).toUTC();
    info.host = QString::fromUtf8(QByteArray::fromPercentEncoding(values->value("host")));
    bool pid = false;
    info.pid = values->value("pid").toLongLong(&pid);
    const bool table = info.table.isEmpty() || QDir::isAbsolutePath(info.table);
    // A relative path would depend on the folder the next start runs in, so only an absolute or
    // empty one passes.
    if (!table || !FileStamp::fromText(info.stamp) || !pid || info.pid <= 0 || info.host.isEmpty()
        || !info.written.isValid())
        return std::nullopt;
    return info;
}

QString recoveryFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/karumio/recovery");
    // The mode is set only when the folder is made here; one that exists keeps its permissions.
    if (!QFileInfo(dir).isDir()) {
        if (!QDir().mkpath(dir))
            return QString();
        // The copies hold the user's tables: nobody else reads them.
        ::chmod(QFile::encodeName(dir).constData(), 0700);
    }
    return dir;
}

bool writeRecoveryCopy(const QString& table)
{
    const QString dir = recoveryFolder();
    if (dir.isEmpty())
        return false;
    const QString base = dir + QLatin1Char('/') + ownBaseName();
    RecoveryInfo info;
    info.table = table.isEmpty() ? QString() : QFileInfo(table).absoluteFilePath();
    // The stamp is taken before anything is written, so a failure here leaves the previous copy
    // and its description untouched.
    if (VN_diskVersion(info.stamp) != 0)
        return false;
    info.written = QDateTime::currentDateTimeUtc();
    info.host = thisHostName();
    info.pid = thisProcessId();
    // The table first: a description always names a whole copy.
    return VN_writeCopy(base + QStringLiteral(".mrv")) == 0
        && writeFileAtomically(base + QStringLiteral(".info"), recoveryInfoText(info));
}

void removeRecoveryCopy()
{
    // The path is built here rather than through recoveryFolder(), which would create the folder
    // just to delete from it.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/karumio/recovery/") + ownBaseName();
    // The description first: a copy without one is never offered.
    QFile::remove(dir + QStringLiteral(".info"));
    QFile::remove(dir + QStringLiteral(".mrv"));
}

QList<FoundRecovery> recoveryCopiesLeft()
{
    QList<FoundRecovery> found;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/karumio/recovery");
    // The names are checked here rather than by a name filter, which would load a regular
    // expression engine at every start.
    const QFileInfoList infos = QDir(dir).entryInfoList(QDir::Files);
    for (const QFileInfo& fi : infos) {
        if (!fi.fileName().endsWith(QLatin1String(".info")))
            continue;
        QFile f(fi.filePath());
        if (fi.isSymLink() || !f.open(QIODevice::ReadOnly))
            continue;
        const std::optional<RecoveryInfo> info = parseRecoveryInfo(f.read(kMostNoteBytes));
        if (!info || !processIsGone(info->host, info->pid))
            continue;
        // Only the last suffix is cut, since host names may hold dots: "pc.lan-42.info" leads to
        // "pc.lan-42.mrv".
        const QString copy = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".mrv");
        if (!QFileInfo(copy).isFile())
            continue;
        found.append({copy, fi.filePath(), *info});
    }
    // Times are stored in whole seconds, so copies written within the same second come in no fixed
    // order.
    std::sort(found.begin(), found.end(),
              [](const FoundRecovery& a, const FoundRecovery& b) { return a.info.written > b.info.written; });
    return found;
}

void removeRecovery(const FoundRecovery& copy)
{
    QFile::remove(copy.infoPath);
    QFile::remove(copy.copyPath);
}
