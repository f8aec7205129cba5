// Shows the search window and the favorites-name window on the sample table and saves
// pictures of them:
//   tool_screenshot_search out-prefix
// writes out-prefix-open.png (the search window as it opens), out-prefix-results.png (after a
// search, a row selected and the popup menu's entries switched), out-prefix-menu.png (the popup
// menu) and out-prefix-okonomi.png (the favorites-name window). Run it under xvfb-run to see
// the windows as a desktop shows them.
#include "app/globals.h"
#include "entry/frmOko.h"
#include "entry/frmSrch.h"
#include "mainwin/frmMain.h"
#include "sampletable.h"
#include "store/vn.h"
#include "ui/flexgrid.h"
#include "ui/appsetup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
    const QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("search");

    const QString table = dir.filePath(QStringLiteral("office.mrv"));
    (void)VN_createDataBase(table);
    fillOfficeTable();
    // A few more, so that the results fill more than one screen row and a long department
    // shows its cut.
    addKojin({QStringLiteral("大阪支店 営業一課"), QStringLiteral("おおさかしてん"), QStringLiteral("06-6311-0101"),
              QStringLiteral("大阪支店 営業部 第一営業課 法人担当チーム")});
    addKojin({QStringLiteral("ｵｵｻｶ ｼﾃﾝ"), QStringLiteral("ｵｵｻｶｼﾃﾝ"), QStringLiteral("06-6311-0202"),
              QStringLiteral("大阪支店 総務")});
    (void)VN_closeDataBase(0);

    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio"), table};
    frmMain main;
    main.formLoad();
    main.show();
    main.mnuEXE_Click(0);
    frmSrch* w = frmSrch::instance();

    QTimer::singleShot(600, [&] {
        w->grab().save(prefix + QStringLiteral("-open.png"));
        auto* box = w->findChild<QComboBox*>(QStringLiteral("cboSearchKey"));
        box->setEditText(QStringLiteral("支店"));
        w->cmdSrch_Exec(0);
        // Row 2 pressed with the mouse, as a hand does it.
        FlexGrid* grid = w->findChild<FlexGrid*>(QStringLiteral("grdSrch"));
        const QPoint at(grid->columnViewportPosition(1) + 10, grid->rowViewportPosition(1) + 4);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &e);
        }
    });
    QTimer::singleShot(1200, [&] {
        w->grab().save(prefix + QStringLiteral("-results.png"));
        // The right button on the selected row opens the popup menu.
        FlexGrid* grid = w->findChild<FlexGrid*>(QStringLiteral("grdSrch"));
        const QPoint at(grid->columnViewportPosition(1) + 10, grid->rowViewportPosition(1) + 4);
        QMouseEvent e(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &e);
    });
    QTimer::singleShot(1800, [&] {
        auto* menu = w->findChild<QMenu*>(QStringLiteral("mnuSRCH"));
        menu->grab().save(prefix + QStringLiteral("-menu.png"));
        menu->close();
        w->close();
        main.mnuR_Click(8);
    });
    QTimer::singleShot(2400, [&] {
        if (frmOko* oko = frmOko::instance()) {
            oko->grab().save(prefix + QStringLiteral("-okonomi.png"));
            oko->close();
        }
        app.quit();
    });
    return app.exec();
}
