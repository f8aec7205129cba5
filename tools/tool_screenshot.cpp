// Shows the main window on a sample table and saves a picture of it:
//   tool_screenshot out.png [tab]
//   tool_screenshot out.png about      (the About box instead)
//   tool_screenshot out.png narrow     (after the first item column's border was dragged left)
//   tool_screenshot out.png closed     (no table open: the table menus disabled)
//   tool_screenshot out.png open       (the dialog of "開く", in the folder of the table)
//   tool_screenshot out.png readmenu   (the File menu with "データ読み込み(R)" open; the screen)
//   tool_screenshot out.png writemenu  (the same with "データ書き出し(W)")
// Run it under xvfb-run to see the window as a desktop shows it. Settings and the table live
// in a temporary folder.
#include "app/globals.h"
#include "mainwin/frmMain.h"
#include "mainwin/indextabstrip.h"
#include "sampletable.h"
#include "store/vn.h"
#include "ui/flexgrid.h"
#include "ui/appsetup.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QMouseEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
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
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (mode == QLatin1String("closed"))
        main.setTableMenu(0);
    if (mode == QLatin1String("open")) {
        main.show();
        QTimer::singleShot(800, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialog->grab().save(out);
                dialog->close();
            }
        });
        main.openFILE();
        return 0;
    }
    if (mode == QLatin1String("readmenu") || mode == QLatin1String("writemenu")) {
        // The File menu dropped down and its submenu opened with the Right key, as the keyboard
        // does it; menus are windows of their own, so the screen is taken.
        main.show();
        QTimer::singleShot(400, [&] {
            QMenu* file = main.mnuFile();
            file->popup(main.mapToGlobal(QPoint(0, main.menuBar()->height())));
            file->setActiveAction(main.mnuF(mode == QLatin1String("readmenu") ? 3 : 4));
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(file, &right);
        });
        QTimer::singleShot(1200, [&] {
            const QRect area = main.frameGeometry().adjusted(0, 0, 200, 0);
            QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(out);
            app.quit();
        });
        return app.exec();
    }
    if (mode == QLatin1String("narrow")) {
        // The border at the right of column 1 is pressed on the header, dragged 80 pixels to
        // the left and let go, as a hand does it.
        QTimer::singleShot(500, [&] {
            FlexGrid* grid = main.grid();
            QWidget* header = grid->horizontalHeader()->viewport();
            const QHeaderView* h = grid->horizontalHeader();
            const QPoint from(h->sectionViewportPosition(1) + h->sectionSize(1) - 1, h->height() / 2);
            auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
                QMouseEvent e(type, at, header->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
                QApplication::sendEvent(header, &e);
            };
            send(QEvent::MouseButtonPress, from, Qt::LeftButton);
            for (int dx = 20; dx <= 80; dx += 20)
                send(QEvent::MouseMove, from - QPoint(dx, 0), Qt::LeftButton);
            send(QEvent::MouseButtonRelease, from - QPoint(80, 0), Qt::NoButton);
        });
    }
    QTimer::singleShot(800, [&] {
        main.grab().save(out);
        app.quit();
    });
    return app.exec();
}
