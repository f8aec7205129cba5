#include "mainwin/runprogram.h"

#include "app/endsignals.h"
#include "app/globals.h"
#include "app/startup.h"
#include "convert/batch.h"
#include "exchange/frmBatchMsg.h"
#include "mainwin/frmMain.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/firstpaint.h"
#include "ui/mainhost.h"

#include <QApplication>
#include <QPointer>
#include <QSessionManager>

#include <memory>

int runProgram()
{
    int16_t kind = 0;
    int16_t showMsg = 0;
    const int16_t r = prepareProgram(kind, showMsg);
    if (r < 0)
        return 1;

    if (r == 0) {
        // A conversion builds no main window: the table is the batch's own, and a window is
        // shown only when the parameter asks for the progress window on a desktop.
        std::unique_ptr<frmBatchMsg> message;
        if (showMsg == 1 && !messagesToStderr()
            && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            message = std::make_unique<frmBatchMsg>();
            message->show();
            setBatchWindow([window = message.get()] { window->repaint(); });
        }
        const int exitCode = runBatchConversion(kind);
        setBatchWindow({});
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
