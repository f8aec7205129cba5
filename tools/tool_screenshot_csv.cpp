// Saves pictures of the windows of the CSV import and export, as a desktop shows them:
//   tool_screenshot_csv <folder>
// writes frmLogMg.png (the notice after an import, with its counts), frmLogDg.png (the log viewer on a log of the
// sample faults), frmCsvWrite.png (the export settings) and frmMsg.png (the progress window).
// Run it under xvfb-run.
#include "app/globals.h"
#include "exchange/frmCsvWrite.h"
#include "exchange/frmLogDg.h"
#include "exchange/frmLogMg.h"
#include "exchange/frmMsg.h"
#include "mainwin/frmMain.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "ui/appsetup.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio")};
    frmMain main;
    main.formLoad();
    main.show();

    const QString log = dir.filePath(QStringLiteral("sample.log"));
    {
        QFile f(log);
        f.open(QIODevice::WriteOnly);
        f.write(toSjis(QStringLiteral(
            "ｶﾙﾐｵ CSVﾌｧｲﾙ変換ﾛｸﾞ\r\n入力ﾌｧｲﾙ: /home/fax/取引先.csv\r\n日時: 2024/06/30 10:15:02\r\n"
            "読み込み形式: 標準\r\n文字ｺｰﾄﾞ: Shift_JIS\r\n\r\n"
            "3行目 個人: ふりがな: 設定されていません。\r\n"
            "3行目 個人: 「登録しない」が選ばれたため、登録しませんでした。\r\n"
            "\t2,加藤 美咲,,営業一課,03-5555-0002,外線,,,,Ｇ３自動,なし,,,,しない,,2024/04/02\r\n\r\n"
            "9行目 グループ: メンバー: ID 4 の個人データはﾌｧｲﾙにありません。\r\n"
            "\t16386,全員,ぜんいん,2024/05/01,1,2,4\r\n")));
    }

    // A run with a refused record, a declined one and a member left out of a group.
    ImportNotice counts;
    counts.counts = ImportCounts{1021, 12, 3, 2, 1};
    auto* notice = new frmLogMg(&main, counts);
    auto* viewer = new frmLogDg(&main);
    QString path = log;
    viewer->getLogFileName(path);
    viewer->formLoad();
    auto* settings = new frmCsvWrite(&main);
    frmMsg* progress = showProgressWindow(&main);
    int32_t pos = 0, total = 4000;
    dispProgress(pos, total);
    pos = 2000;
    dispProgress(pos, total);
    for (QWidget* w : {static_cast<QWidget*>(notice), static_cast<QWidget*>(viewer), static_cast<QWidget*>(settings)})
        w->show();

    QTimer::singleShot(800, [&] {
        notice->grab().save(out + QStringLiteral("/frmLogMg.png"));
        viewer->grab().save(out + QStringLiteral("/frmLogDg.png"));
        settings->grab().save(out + QStringLiteral("/frmCsvWrite.png"));
        progress->grab().save(out + QStringLiteral("/frmMsg.png"));
        app.quit();
    });
    const int r = app.exec();
    unloadProgressWindow();
    return r;
}
