// What the main window keeps for its open table beyond the store: the lock beside the table's
// file while it is open, the watch on that file that notices another version saved meanwhile,
// and the timer of the recovery copy of changes not yet saved.
#pragma once

#include "store/tablelock.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class TableGuard : public QObject {
    Q_OBJECT

public:
    // How long after a change the recovery copy is written: changes that follow each other
    // closely are written once.
    static constexpr int kRecoveryDelayMs = 2000;

    explicit TableGuard(QObject* parent = nullptr);

    // Takes the lock of `table` (one held for another table is given up).
    TableLock::Result lock(const QString& table, LockOwner* holder = nullptr) { return lock_.acquire(table, holder); }
    void unlock() { lock_.release(); }
    bool isLocked() const { return lock_.isHeld(); }

    // Watches the file `path`; empty: nothing.
    void watch(const QString& path);
    // Looks at the watched file again in a moment (while a question was open).
    void lookAgainLater() { settle_.start(1000); }

    // A change of the table: the recovery copy is due shortly, unless it already is.
    void tableChanged();
    // Saved or dropped: no copy is due.
    void tableSettled() { recovery_.stop(); }
    bool recoveryPending() const { return recovery_.isActive(); }

signals:
    // The watched file has changed on disk (reported once things are quiet again).
    void fileChanged();
    // The recovery copy is due.
    void recoveryDue();

private:
    void onWatched();

    TableLock lock_;
    QFileSystemWatcher watcher_;
    QString watched_;
    QTimer settle_;
    QTimer recovery_;
};
