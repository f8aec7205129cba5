// Test fixture for window tests: settings, data and runtime folders in a temporary directory,
// a scripted desktop, and the main window loaded as Main would load it.
#pragma once

#include "app/globals.h"
#include "mainwin/frmMain.h"
#include "store/vn.h"
#include "testdesktop.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class MainFixture {
public:
    MainFixture()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("run")).toUtf8());
    }

    // A path inside the temporary directory.
    QString path(const QString& name) const { return dir.filePath(name); }

    // Loads the main window; a table path in `table` is opened as from the command line.
    frmMain* load(const QString& table = QString())
    {
        resetGlobals();
        cmdArgs = QStringList{QStringLiteral("karumio")};
        if (!table.isEmpty())
            cmdArgs << table;
        main = new frmMain();
        main->formLoad();
        return main;
    }

    // Closes the main window without questions and the table without saving; checks that no
    // window is left behind.
    void tearDown()
    {
        if (main) {
            fileModified = 0;
            delete main.data();
        }
        (void)VN_closeDataBase(1);
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && !w->inherits("QMenu"))
                QFAIL(qPrintable(QStringLiteral("window left open: %1").arg(w->objectName())));
        }
    }

    QTemporaryDir dir;
    QPointer<frmMain> main;
};
