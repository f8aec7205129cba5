// Shows the individual entry window correcting an entry of the sample table and saves a
// picture of it:  tool_screenshot_kojin out.png [pbox|doho|context]
// With pbox or doho the confidential box (with a box number and password typed) or the relay
// broadcast dialog is shown over it and pictured instead; with context the right-click menu of
// the name box.
#include "app/globals.h"
#include "entry/frmDoho.h"
#include "entry/frmKojin.h"
#include "entry/frmPbox.h"
#include "mainwin/frmMain.h"
#include "sampletable.h"
#include "store/vn.h"
#include "ui/appsetup.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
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
    const QString dialog = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTimer::singleShot(800, [&] {
        frmKojin* k = frmKojin::instance();
        QWidget* shown = k;
        if (k && (dialog == QLatin1String("pbox") || dialog == QLatin1String("doho"))) {
            const QString button = dialog == QLatin1String("pbox") ? QStringLiteral("cmdPBOX") : QStringLiteral("cmdDoho");
            k->findChild<QPushButton*>(button)->click();
            shown = dialog == QLatin1String("pbox") ? static_cast<QWidget*>(frmPbox::instance())
                                                    : static_cast<QWidget*>(frmDoho::instance());
            if (dialog == QLatin1String("pbox") && shown) {
                shown->findChild<QLineEdit*>(QStringLiteral("txtPbox(1)"))->setText(QStringLiteral("5"));
                shown->findChild<QLineEdit*>(QStringLiteral("txtPbox(2)"))->setText(QStringLiteral("1234"));
            }
        }
        if (k && dialog == QLatin1String("context")) {
            QLineEdit* name = k->findChild<QLineEdit*>(QStringLiteral("txtKjn(1)"));
            QMenu* menu = name->createStandardContextMenu();
            menu->popup(name->mapToGlobal(QPoint(10, 10)));
            QApplication::processEvents();
            shown = menu;
        }
        if (shown)
            shown->grab().save(out);
        app.quit();
    });
    return app.exec();
}
