#include "atomicwrite.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool syncOnCommit = true;

// The system's reason for the last failed call, in the user's language.
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Asks the file system whether it holds every byte written. A network or quota-limited file
// system may report a lost write only here. A file system that cannot sync (EINVAL, EROFS,
// ENOTSUP) has nothing more to report.
bool syncedToDisk(int fd, QString* error)
{
    if (fd < 0 || !syncOnCommit)
        return true;
    while (::fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EINVAL || errno == EROFS || errno == ENOTSUP)
            return true;
        if (error)
            *error = systemReason();
        return false;
    }
    return true;
}

// The process's file-creation mask, read without changing it (other threads may create files).
mode_t creationMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray text = status.read(8192);
        const qsizetype at = text.indexOf("\nUmask:");
        if (at >= 0) {
            bool ok = false;
            const QByteArray value = text.mid(at + 7, text.indexOf('\n', at + 1) - at - 7).trimmed();
            const uint mask = value.toUInt(&ok, 8);
            if (ok)
                return mode_t(mask & 0777);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Gives the new file what `model` (the file it replaces, or the one named) has: the owner (only
// a privileged process may), else the group (when the user is a member of it), then the mode,
// which a change of owner may have cleared. Where there is no such file, the new file gets the
// mode a new file gets here; its group is already the folder's (a folder with the set-group-ID
// bit gives its own). A file for its owner alone keeps the 0600 it was made with, whatever the
// old file allowed.
bool takeOverAttributes(int fd, const QByteArray& model, FileAccess access)
{
    const bool ownerOnly = access == FileAccess::ownerOnly;
    struct stat old {};
    if (::stat(model.constData(), &old) != 0)
        return ::fchmod(fd, ownerOnly ? 0600 : 0666 & ~creationMask()) == 0 || !ownerOnly;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
    }
    // A change of owner may have cleared the mode: it is set again in both cases.
    return ::fchmod(fd, ownerOnly ? 0600 : old.st_mode & 07777) == 0 || !ownerOnly;
}

} // namespace

void setSyncOnCommit(bool on)
{
    syncOnCommit = on;
}

AtomicFile::AtomicFile(const QString& path, FileAccess access)
    : access_(access)
{
    const QFileInfo info(path);
    target_ = info.isSymLink() ? info.symLinkTarget() : path;
}

AtomicFile::~AtomicFile()
{
    dropTemp();
}

bool AtomicFile::open()
{
    error_.clear();
    if (target_.isEmpty() || file_.isOpen())
        return false;
    const QFileInfo info(target_);
    if (info.exists() && (!info.isFile() || !info.isWritable())) {
        error_ = QString::fromLocal8Bit(std::strerror(info.isFile() ? EACCES : EISDIR));
        return false;
    }
    QByteArray name = QFile::encodeName(target_ + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = systemReason();
        return false;
    }
    temp_ = QFile::decodeName(name);
    if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        error_ = file_.errorString();
        ::close(fd);
        ::unlink(name.constData());
        temp_.clear();
        return false;
    }
    note_.note(temp_, fd, LeftoverKind::save);
    return true;
}

void AtomicFile::dropTemp()
{
    if (file_.isOpen())
        file_.close();
    if (!temp_.isEmpty()) {
        note_.forget();
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
    }
}

void AtomicFile::cancel()
{
    dropTemp();
}

CommitResult AtomicFile::commit(const FileStamp* expected)
{
    if (!file_.isOpen() || temp_.isEmpty())
        return CommitResult::failed;
    const int fd = file_.handle();
    // flush() hands the buffered bytes to the system in one piece and fails when any of them
    // could not be written.
    bool written = file_.error() == QFileDevice::NoError && file_.flush()
        && file_.error() == QFileDevice::NoError && file_.bytesToWrite() == 0;
    if (!written)
        error_ = file_.errorString();
    written = written && syncedToDisk(fd, &error_);
    if (!written) {
        dropTemp();
        return CommitResult::failed;
    }
    const QByteArray target = QFile::encodeName(target_);
    if (!takeOverAttributes(fd, model_.isEmpty() ? target : QFile::encodeName(model_), access_)) {
        error_ = systemReason();
        dropTemp();
        return CommitResult::failed;
    }
    // The version on disk is looked at as late as possible: what someone saved before this
    // moment is never replaced.
    if (expected) {
        const FileStamp now = fileStamp(target_);
        if (now.exists && now != *expected) {
            dropTemp();
            return CommitResult::changedOnDisk;
        }
    }
    written_ = fileStampOf(fd);
    file_.close();
    if (file_.error() != QFileDevice::NoError) {
        error_ = file_.errorString();
        dropTemp();
        return CommitResult::failed;
    }
    if (::rename(QFile::encodeName(temp_).constData(), target.constData()) != 0) {
        error_ = systemReason();
        dropTemp();
        return CommitResult::failed;
    }
    temp_.clear();
    note_.forget();
    return CommitResult::ok;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return writeFileAtomically(path, data, FileAccess::keep, error);
}

bool writeFileAtomically(const QString& path, const QByteArray& data, FileAccess access, QString* error)
{
    if (path.isEmpty())
        return false;
    AtomicFile file(path, access);
    if (!file.open()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.device()->write(data) != data.size()) {
        if (error)
            *error = file.device()->errorString();
        file.cancel();
        return false;
    }
    if (file.commit() != CommitResult::ok) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
