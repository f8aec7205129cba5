#include "convert/launch.h"

#include "app/messages.h"
#include "app/startup.h"
#include "convert/batch.h"
#include "store/atomicwrite.h"
#include "store/vn.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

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

// A conversion that shows nothing: no widget application, its platform, fonts and style.
int convertWithoutWindows(int argc, char** argv)
{
    setMessagesToStderr(true);
    QCoreApplication app(argc, argv);
    nameApplication();
    removeLeftoverFiles();
    programPath = QCoreApplication::applicationFilePath();
    int16_t kind = 0;
    int16_t showMsg = 0;
    // A batch parameter with a fault has been told; the line is a conversion, nothing else.
    if (prepareProgram(kind, showMsg) != 0)
        return 1;
    return runBatchConversion(kind);
}

} // namespace

bool isBatchLine(const QString& line)
{
    const QString first = line.trimmed().section(QLatin1Char(';'), 0, 0);
    if (!first.startsWith(QLatin1Char('/')))
        return false;
    const qsizetype eq = first.indexOf(QLatin1Char('='));
    const QString head = eq < 0 ? first : first.left(eq);
    return head.indexOf(QLatin1Char('/'), 1) < 0;
}

int launch(int argc, char** argv, int (*windows)(int argc, char** argv))
{
    // Over a file-size limit a save fails and is reported instead of the process being killed.
    ignoreFileSizeSignal();

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    commandLine = args.join(QLatin1Char(' '));

    // Without a display a batch conversion still runs, with its messages on standard error; an
    // interactive start cannot. A quiet batch run does the same on a desktop: a script that
    // started it finds no window waiting for an answer.
    const bool batch = isBatchLine(commandLine);
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    bool toStderr = batch && (quietBatch(commandLine) || platform.startsWith("offscreen"));
    if (!toStderr && !haveDisplay() && platform.isEmpty()) {
        if (!batch) {
            writeToStderr(QStringLiteral("画面(ディスプレイ)がありません。DISPLAY を設定して起動してください。"));
            return 2;
        }
        toStderr = true;
    }
    return toStderr ? convertWithoutWindows(argc, argv) : windows(argc, argv);
}
