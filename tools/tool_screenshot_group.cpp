// Shows the group entry window on the sample table and saves a picture of it:
//   tool_screenshot_group out.png [import|two]
// The window corrects the sample group "全支店" (with "two" the group "経営会議" of two members;
// with "import" it stands as the interactive import shows it). Run it under xvfb-run to see the window as a desktop shows it.
#include "app/globals.h"
#include "entry/entrywindows.h"
#include "entry/frmGroup.h"
#include "mainwin/frmMain.h"
#include "sampletable.h"
#include "store/vn.h"
#include "ui/appsetup.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("group.png");
    const bool import = argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("import");
    const bool two = argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("two");

    const QString table = dir.filePath(QStringLiteral("office.mrv"));
    (void)VN_createDataBase(table);
    fillOfficeTable();
    (void)VN_closeDataBase(0);

    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio"), table};
    frmMain main;
    main.formLoad();
    main.show();

    int16_t group = 0;
    int16_t count = 0;
    IndexList e = {};
    if (VN_beginSRCH(count) == 0)
        for (int i = 0; i < count; ++i)
            if (VN_readSrchData(e) == 0 && isGroupIdx(e.idx) && (group == 0 || two))
                group = e.idx;   // the first group, or with "two" the last
    (void)VN_endSRCH();

    if (import) {
        clearGroupRec(groupRec);
        strToField(QStringLiteral("取込グループ"), groupRec.name);
        groupRec.memberCount = 3;
        taiwaMembers = {1, 2, 3};
        // The import shows the window modal: the picture is taken while it waits.
        QTimer::singleShot(800, [&] {
            if (frmGroup* window = frmGroup::instance()) {
                window->grab().save(out);
                window->close();
            }
        });
        execGroupForImport(&main);
        return 0;
    }
    main.grpFormLoad(2, group);
    frmGroup* window = frmGroup::instance();
    QTimer::singleShot(800, [&] {
        window->grab().save(out);
        app.quit();
    });
    return app.exec();
}
