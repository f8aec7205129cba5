#include "mainwin/runprogram.h"

#include "app/endsignals.h"
#include "app/globals.h"
#include "app/startup.h"
#include "exchange/batch.h"
#include "mainwin/frmMain.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/firstpaint.h"

#include <QApplication>
#include <QDate>
#include <QPointer>
#include <QSessionManager>

#include <memory>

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
    (void)VN_ReadFaxFileInfo();   // an unreadable settings file gives the defaults

    if (r == 0) {
        batchMode = 1;
        auto main = std::make_unique<frmMain>();
        main->formLoad();
        std::unique_ptr<frmBatchMsg> message;
        // Without a display nothing is shown: the messages go to standard error.
        if (showMsg == 1 && !RealDesktop::messagesToStderr()) {
            message = std::make_unique<frmBatchMsg>();
            message->show();
        }
        const int exitCode = batchConvert(kind);
        message.reset();
        if (clipInfo.clipMode == 7)
            main->updateEditFile(1);
        main->currentFileClose(13);
        main->setProperty("closingFromCode", true);
        main->close();
        return exitCode;
    }

    auto* main = new frmMain();
    main->setAttribute(Qt::WA_DeleteOnClose);
    // The end of the session or of the system, and a kill by signal, lose no changes.
    const QPointer<frmMain> window(main);
    catchEndSignals([window](int sig) {
        if (window)
            window->endOnSignal(sig);
    });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, main, [window](QSessionManager& session) {
        if (!window)
            return;
        const bool interactive = session.allowsInteraction();
        if (!window->sessionEnding(interactive))
            session.cancel();
        else if (interactive)
            session.release();
    });
    installStartupProbe(main);
    main->setOpenAfterFirstPaint(true);
    main->formLoad();
    main->makeSortList();
    return QApplication::exec();
}
