// Atomic file writes that notice every lost byte. QSaveFile keeps up to 16 KB in its own buffer
// and its commit() does not report a failure of the final flush, so a full disk could leave an
// empty or cut file in place of the old one. Every write that replaces a file goes through here.
#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Flushes `file`, checks that no write failed and that the file system holds every byte
// (fsync), then commits. On any failure the new file is dropped (cancelWriting) and the
// previous file stays byte for byte; the result is false.
// The caller must still check the result of each of its own write() calls: a write that
// returns fewer bytes than it was given is a failure (the disk is full), never a reason to
// write the rest again.
bool commitSaveFile(QSaveFile& file);

// Who may read the file a write leaves: `keep` gives a new file the process's default mode
// and a replaced file its old one; `ownerOnly` makes it readable and writable by its owner
// alone (0600), also when it replaces a file that others could read. The mode is set before
// any byte is written.
enum class FileAccess { keep, ownerOnly };

// Replaces the file `path` by `data` atomically; false (and the old file whole) on any failure.
bool writeFileAtomically(const QString& path, const QByteArray& data, FileAccess access = FileAccess::keep);

// A process over its file-size limit (ulimit -f) is killed by SIGXFSZ unless it ignores the
// signal; ignored, the write fails with EFBIG and the save reports the failure like any other.
// Called once at start-up; calling it again does no harm.
void ignoreFileSizeSignal();
