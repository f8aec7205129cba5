// What the benchmarks of the main window share: settings and data in a folder of their own,
// the offscreen platform unless a display is asked for, table files filled by the benchmark,
// and the globals as the program sets them when it starts with a file.
#pragma once

#include "app/globals.h"
#include "store/vn.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Call before the QApplication is made.
inline void useBenchFolders(const QTemporaryDir& dir)
{
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Writes table file `name` in `dir` with what `fill` registers; gives its path.
inline QString writeBenchTable(const QTemporaryDir& dir, const QString& name, const std::function<void()>& fill)
{
    const QString path = dir.filePath(name);
    (void)VN_createDataBase(path);
    fill();
    (void)VN_closeDataBase(0);
    return path;
}

// The globals of a start with `path` on the command line (none: a new table); the main
// window is made after this.
inline void startWith(const QString& path = {})
{
    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("bench")};
    if (!path.isEmpty())
        cmdArgs << path;
}
