// Recovery copies: while a table has changes not yet saved, the editor keeps a copy of it in
// the user's data folder (karumio/recovery/), so that a crash, a kill or a lost session loses
// nothing. A copy is two files named after the editor's host and process: "<id>.mrv", the
// table with its changes, and "<id>.info", what it is a copy of (the table's path, or a new
// table; the version of its file the changes were made on; when it was written). A save, or
// changes dropped on purpose, remove the copy; the next start offers the copies of editors
// that are gone.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct RecoveryInfo {
    QString table;        // the table's own file; empty for a new table
    QString stamp;        // the version of that file the changes were made on (FileStamp text)
    QDateTime written;    // UTC
    QString host;
    qint64 pid = 0;
};

QByteArray recoveryInfoText(const RecoveryInfo& info);
// nullopt when the bytes are not the description of a recovery copy.
std::optional<RecoveryInfo> parseRecoveryInfo(const QByteArray& text);

// The folder of the copies, made (readable by the user alone) when missing; empty when it
// cannot be made.
QString recoveryFolder();

// Writes this process's copy of the open table (through VN_writeCopy, then its description),
// replacing the one before. `table` is the table's own file, empty for a new table. False
// when it could not be written.
bool writeRecoveryCopy(const QString& table);
// Removes this process's copy.
void removeRecoveryCopy();

struct FoundRecovery {
    QString copyPath;     // the table of the copy
    QString infoPath;
    RecoveryInfo info;
};
// The copies whose editor has ended on this machine, the newest first.
QList<FoundRecovery> recoveryCopiesLeft();
// Removes a copy found.
void removeRecovery(const FoundRecovery& copy);
