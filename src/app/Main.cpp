#include "app/Main.h"

#include "app/startup.h"
#include "store/atomicwrite.h"
#include "store/leftovers.h"
#include "store/processes.h"
#include "store/vn.h"
#include "ui/appsetup.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// A batch parameter begins with "/" and has no second "/" before its first "=".
bool looksLikeBatch(const QString& line)
{
    const QString first = line.trimmed().section(QLatin1Char(';'), 0, 0);
    if (!first.startsWith(QLatin1Char('/')))
        return false;
    const qsizetype eq = first.indexOf(QLatin1Char('='));
    const QString head = eq < 0 ? first : first.left(eq);
    return head.indexOf(QLatin1Char('/'), 1) < 0;
}

// A valid batch parameter with "/q=1": the run shows nothing even on a desktop.
bool quietBatch(const QString& line)
{
    const QString first = line.trimmed().section(QLatin1Char(';'), 0, 0);
    QString in = first;
    QString out = first;
    int16_t kind = -1;
    int16_t show = -1;
    int16_t quiet = 0;
    return VN_batchMain(first, in, out, kind, show, &quiet) == 0 && quiet == 1;
}

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The files of saves and new tables that processes of this user left when they were killed or
// crashed are noted here, and removed at the next start.
void removeLeftoverFiles()
{
    setLeftoverJournal(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                       + QStringLiteral("/karumio/pending"));
    (void)removeLeftovers();
}

} // namespace

int Main(int argc, char** argv, int (*program)())
{
    // Over a file-size limit a save fails and is reported instead of the process being killed.
    ignoreFileSizeSignal();

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString line = args.join(QLatin1Char(' '));

    // Without a display a batch conversion still runs, with its messages on standard error; an
    // interactive start cannot. A quiet batch run does the same on a desktop: a script that
    // started it finds no window waiting for an answer.
    const bool batch = looksLikeBatch(line);
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bool toStderr = batch && (quietBatch(line) || platform.startsWith("offscreen"));
    if (!toStderr && !haveDisplay() && platform.isEmpty()) {
        if (!batch) {
            writeToStderr(QStringLiteral("画面(ディスプレイ)がありません。DISPLAY を設定して起動してください。"));
            return 2;
        }
        toStderr = true;
    }
    // A batch run that shows nothing needs no window system: it runs as a plain process, without
    // the widget application, its platform, fonts and style. One that shows its messages or the
    // progress window on the desktop starts the widget application as the editor does.
    std::unique_ptr<QCoreApplication> app;
    if (toStderr) {
        setMessagesToStderr(true);
        app = std::make_unique<QCoreApplication>(argc, argv);
        nameApplication();
    } else {
        app = std::make_unique<QApplication>(argc, argv);
        setUpApplication();
    }

    // A second editor of the same user ends silently; the lock of one that died does not count.
    // The lock lives only in a folder of the user's own, so that nobody else can make it first;
    // without such a folder, or when the lock cannot be written at all, the editor runs without
    // one rather than ending without a word. A batch conversion is no editor: it runs beside
    // one (and refuses to write a table that an editor has open).
    std::optional<QLockFile> lock;
    if (!batch) {
        const QString folder = privateRuntimeFolder();
        if (!folder.isEmpty()) {
            lock.emplace(folder + QStringLiteral("/karumio.lock"));
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError)
                return 0;
        }
    }
    removeLeftoverFiles();

    commandLine = line;
    programPath = QCoreApplication::applicationFilePath();
    return program();
}
