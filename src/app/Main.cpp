#include "app/Main.h"

#include "app/globals.h"
#include "app/startup.h"
#include "exchange/batch.h"
#include "mainwin/frmMain.h"
#include "store/atomicwrite.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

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

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString lockFilePath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir + QStringLiteral("/karumio.lock");
}

} // namespace

int Main(int argc, char** argv)
{
    // Over a file-size limit a save fails and is reported instead of the process being killed.
    ignoreFileSizeSignal();

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString line = args.join(QLatin1Char(' '));

    // Without a display a batch conversion still runs, on the offscreen platform, with its
    // messages on standard error; an interactive start cannot.
    const bool batch = looksLikeBatch(line);
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!haveDisplay() && !platformChosen) {
        if (!batch) {
            std::fputs("karumio: 画面(ディスプレイ)がありません。DISPLAY を設定して起動してください。\n", stderr);
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
        RealDesktop::setMessagesToStderr(true);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("karumio"));
    QApplication::setApplicationDisplayName(QStringLiteral("ｶﾙﾐｵ"));
    QApplication::setApplicationVersion(QStringLiteral("3.04"));
    QGuiApplication::setDesktopFileName(QStringLiteral("karumio"));
    if (QGuiApplication::platformName() == QLatin1String("offscreen") && batch)
        RealDesktop::setMessagesToStderr(true);
    installJapaneseFonts();

    // A second running copy ends silently; the lock of a copy that died does not count.
    QLockFile lock(lockFilePath());
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 0;

    commandLine = line;
    programPath = QCoreApplication::applicationFilePath();
    return runProgram();
}

int runProgram()
{
    batchMode = 0;
    normalEntry = 1;
    int16_t kind = 0;
    int16_t showMsg = 0;
    const int16_t r = parseCommandLine(kind, showMsg);
    if (r < 0)
        return 1;

    fileState = 0;
    fileModified = 0;
    currentTagNo = 0;
    clipInfo.clipMode = 0;
    for (int16_t& f : openWindowFlags)
        f = 0;
    fillCodeTables();
    const QDate today = QDate::currentDate();
    todayYear = int16_t(today.year());
    todayMonthDay = int16_t(today.month() * 256 + today.day());
    VN_ReadFaxFileInfo();

    if (r == 0) {
        batchMode = 1;
        auto main = std::make_unique<frmMain>();
        main->formLoad();
        std::unique_ptr<frmBatchMsg> message;
        if (showMsg == 1) {
            message = std::make_unique<frmBatchMsg>();
            message->show();
        }
        const bool ok = batchConvert(kind);
        message.reset();
        if (clipInfo.clipMode == 7)
            main->updateEditFile(1);
        main->currentFileClose(13);
        main->setProperty("closingFromCode", true);
        main->close();
        return ok ? 0 : 1;
    }

    auto* main = new frmMain();
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->formLoad();
    return QApplication::exec();
}
