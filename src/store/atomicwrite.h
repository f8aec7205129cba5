// Atomic file writes that notice every lost byte and never replace what someone else saved
// meanwhile. The new contents go to a new file beside the target ("<name>.XXXXXX", readable
// by its owner only while it is written); only when every byte is known to be on the disk
// does it take the target's place, with the target's mode, group (and owner, where the process
// may set it). Every write that replaces a file goes through here.
#pragma once

#include "filestamp.h"
#include "leftovers.h"

#include <QByteArray>
#include <QFile>
#include <QString>

enum class CommitResult {
    ok,
    failed,          // a write, the sync or the replacement failed; the target is as it was
    changedOnDisk,   // the target is no longer the version expected; it is as it was
};

// Who may read the file a write leaves: `keep` gives a new file the process's default mode and
// a replaced file its old one; `ownerOnly` makes it readable and writable by its owner alone
// (0600), also when it replaces a file that others could read.
enum class FileAccess { keep, ownerOnly };

class AtomicFile {
public:
    explicit AtomicFile(const QString& path, FileAccess access = FileAccess::keep);
    // A file neither committed nor cancelled is dropped: the target stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the new file. False when the target exists and may not be written (or is no
    // ordinary file), or the folder takes no new file. A target that is a symbolic link is
    // written where the link points.
    bool open();
    // Where the contents are written. The caller must check the result of each of its own
    // write() calls: a write that takes fewer bytes than it was given is a failure (the disk is
    // full), never a reason to write the rest again.
    QIODevice* device() { return &file_; }
    // Flushes, checks that no write failed and that the file system holds every byte (fsync),
    // gives the new file the mode and group of the file it replaces (a new target gets the
    // mode of the process's file-creation mask and the folder's group), and puts it in the
    // target's place. With `expected`, a target that exists and is no longer that version is
    // not replaced. On any failure the new file is removed and the target stays byte for byte.
    CommitResult commit(const FileStamp* expected = nullptr);
    // Drops the new file.
    void cancel();
    // The file whose mode, group and owner the new file takes at the commit, in place of the
    // target's (a copy keeps the rights of what it copies).
    void takeAttributesFrom(const QString& path) { model_ = path; }
    // The stamp of the file as written, after a commit that succeeded.
    const FileStamp& writtenStamp() const { return written_; }
    // The path written (the target of a link).
    const QString& targetPath() const { return target_; }
    // Why the last open or commit failed, as the system gives it (empty when it did not say).
    const QString& errorString() const { return error_; }

private:
    void dropTemp();

    QString target_;
    FileAccess access_;
    QString model_;
    QString temp_;
    QFile file_;
    PendingFile note_;
    FileStamp written_;
    QString error_;
};

// Replaces the file `path` by `data` atomically; false (and the old file whole) on any failure,
// with its reason in `error` when given.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
bool writeFileAtomically(const QString& path, const QByteArray& data, FileAccess access,
                         QString* error = nullptr);

// Whether commits ask the file system to hold every byte (fsync) before they replace a file.
// On by default and in the program; only a harness that writes thousands of throw-away files a
// second turns it off. A failed write is still reported without it.
void setSyncOnCommit(bool on);

// A process over its file-size limit (ulimit -f) is killed by SIGXFSZ unless it ignores the
// signal; ignored, the write fails with EFBIG and the save reports the failure like any other.
// Called once at start-up; calling it again does no harm.
void ignoreFileSizeSignal();
