// Shows the main window on a sample table and saves a picture of it:
//   tool_screenshot out.png [tab]
//   tool_screenshot out.png about      (the About box instead)
// Run it under xvfb-run to see the window as a desktop shows it. Settings and the table live
// in a temporary folder.
#include "app/globals.h"
#include "mainwin/frmMain.h"
#include "mainwin/indextabstrip.h"
#include "sampletable.h"
#include "store/vn.h"
#include "ui/fonts.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    installJapaneseFonts();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("main.png");
    const int tab = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;

    const QString table = dir.filePath(QStringLiteral("office.mrv"));
    (void)VN_createDataBase(table);
    fillOfficeTable();
    (void)VN_closeDataBase(0);

    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio"), table};
    frmMain main;
    main.formLoad();
    main.resize(main.width() + 200, main.height() + 120);
    if (tab != 0)
        main.tabStrip()->setCurrentTab(tab);
    currentTagNo = int16_t(tab);
    main.dispTag(currentTagNo, 1);
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("about")) {
        QTimer::singleShot(800, [&] {
            if (QWidget* about = QApplication::activeModalWidget()) {
                about->grab().save(out);
                about->close();
            }
        });
        main.findChild<QAction*>(QStringLiteral("mnuH(2)"))->trigger();
        return 0;
    }
    QTimer::singleShot(800, [&] {
        main.grab().save(out);
        app.quit();
    });
    return app.exec();
}
