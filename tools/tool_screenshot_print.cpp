// Pictures of printing: the destination list of a sample table as a PDF file (render it with
// pdftoppm), the print order dialog and the print preview.
//   tool_screenshot_print pdf out.pdf
//   tool_screenshot_print sort out.png
//   tool_screenshot_print preview out.png
#include "app/globals.h"
#include "app/textrules.h"
#include "exchange/printlist.h"
#include "mainwin/frmMain.h"
#include "sampletable.h"
#include "settings/frmPrintSort.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/appsetup.h"
#include "ui/printpreview.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>

namespace {

// The office table with an entry of every kind of line and a group that wraps.
void fillSampleTable()
{
    fillOfficeTable();
    KojinRecord r;
    // Zeroing the whole record first leaves no stack leftovers in bytes that clearKojinRec might
    // not set.
    std::memset(&r, 0, sizeof r);
    clearKojinRec(r);
    r.regYear = 2026;
    // The month goes in the high byte and the day in the low one: 5 * 256 + 3 = 1283 is May 3.
    r.regMonthDay = 5 * 256 + 3;
    strToField(QStringLiteral("株式会社ｶﾙﾐｵ商事 東京本社"), r.name);
    strToField(QStringLiteral("かるみおしょうじ とうきょうほんしゃ"), r.yomi);
    // The CR LF splits the department into two lines.
    strToField(QStringLiteral("第一営業本部 国内営業部\r\n法人営業二課 担当：山田"), r.busho);
    strToField(QStringLiteral("03-5555-1234"), r.faxNo);
    strToField(QStringLiteral("03-5555-1200"), r.telNo);
    strToField(QStringLiteral("yamada@karumio.example.jp"), r.email);
    strToField(QStringLiteral("平日 9:00～17:00 のみ受信。至急の場合は電話で連絡"), r.memo);
    strToField(QStringLiteral("123"), r.boxNo);
    strToField(QStringLiteral("4567"), r.boxPass);
    r.sendOption = 1;
    r.okonomi = 2;
    (void)VN_writeKojin(r, 0, -1);
    // The same record is reused for the second entry: what is not set again here, such as the fax
    // number, box number, password and date, keeps the value given above.
    strToField(QStringLiteral("大阪支店"), r.name);
    strToField(QStringLiteral("おおさかしてん"), r.yomi);
    strToField(QStringLiteral("関西営業部"), r.busho);
    // A zero in the first byte is enough to empty a text field, since its text ends there.
    r.telNo[0] = r.email[0] = r.memo[0] = 0;
    r.sendOption = 2;
    r.relayOutput = 1;
    r.comMode = 1;
    r.naisen = 1;
    strToField(QStringLiteral("12"), r.relayId);
    strToField(QStringLiteral("1,5,12,G3"), r.dohoList);
    (void)VN_writeKojin(r, 0, -1);
    QVector<int16_t> all;
    // Members are given by index, 1 to 14 inclusive.
    for (int16_t i = 1; i <= 14; ++i)
        all << i;
    addGroup(QStringLiteral("全社一斉連絡"), QStringLiteral("ぜんしゃいっせいれんらく"), all);
}

} // namespace

// The pdf mode composes and writes without showing a dialog. The other two open a modal dialog
// through the main window's own commands, whose nested event loop runs the timer, so app.exec() is
// not needed.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
    // Any word other than pdf or sort falls through to the preview at the end.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pdf");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("print.pdf");

    const QString table = dir.filePath(QStringLiteral("office.mrv"));
    (void)VN_createDataBase(table);
    fillSampleTable();
    (void)VN_closeDataBase(0);

    resetGlobals();
    // The second entry is the path of the table just filled and closed; the main window gets the
    // file this way, as from a command line.
    cmdArgs = QStringList{QStringLiteral("karumio"), table};
    frmMain main;
    main.formLoad();
    main.show();

    if (mode == QLatin1String("pdf")) {
        const PrintDocument doc = composeDestList();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // The exit status tells a calling script whether the file was written.
        return outputPrintDocument(doc, printer) ? 0 : 1;
    }
    if (mode == QLatin1String("sort")) {
        // Set before usrSet_Click, which does not return while the dialog is open. The cast lets
        // only the print order dialog be pictured; reject() then closes it without accepting
        // anything and the call comes back.
        QTimer::singleShot(500, [&] {
            if (auto* d = qobject_cast<frmPrintSort*>(QApplication::activeModalWidget())) {
                d->grab().save(out);
                d->reject();
            }
        });
        main.usrSet_Click(2);
        return 0;
    }
    // Works as in the sort mode, but gives the preview 1500 ms instead of 500 before its picture
    // is taken.
    QTimer::singleShot(1500, [&] {
        if (auto* d = qobject_cast<PrintPreviewDialog*>(QApplication::activeModalWidget())) {
            d->grab().save(out);
            d->reject();
        }
    });
    main.printPreviewCommand();
    return 0;
}
