// The folder of a harness's own: its tables, and the logs and settings the readers write.
#pragma once

#include <QTemporaryDir>

#include <cstdlib>

inline QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Points the logs and settings into the work folder, once; ends the harness when the folder
// cannot be made.
inline void useWorkFolders()
{
    static const bool ready = [] {
        qputenv("XDG_DATA_HOME", workDir().filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", workDir().filePath(QStringLiteral("config")).toUtf8());
        return workDir().isValid();
    }();
    if (!ready)
        std::abort();
}
