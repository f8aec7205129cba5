// Atomic file writes that notice every lost byte. QSaveFile keeps up to 16 KB in its own buffer
// and its commit() does not report a failure of the final flush, so a full disk could leave an
// empty or cut file in place of the old one. Every write that replaces a file goes through here.
#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Flushes `file`, checks that no write failed, then commits. On any failure the new file is
// dropped (cancelWriting) and the previous file stays byte for byte; the result is false.
// The caller must still check the result of each of its own write() calls.
bool commitSaveFile(QSaveFile& file);

// Replaces the file `path` by `data` atomically; false (and the old file whole) on any failure.
bool writeFileAtomically(const QString& path, const QByteArray& data);
