// Fixture of the window tests around the main window: the fixture base of testsupport.h and
// the main window loaded as Main would load it.
#pragma once

#include "mainwin/frmMain.h"
#include "testsupport.h"

#include <QPointer>

class MainFixture : public TestFixture {
public:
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

    QPointer<frmMain> main;
};
