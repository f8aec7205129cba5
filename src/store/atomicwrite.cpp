#include "atomicwrite.h"

#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

bool syncOnCommit = true;

// Asks the file system whether it holds every byte written. A network or quota-limited file
// system may report a lost write only here. A file system that cannot sync (EINVAL, EROFS,
// ENOTSUP) has nothing more to report.
bool syncedToDisk(QSaveFile& file, QString* error)
{
    const int fd = file.handle();
    if (fd < 0 || !syncOnCommit)
        return true;
    while (::fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EINVAL || errno == EROFS || errno == ENOTSUP)
            return true;
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

void setError(QString* error, const QSaveFile& file)
{
    if (error && error->isEmpty())
        *error = file.errorString();
}

} // namespace

void setSyncOnCommit(bool on)
{
    syncOnCommit = on;
}

bool commitSaveFile(QSaveFile& file, QString* error)
{
    if (!file.isOpen()) {
        setError(error, file);
        return false;
    }
    // flush() hands the buffered bytes to the system in one piece and fails when any of them
    // could not be written; what it leaves behind would go unchecked into commit().
    bool ok = file.error() == QFileDevice::NoError && file.flush()
        && file.error() == QFileDevice::NoError && file.bytesToWrite() == 0;
    if (!ok)
        setError(error, file);
    ok = ok && syncedToDisk(file, error);
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file);
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file);
        return false;
    }
    if (file.write(data) != data.size()) {
        setError(error, file);
        file.cancelWriting();
        return false;
    }
    return commitSaveFile(file, error);
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
