#include "atomicwrite.h"

#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// Asks the file system whether it holds every byte written. A network or quota-limited file
// system may report a lost write only here. A file system that cannot sync (EINVAL, EROFS,
// ENOTSUP) has nothing more to report.
bool syncedToDisk(QSaveFile& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return true;
    while (::fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
    }
    return true;
}

} // namespace

bool commitSaveFile(QSaveFile& file)
{
    if (!file.isOpen())
        return false;
    // flush() hands the buffered bytes to the system in one piece and fails when any of them
    // could not be written; what it leaves behind would go unchecked into commit().
    bool ok = file.error() == QFileDevice::NoError && file.flush()
        && file.error() == QFileDevice::NoError && file.bytesToWrite() == 0
        && syncedToDisk(file);
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeFileAtomically(const QString& path, const QByteArray& data, FileAccess access)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (access == FileAccess::ownerOnly
        && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return commitSaveFile(file);
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
