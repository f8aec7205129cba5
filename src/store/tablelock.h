// The lock of a table file while an editor has it open: a small text file beside the table,
// ".~lock.<file name>#" (the convention of office suites on shared folders), that says who
// opened it (user, host, process) and since when. Other editors read it before they open the
// table for writing, batch runs before they write it. A lock whose process has ended on this
// machine, or that is older than a day and comes from another machine, is stale and is taken
// over. A folder where no lock can be made (read-only) leaves the table without one.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

struct LockOwner {
    QString user;       // login name
    QString fullName;   // from the user database; may be empty
    QString host;
    qint64 pid = 0;
    QDateTime since;    // UTC
    bool known = true;  // false: a lock whose contents cannot be read

    bool sameProcess(const LockOwner& o) const { return host == o.host && pid == o.pid && since == o.since; }
};

// ".~lock.<file name>#" beside the table.
QString lockFilePath(const QString& table);
// This process as the owner of a lock taken now.
LockOwner thisEditor();
QByteArray lockFileText(const LockOwner& owner);
// nullopt when the bytes are not a lock of this program.
std::optional<LockOwner> parseLockFile(const QByteArray& text);

enum class LockState {
    ours,    // this process holds it
    held,    // another editor holds it
    stale,   // its process has ended, or it is from another machine and older than a day
};
// How a lock found beside a table counts at `now`; `fileTime` is the lock file's time of change,
// used when its contents cannot be read.
LockState judgeLock(const LockOwner& owner, const QDateTime& fileTime, const QDateTime& now);

// Who holds a lock and since when, as the messages show it: "使用者: taro (山田 太郎) / pc01"
// CR LF "使用開始: 2024/06/30 10:15" (local time).
QString describeLockOwner(const LockOwner& owner);

// The editor that holds `table` now; nullopt when there is none (no lock, a stale one, or one
// of this process).
std::optional<LockOwner> tableHolder(const QString& table);

class TableLock {
public:
    enum class Result {
        locked,        // the lock is this process's now
        heldByOther,   // another editor holds the table
        unavailable,   // no lock can be made here; the table is open without one
    };

    TableLock() = default;
    ~TableLock() { release(); }
    TableLock(TableLock&& other) noexcept;
    TableLock& operator=(TableLock&& other) noexcept;
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    // Takes the lock of `table` (a lock held before for another table is released first).
    // `holder` receives who holds it for heldByOther.
    Result acquire(const QString& table, LockOwner* holder = nullptr);
    // Removes the lock when it is still this process's (one taken over by another editor is
    // left alone).
    void release();
    bool isHeld() const { return !path_.isEmpty(); }
    // The table whose lock is held; empty when none.
    const QString& table() const { return table_; }

private:
    QString table_;
    QString path_;
    LockOwner owner_;
};
