// Saves pictures of the import preview and of the correction window's note, as a desktop
// shows them:
//   tool_screenshot_preview <folder> [csv file]
// writes frmImportPreview.png (a spreadsheet's list with a faulty row and a duplicate, over a
// table that holds one of its entries), frmImportPreview_vcard.png and frmKojin_note.png (the
// correction window of an interactive import). Run it under xvfb-run;
// QT_SCALE_FACTOR=1.5 shows it at 1.5 times the size.
#include "app/globals.h"
#include "app/textrules.h"
#include "entry/entrywindows.h"
#include "exchange/frmImportPreview.h"
#include "mainwin/frmMain.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "ui/appsetup.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

// Drives the pictures from nested single-shot timers. The outer one grabs both previews, hides
// them and then opens the modal correction window; the inner one, queued before that call, grabs
// and closes the window so that the call returns and the quit is reached.
int main(int argc, char** argv)
{
    // Declared first and so destroyed last: the folder is removed only after the windows and the
    // application are gone.
    QTemporaryDir dir;
    // Both folders are redirected before QApplication and the set-up can look them up, which keeps
    // the run off the user's own settings and data.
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

    // Name, reading, department and fax number equal those of the second entry in the sample list
    // below, which makes that row the duplicate.
    KojinRecord known;
    std::memset(&known, 0, sizeof known);
    clearKojinRec(known);
    strToField(QStringLiteral("佐藤花子"), known.name);
    strToField(QStringLiteral("さとうはなこ"), known.yomi);
    strToField(QStringLiteral("総務課"), known.busho);
    strToField(QStringLiteral("06-2222-3333"), known.faxNo);
    (void)VN_writeKojin(known, 0, -1);

    // An empty argument counts as none, so the sample list is written then too.
    QString csv = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (csv.isEmpty()) {
        csv = dir.filePath(QStringLiteral("取引先一覧.csv"));
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        // Written in the Shift_JIS form that toSjis makes. The 田中 row carries the fault, brackets
        // in its fax number; the 鈴木 row lacks a department and the 高橋 row a reading. The file is
        // flushed when f goes out of scope, before the preview gets its path.
        f.write(toSjis(QStringLiteral(
            "会社名,氏名,フリガナ,部署名,FAX,住所,電話番号\r\n"
            "山田商事株式会社,山田太郎,やまだたろう,営業部,03-1111-2222,東京都千代田区1-1,03-1111-2221\r\n"
            "株式会社佐藤工業,佐藤花子,さとうはなこ,総務課,06-2222-3333,大阪府大阪市北区2-2,06-2222-3330\r\n"
            "鈴木物産,鈴木一郎,すずきいちろう,,045-333-4444,横浜市中区3-3,\r\n"
            "高橋設計事務所,高橋次郎,,設計室,052-444-5555,名古屋市中区4-4,052-444-5550\r\n"
            "田中電機,田中三郎,たなかさぶろう,技術部,011-[555]-6666,札幌市中央区5-5,\r\n")));
    }
    const QString vcf = dir.filePath(QStringLiteral("contacts.vcf"));
    {
        QFile f(vcf);
        f.open(QIODevice::WriteOnly);
        // Four cards that differ in what they offer: one with reading, fax and voice numbers, one
        // with a foreign fax number, one with a fax number but no reading, and one with a mobile
        // number only.
        f.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:伊藤 美咲\r\nN:伊藤;美咲;;;\r\n"
                               "X-PHONETIC-LAST-NAME:いとう\r\nX-PHONETIC-FIRST-NAME:みさき\r\nORG:伊藤商会;経理部\r\n"
                               "TEL;TYPE=WORK,FAX:03-5555-0001\r\nTEL;TYPE=WORK,VOICE:03-5555-0000\r\n"
                               "EMAIL:misaki@example.jp\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:John Smith\r\nTEL;TYPE=FAX:+1-555-0100\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:渡辺 健\r\nTEL;TYPE=FAX:06-7777-0002\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:中村 誠\r\nTEL;TYPE=CELL:090-0000-0000\r\nEND:VCARD\r\n")
                    .toUtf8());
    }

    auto* preview = new frmImportPreview(frmImportPreview::Kind::csv, csv, 0, &main);
    auto* cards = new frmImportPreview(frmImportPreview::Kind::vcard, vcf, 0, &main);
    preview->show();
    cards->show();
    // show() returns at once, so the windows are painted only when app.exec() runs; the delay
    // leaves time for that.
    QTimer::singleShot(800, [&] {
        preview->grab().save(out + QStringLiteral("/frmImportPreview.png"));
        cards->grab().save(out + QStringLiteral("/frmImportPreview_vcard.png"));
        preview->hide();
        cards->hide();
        // The correction window of an interactive import, with what sent the record there.
        clearKojinRec(kojinRec);
        strToField(QStringLiteral("田中三郎"), kojinRec.name);
        strToField(QStringLiteral("たなかさぶろう"), kojinRec.yomi);
        // Has to be queued before execKojinForImport, which holds up this function while its
        // window is open; the timer fires in that window's own event loop.
        QTimer::singleShot(800, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                w->grab().save(out + QStringLiteral("/frmKojin_note.png"));
                w->close();
            }
        });
        ImportCorrectionNote note;
        note.text = QStringLiteral("6行目のﾃﾞｰﾀは、このままでは登録できません。入力し直して「登録する」を押して下さい。\n"
                                   "・[ﾌｧｸｽ番号] 使用できない文字があります。' [ 'と' ] '以外の半角英数字と記号のみ使用できます。"
                                   "(ﾌｧｲﾙの値: 「011-[555]-6666」)");
        note.field = 4;
        (void)execKojinForImport(&main, note);
        app.quit();
    });
    return app.exec();
}
