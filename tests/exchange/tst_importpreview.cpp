// The import preview: a file is shown before anything is registered, its columns proposed from
// the header row's names and changeable, faulty rows marked with their reason, duplicates of the
// table counted and passed over; its OK lets the import read the file as chosen.
#include "app/globals.h"
#include "exchange/frmImportPreview.h"
#include "exchange_helpers.h"
#include "mainfixture.h"
#include "store/columnmapping.h"
#include "tablesetup.h"
#include "testsupport.h"
#include "typing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/") + name;
}

QString cell(QWidget* preview, int row, int column)
{
    auto* grid = preview->findChild<QTableWidget*>(QStringLiteral("grdRows"));
    QTableWidgetItem* item = grid ? grid->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

QString columnItem(QWidget* preview, int column)
{
    auto* box = preview->findChild<QComboBox*>(QStringLiteral("cboColumn%1").arg(column));
    return box ? box->currentText() : QString();
}

// Sets the item of `column` the way the keyboard does: the column chosen in the grid, the
// item in the box under it.
void chooseWithKeyboard(QWidget* preview, int column, const QString& item)
{
    auto* grid = preview->findChild<QTableWidget*>(QStringLiteral("grdRows"));
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    for (int i = 0; i < column; ++i)
        QTest::keyClick(grid, Qt::Key_Right);
    auto* box = preview->findChild<QComboBox*>(QStringLiteral("cboItem"));
    box->setFocus();
    const int index = box->findText(item);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

int16_t kojinNamed(const QString& name, KojinRecord& out)
{
    int16_t hits = 0;
    if (VN_beginSRCH(hits) != 0)
        return 0;
    int16_t found = 0;
    for (int16_t i = 0; i < hits; ++i) {
        if (VN_readSrchData(listBuffer) != 0 || listBuffer.idx > 16383)
            continue;
        KojinRecord r{};
        if (VN_readKojin(r, listBuffer.idx) == 0 && fieldText(r.name, sizeof r.name) == name) {
            out = r;
            found = listBuffer.idx;
        }
    }
    (void)VN_endSRCH();
    return found;
}

// The box that closes a run which registered what it could without a change.
QString doneText(int kojin, int groups)
{
    return QStringLiteral("データ読み込みが終了しました。\r\n") + importCounts(kojin, groups, 0, 0, 0);
}

} // namespace

class ImportPreviewTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;

    // Reads `file` through ReadFile(`index`) (-1 the vCard entry); `inPreview` runs in the
    // shown preview, then its OK is pressed (ｷｬﾝｾﾙ when `pressOk` is false), and the run ends
    // with the information box `done`.
    void import(int index, const QString& file, const std::function<void(QWidget*, ModalAnswer&)>& inPreview,
                bool pressOk = true, const QString& done = {})
    {
        ModalAnswer script([&](QWidget* w, ModalAnswer& a) {
            a.checkEqual(w->objectName(), QStringLiteral("frmImportPreview"), QStringLiteral("the preview"));
            inPreview(w, a);
            clickButton(w, pressOk ? "cmdOK" : "cmdCancel");
        });
        desk->answerFileDialog(file);
        // The confirmation comes after the preview's OK.
        if (pressOk)
            desk->expectBox(QStringLiteral("データ読み込みを開始してもよろしいですか？"),
                            QStringLiteral("ｶﾙﾐｵ - ") + QFileInfo(file).fileName(), vbExclamation + vbYesNo, vbYes);
        if (pressOk)
            desk->expectBox(done, QStringLiteral("ｶﾙﾐｵ"), vbInformation);
        if (index < 0)
            m->findChild<QAction*>(QStringLiteral("mnuReadVCard"))->trigger();
        else
            m->ReadFile(index)->trigger();
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(desk->importPreviews, 1);
        QVERIFY(desk->allUsed());
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        desk->showImportPreviews = true;
        QCOMPARE(VN_IniInfoSetReadMode(1), kVnOk);
        QCOMPARE(VN_IniInfoSetReadInfoNum(0), kVnOk);
        m = loadNewTable(*fx, QStringLiteral("preview.mrv"));
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    // A list as a spreadsheet keeps it: the columns are proposed from its header row (会社名
    // and 住所 not read, since 氏名 names the person), one more is set not to be read, and
    // exactly its five rows are registered with the columns chosen.
    void spreadsheetListMappedByHeaderNames()
    {
        const QString file = fixture(QStringLiteral("preview/excel_list.csv"));
        import(1, file, [](QWidget* w, ModalAnswer& a) {
            a.checkEqual(w->windowTitle(), QStringLiteral("ﾃﾞｰﾀ読み込みの確認 - excel_list.csv"), QStringLiteral("caption"));
            a.checkEqual(w->findChild<QComboBox*>(QStringLiteral("cboEncoding"))->currentText(), QStringLiteral("Shift_JIS"),
                         QStringLiteral("encoding"));
            a.checkEqual(w->findChild<QComboBox*>(QStringLiteral("cboSeparator"))->currentText(), QStringLiteral("ｶﾝﾏ"),
                         QStringLiteral("separator"));
            a.check(w->findChild<QCheckBox*>(QStringLiteral("chkHeader"))->isChecked(), QStringLiteral("header found"));
            a.check(w->findChild<QCheckBox*>(QStringLiteral("chkSkipDuplicates"))->isChecked(),
                    QStringLiteral("duplicates passed over by default"));
            const QStringList proposed{QStringLiteral("読み込まない"), QStringLiteral("名前"), QStringLiteral("ふりがな"),
                                       QStringLiteral("所属"), QStringLiteral("ﾌｧｸｽ番号"), QStringLiteral("読み込まない"),
                                       QStringLiteral("電話番号")};
            for (int i = 0; i < proposed.size(); ++i)
                a.checkEqual(columnItem(w, i), proposed[i], QStringLiteral("column %1").arg(i));
            a.checkEqual(cell(w, 4, 1), QStringLiteral("高橋設計, 事務所"), QStringLiteral("a quoted field"));
            a.checkEqual(cell(w, 1, 0), QStringLiteral("登録"), QStringLiteral("first row's verdict"));
            chooseWithKeyboard(w, 6, QStringLiteral("読み込まない"));
            a.checkEqual(w->findChild<QLabel*>(QStringLiteral("lblItem"))->text(), QStringLiteral("G列の項目(&I):"),
                         QStringLiteral("the column chosen"));
            a.checkEqual(columnItem(w, 6), QStringLiteral("読み込まない"), QStringLiteral("telephone not read"));
            a.checkEqual(w->findChild<QLabel*>(QStringLiteral("lblCounts"))->text(),
                         QStringLiteral("登録する: 5件　重複(登録しない): 0件　登録できない: 0件"), QStringLiteral("counts"));
        }, true, doneText(5, 0));
        QCOMPARE(individuals(), int16_t(5));
        KojinRecord r{};
        QVERIFY(kojinNamed(QStringLiteral("高橋次郎"), r) != 0);
        QCOMPARE(fieldText(r.yomi, sizeof r.yomi), QStringLiteral("たかはしじろう"));
        QCOMPARE(fieldText(r.busho, sizeof r.busho), QStringLiteral("設計室"));
        QCOMPARE(fieldText(r.faxNo, sizeof r.faxNo), QStringLiteral("052-444-5555"));
        QCOMPARE(fieldText(r.telNo, sizeof r.telNo), QString());
    }

    // The same file a second time: every row is a duplicate, nothing is registered, and the log
    // lists them. With the choice off they are registered again.
    void sameFileTwice()
    {
        const QString file = fixture(QStringLiteral("preview/excel_list.csv"));
        import(1, file, [](QWidget*, ModalAnswer&) {}, true, doneText(5, 0));
        QCOMPARE(individuals(), int16_t(5));
        desk->importPreviews = 0;
        import(1, file, [](QWidget* w, ModalAnswer& a) {
            a.checkEqual(w->findChild<QLabel*>(QStringLiteral("lblCounts"))->text(),
                         QStringLiteral("登録する: 0件　重複(登録しない): 5件　登録できない: 0件"), QStringLiteral("counts"));
            a.checkEqual(cell(w, 1, 0), QStringLiteral("重複: 表に同じ宛先があります。"), QStringLiteral("verdict"));
        }, true,
               // The closing box counts them too.
               QStringLiteral("データ読み込みが終了しました。\r\n"
                              "個人レコード登録数：0 グループレコード登録数：0\r\n"
                              "重複のため登録しなかったレコード数：5\r\n"
                              "登録できなかったレコード数：0\r\n"
                              "値を変えて登録した項目数：0"));
        QCOMPARE(individuals(), int16_t(5));
        QString log;
        QCOMPARE(VN_getLogFileName(log), kVnOk);
        const QString text = fileText(log);
        QVERIFY2(text.contains(QStringLiteral("2行目 個人: 表に同じ宛先があるため、登録しませんでした(重複)。")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("6行目 個人: 表に同じ宛先があるため")));

        desk->importPreviews = 0;
        import(1, file, [](QWidget* w, ModalAnswer&) {
            w->findChild<QCheckBox*>(QStringLiteral("chkSkipDuplicates"))->setChecked(false);
        }, true, doneText(5, 0));
        QCOMPARE(individuals(), int16_t(10));
    }

    // Rows that would not be registered are marked with their reason and counted.
    void faultyRowsMarked()
    {
        const QString file = fixture(QStringLiteral("preview/faulty_rows.csv"));
        QString fax, yomi, counts;
        import(1, file, [&](QWidget* w, ModalAnswer&) {
            fax = cell(w, 2, 0);
            yomi = cell(w, 3, 0);
            counts = w->findChild<QLabel*>(QStringLiteral("lblCounts"))->text();
        }, false);
        QVERIFY2(fax.startsWith(QStringLiteral("登録しない: ﾌｧｸｽ番号: ")), qPrintable(fax));
        QVERIFY2(yomi.startsWith(QStringLiteral("登録しない: ふりがな: ")), qPrintable(yomi));
        QCOMPARE(counts, QStringLiteral("登録する: 1件　重複(登録しない): 0件　登録できない: 2件"));
        // Cancelled: nothing asked, nothing registered.
        QCOMPARE(individuals(), int16_t(0));
    }

    // A UTF-16 file with tabs, as spreadsheets save "Unicode text".
    void utf16TabFile()
    {
        const QString file = fixture(QStringLiteral("csv/utf16le_tab.csv"));
        import(1, file, [](QWidget* w, ModalAnswer& a) {
            a.checkEqual(w->findChild<QComboBox*>(QStringLiteral("cboEncoding"))->currentText(), QStringLiteral("UTF-16LE"),
                         QStringLiteral("encoding"));
            a.checkEqual(w->findChild<QComboBox*>(QStringLiteral("cboSeparator"))->currentText(), QStringLiteral("ﾀﾌﾞ"),
                         QStringLiteral("separator"));
        }, true, doneText(3, 1));
        QCOMPARE(individuals(), int16_t(3));
    }

    // The columns kept as a read format: the File menu offers it, and it reads the same file
    // again without the preview's choices (its header row is no record).
    void mappingSavedAsReadFormat()
    {
        const QString file = fixture(QStringLiteral("preview/excel_list.csv"));
        ModalAnswer script([&](QWidget* w, ModalAnswer& a) {
            auto* name = w->findChild<QLineEdit*>(QStringLiteral("txtFormatName"));
            typeText(name, QStringLiteral("表計算の一覧"));
            desk->expectBox(QStringLiteral("読み込み形式「表計算の一覧」を保存しました。\r\n次からは「データ読み込み」のメニューから選べます。"),
                            QStringLiteral("ﾃﾞｰﾀ読み込みの確認"), vbInformation);
            clickButton(w, "cmdSaveFormat");
            a.check(desk->pendingBoxes() == 0, QStringLiteral("saved"));
            clickButton(w, "cmdCancel");
        });
        desk->answerFileDialog(file);
        m->ReadFile(1)->trigger();
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(individuals(), int16_t(0));
        QVERIFY(m->ReadFile(4)->isVisible());
        QCOMPARE(m->ReadFile(4)->text(), QStringLiteral("表計算の一覧"));

        desk->showImportPreviews = false;
        answerReadFile(*desk, file);
        desk->expectBox(doneText(5, 0), QStringLiteral("ｶﾙﾐｵ"), vbInformation);
        m->ReadFile(4)->trigger();
        QVERIFY(desk->allUsed());
        QCOMPARE(individuals(), int16_t(5));
        KojinRecord r{};
        QVERIFY(kojinNamed(QStringLiteral("山田太郎"), r) != 0);
        QCOMPARE(fieldText(r.telNo, sizeof r.telNo), QStringLiteral("03-1111-2221"));
        QCOMPARE(fieldText(r.busho, sizeof r.busho), QStringLiteral("営業部"));
    }

    // In interactive mode the correction window says what sent the record there: the line,
    // the field, the reason and the value the file gave; the focus waits in that field.
    void correctionWindowSaysWhy()
    {
        QCOMPARE(VN_IniInfoSetReadMode(0), kVnOk);
        const QString file = fixture(QStringLiteral("preview/faulty_rows.csv"));
        QStringList notes;
        QStringList focus;
        const auto correct = [&](QWidget* w, ModalAnswer& a) {
            a.checkEqual(w->objectName(), QStringLiteral("frmKojin"), QStringLiteral("the correction window"));
            auto* note = w->findChild<QLabel*>(QStringLiteral("lblImportNote"));
            notes << (note ? note->text() : QString());
            focus << (w->focusWidget() ? w->focusWidget()->objectName() : QString());
            clickButton(w, "cmdKjnCan");
        };
        ModalAnswer script([](QWidget* w, ModalAnswer&) { clickButton(w, "cmdOK"); });
        script.then(correct).then(correct).then([](QWidget* notice, ModalAnswer&) { clickButton(notice, "cmdOK"); });
        answerReadFile(*desk, file);
        m->ReadFile(1)->trigger();
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(notes, QStringList({
            QStringLiteral("3行目のﾃﾞｰﾀは、このままでは登録できません。入力し直して「登録する」を押して下さい。\n"
                           "・[ﾌｧｸｽ番号] 使用できない文字があります。' [ 'と' ] '以外の半角英数字と記号のみ使用できます。"
                           "(ﾌｧｲﾙの値: 「03-[1000]-0002」)"),
            QStringLiteral("4行目のﾃﾞｰﾀは、このままでは登録できません。入力し直して「登録する」を押して下さい。\n"
                           "・[ふりがな] 設定されていません。(ﾌｧｲﾙの値: 空)"),
        }));
        QCOMPARE(focus, QStringList({QStringLiteral("txtKjn(4)"), QStringLiteral("txtKjn(2)")}));
        QCOMPARE(individuals(), int16_t(1));
    }

    // A vCard file is shown the same way, its cards' destinations in fixed columns.
    void vcardFile()
    {
        const QString file = fixture(QStringLiteral("vcard/outlook.vcf"));
        int shown = 0;
        import(-1, file, [&](QWidget* w, ModalAnswer& a) {
            a.check(!w->findChild<QComboBox*>(QStringLiteral("cboEncoding")), QStringLiteral("no encoding choice"));
            a.checkEqual(cell(w, 0, 1), QStringLiteral("名前"), QStringLiteral("first column"));
            shown = w->findChild<QTableWidget*>(QStringLiteral("grdRows"))->rowCount() - 1;
        }, true, doneText(3, 0));
        QVERIFY(shown > 0);
        QCOMPARE(individuals(), int16_t(3));
    }
};

QTEST_MAIN(ImportPreviewTest)
#include "tst_importpreview.moc"
