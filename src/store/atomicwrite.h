// Atomic file writes that notice every lost byte. QSaveFile keeps up to 16 KB in its own buffer
// and its commit() does not report a failure of the final flush, so a full disk could leave an
// empty or cut file in place of the old one. Every write that replaces a file goes through here.
#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Flushes `file`, checks that no write failed and that the file system holds every byte
// (fsync), then commits. On any failure the new file is dropped (cancelWriting) and the
// previous file stays byte for byte; the result is false and `error` (when given) receives
// the reason as the system gives it.
// The caller must still check the result of each of its own write() calls: a write that
// returns fewer bytes than it was given is a failure (the disk is full), never a reason to
// write the rest again.
bool commitSaveFile(QSaveFile& file, QString* error = nullptr);

// Replaces the file `path` by `data` atomically; false (and the old file whole) on any failure,
// with its reason in `error` when given.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// Whether commits ask the file system to hold every byte (fsync) before they replace a file.
// On by default and in the program; only a harness that writes thousands of throw-away files a
// second turns it off. A failed write is still reported without it.
void setSyncOnCommit(bool on);

// A process over its file-size limit (ulimit -f) is killed by SIGXFSZ unless it ignores the
// signal; ignored, the write fails with EFBIG and the save reports the failure like any other.
// Called once at start-up; calling it again does no harm.
void ignoreFileSizeSignal();
