#include "mainwin/tableguard.h"

#include <QFileInfo>

TableGuard::TableGuard(QObject* parent)
    : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(300);
    connect(&settle_, &QTimer::timeout, this, &TableGuard::fileChanged);
    recovery_.setSingleShot(true);
    recovery_.setInterval(kRecoveryDelayMs);
    connect(&recovery_, &QTimer::timeout, this, &TableGuard::recoveryDue);
    // A save replaces the file by another one, which ends the watch on the file: its folder is
    // watched as well, and the file is watched again after each change.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TableGuard::onWatched);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TableGuard::onWatched);
}

void TableGuard::watch(const QString& path)
{
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    settle_.stop();
    watched_ = path;
    if (path.isEmpty())
        return;
    watcher_.addPath(QFileInfo(path).absolutePath());
    watcher_.addPath(path);
}

void TableGuard::onWatched()
{
    if (watched_.isEmpty())
        return;
    if (!watcher_.files().contains(watched_) && QFileInfo::exists(watched_))
        watcher_.addPath(watched_);
    settle_.start(300);
}

void TableGuard::tableChanged()
{
    if (!recovery_.isActive())
        recovery_.start();
}
