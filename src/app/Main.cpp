#include "app/Main.h"

#include "app/startup.h"
#include "convert/launch.h"
#include "store/processes.h"
#include "ui/appsetup.h"

#include <QApplication>
#include <QLockFile>

#include <optional>

namespace {

int (*g_program)() = nullptr;

// The editor, or a conversion that shows its messages or its "変換中..." window on the desktop.
int startWindows(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication();

    // A second editor of the same user ends silently; the lock of one that died does not count.
    // The lock lives only in a folder of the user's own, so that nobody else can make it first;
    // without such a folder, or when the lock cannot be written at all, the editor runs without
    // one rather than ending without a word. A batch conversion is no editor: it runs beside
    // one (and refuses to write a table that an editor has open).
    std::optional<QLockFile> lock;
    if (!isBatchLine(commandLine)) {
        const QString folder = privateRuntimeFolder();
        if (!folder.isEmpty()) {
            lock.emplace(folder + QStringLiteral("/karumio.lock"));
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError)
                return 0;
        }
    }
    removeLeftoverFiles();

    programPath = QCoreApplication::applicationFilePath();
    return g_program();
}

} // namespace

int Main(int argc, char** argv, int (*program)())
{
    g_program = program;
    return launch(argc, argv, startWindows);
}
