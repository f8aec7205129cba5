// Shows the individual entry window correcting an entry of the sample table and saves a
// picture of it:  tool_screenshot_kojin out.png
#include "app/globals.h"
#include "entry/frmKojin.h"
#include "mainwin/frmMain.h"
#include "sampletable.h"
#include "store/vn.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    installJapaneseFonts();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kojin.png");

    const QString table = dir.filePath(QStringLiteral("office.mrv"));
    (void)VN_createDataBase(table);
    fillOfficeTable();
    (void)VN_closeDataBase(0);

    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio"), table};
    frmMain main;
    main.formLoad();
    main.kjnFormLoad(2, 5);
    QTimer::singleShot(800, [&] {
        if (frmKojin* k = frmKojin::instance())
            k->grab().save(out);
        app.quit();
    });
    return app.exec();
}
