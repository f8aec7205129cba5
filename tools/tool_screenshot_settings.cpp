// Shows each settings dialog with sample settings and saves a picture of it:
//   tool_screenshot_settings <dialog> out.png
// dialog: dispitem, default, csvlist, readitem, csvset, menu (the File menu's read entries).
#include "app/globals.h"
#include "mainwin/frmMain.h"
#include "settings/frmCsvList.h"
#include "settings/frmCsvSet.h"
#include "settings/frmDefault.h"
#include "settings/frmDispItem.h"
#include "settings/frmReadItem.h"
#include "settings/readformats.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "ui/appsetup.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <memory>

namespace {

// Builds a read format from its name and item codes. itemCount starts at zero and serves as the
// write position, so {3, 2, 5, 8} fills items[0] to items[3] and leaves the count at 4. The caller
// must pass no more codes than items can hold.
ReadInfo format(const QString& name, std::initializer_list<int> codes)
{
    ReadInfo info;
    std::memset(&info, 0, sizeof info);
    setFieldText(name, info.name, 40);
    for (int code : codes)
        info.items[info.itemCount++] = int16_t(code);
    return info;
}

void storeSamples()
{
    // The names include the awkward cases for a menu: Qt takes a single & in a menu text as the
    // shortcut mark, and "-" is a name without any letters.
    const ReadInfo formats[] = {format(QStringLiteral("住所録"), {3, 2, 5, 8}),
                                format(QStringLiteral("支店一覧 & 取引先"), {1, 2, 3, 4, 5, 6, 10, 11}),
                                format(QStringLiteral("-"), {2, 3, 5, 12, 13, 14})};
    (void)VN_IniInfoSetReadInfoNum(3);
    // The count stored above, this limit and the array length must agree; the slots run from 0 to
    // 2.
    for (int16_t i = 0; i < 3; ++i)
        (void)VN_IniInfoSetReadInfo(i, formats[i]);

    DefaultInfo d;
    // Fields not set below stay zero, so their texts are empty.
    std::memset(&d, 0, sizeof d);
    d.naisen = 0;
    d.comMode = 0;
    d.sendOption = 2;
    d.relayOutput = 1;
    setFieldText(QStringLiteral("本社 営業部\r\n第一営業課"), d.busho, 82);
    setFieldText(QStringLiteral("03-1234-5678"), d.faxNo, 100);
    setFieldText(QStringLiteral("03-1234-0000"), d.telNo, 32);
    setFieldText(QStringLiteral("12"), d.relayId, 16);
    setFieldText(QStringLiteral("1,2,#3"), d.dohoList, 64);
    (void)VN_IniInfoSetDefaultInfo(d);
}

} // namespace

// Builds the one dialog asked for, shows it without blocking and pictures it from a timer. A name
// that matches none of the five dialogs, "menu" included, leaves the pointer null and pictures the
// File menu's read entries.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("dispitem");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : which + QStringLiteral(".png");

    (void)VN_ReadFaxFileInfo();
    // Stored before the main window is built and loaded, so that the samples are already in the
    // settings when dialogs and menus come to read them.
    storeSamples();
    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio")};
    frmMain main;
    main.formLoad();
    main.makeSortList();

    // Declared after the main window and so destroyed before it, as the dialogs are handed a
    // pointer to that window.
    std::unique_ptr<QWidget> shown;
    if (which == QLatin1String("dispitem")) {
        shown = std::make_unique<frmDispItem>(&main);
    } else if (which == QLatin1String("default")) {
        shown = std::make_unique<frmDefault>(&main);
    } else if (which == QLatin1String("csvlist")) {
        shown = std::make_unique<frmCsvList>(&main);
    } else if (which == QLatin1String("readitem")) {
        // This list window is never shown and is gone at the end of the branch. readInfoEditNo is
        // set after it is built and before frmReadItem is, so the constructor finds the number in
        // place.
        auto list = std::make_unique<frmCsvList>();
        readInfoEditNo = 1;
        shown = std::make_unique<frmReadItem>(&main);
    } else if (which == QLatin1String("csvset")) {
        shown = std::make_unique<frmCsvSet>(&main);
    }
    // Null in the menu case, which is how the timer below tells what to grab.
    QWidget* target = shown.get();
    if (shown) {
        shown->show();
    } else {
        // The File menu opened on "データ読み込み(&R)".
        main.mnuFile()->popup(main.mapToGlobal(QPoint(0, 20)));
        // popup() returns at once, so the submenu can follow 300 ms after its parent menu and has
        // another 600 ms to be painted before the picture at 900.
        QTimer::singleShot(300, [&] {
            main.mnuF(3)->menu()->popup(main.mapToGlobal(QPoint(200, 80)));
        });
    }
    QTimer::singleShot(900, [&] {
        if (target)
            target->grab().save(out);
        else
            main.mnuF(3)->menu()->grab().save(out);
        app.quit();
    });
    return app.exec();
}
