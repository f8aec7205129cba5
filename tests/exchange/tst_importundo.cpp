// Taking a whole import back: right after a CSV import, a merge of another table file or a
// speed-dial import, やり直し (Ctrl+Z) puts the table back as it was before, with the list,
// the favorites tabs and the change mark; any later change ends that offer.
#include "app/globals.h"
#include "exchange_helpers.h"
#include "mainfixture.h"
#include "mainwin/indextabstrip.h"
#include "ui/flexgrid.h"
#include "tablesetup.h"

#include <QAction>

namespace {

const QString kUndo = QStringLiteral("やり直し(&U)");
const QString kUndoImport = QStringLiteral("データ読み込みを元に戻す(&U)");
const QString kSpeedDialIntro = QStringLiteral("Tovra/Quenmark本体の個人短縮番号ﾌｧｲﾙとｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙを順次読み込みます。\r\n"
                                               "ｸﾞﾙｰﾌﾟ宛先を登録する場合には、予めｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙをご用意下さい。\r\n");
const QString kSpeedDialTitle = QStringLiteral("既存Tovra/Quenmark本体短縮番号ﾌｧｲﾙを開く");

QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/") + name;
}

} // namespace

class ImportUndoTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;

    // A saved table of an office (favorites tabs used) opened in the main window.
    QString openOffice(const QString& name)
    {
        const QString path = fx->path(name);
        makeTableFile(path, fillOfficeTable);
        m = fx->load(path);
        m->show();
        return path;
    }

    // Runs the import of ReadFile(`index`) (-1 the vCard file) with its dialogs answered; the
    // closing box must give `kojin` individuals and `groups` groups registered.
    void import(int index, const QString& file, int kojin, int groups)
    {
        if (index == -1) {
            answerReadFile(*desk, file);
            expectImportDone(*desk, kojin, groups);
            m->findChild<QAction*>(QStringLiteral("mnuReadVCard"))->trigger();
            QVERIFY(desk->allUsed());
            return;
        }
        if (index == 2) {
            desk->expectBox(kSpeedDialIntro, kSpeedDialTitle, vbInformation + vbOKCancel, vbOK);
            answerReadFile(*desk, file);
            desk->expectBox(QStringLiteral("ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙの読み込みを行いますか"), kSpeedDialTitle,
                            vbQuestion + vbYesNo, vbNo);
        } else if (index == 0) {
            desk->answerFileDialog(file);
            desk->expectBox(QStringLiteral("データ読み込みを開始してもよろしいですか？"), m->windowTitle(),
                            vbExclamation + vbYesNo, vbYes);
        } else {
            answerReadFile(*desk, file);
        }
        expectImportDone(*desk, kojin, groups);
        m->ReadFile(index)->trigger();
        QVERIFY(desk->allUsed());
    }

    QStringList gridNames() const
    {
        QStringList names;
        for (int row = 1; row <= m->listCountValue(); ++row)
            names << m->grid()->textMatrix(row, 1);
        return names;
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        QCOMPARE(VN_IniInfoSetReadMode(1), kVnOk);
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    // A thousand individuals and a group read from a CSV file, then taken back: the table
    // saved afterwards is the file it was opened from, byte for byte.
    void thousandEntriesTakenBack()
    {
        const QString before = openOffice(QStringLiteral("office.mrv"));
        m->showTab(11);
        const QStringList favoritesRows = gridNames();
        QStringList lines{csvHeader()};
        for (int i = 1; i <= 1000; ++i)
            lines << QStringLiteral("%1,読込%1,よみこみ,,03-0000-%2").arg(i).arg(i, 4, 10, QLatin1Char('0'));
        lines << QStringLiteral("[グループ]") << QStringLiteral("ID,グループ名,ふりがな,登録日,メンバー")
              << QStringLiteral("1,読込班,よみこみはん,2024/05/01,1,2,3");
        const QString csv = fx->path(QStringLiteral("thousand.csv"));
        writeCsv(csv, lines);
        QCOMPARE(fileModified, int16_t(0));
        import(1, csv, 1000, 1);
        QCOMPARE(individuals(), int16_t(1012));
        QCOMPARE(groups(), int16_t(3));
        QCOMPARE(fileModified, int16_t(1));
        QAction* undo = m->mnuE(0);
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), kUndoImport);

        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        QTest::keyClick(m, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(individuals(), int16_t(12));
        QCOMPARE(groups(), int16_t(2));
        QCOMPARE(fileModified, int16_t(0));
        QVERIFY(!m->mnuF(6)->isEnabled());
        QCOMPARE(undo->text(), kUndo);
        QVERIFY(!undo->isEnabled());
        QCOMPARE(gridNames(), favoritesRows);
        QCOMPARE(m->tabStrip()->tabCaption(11), QStringLiteral("お好み１"));

        const QString after = fx->path(QStringLiteral("after.mrv"));
        QCOMPARE(VN_closeAndFileName(after, 1), kVnOk);
        QCOMPARE(fileBytes(after), fileBytes(before));
    }

    // Each import is taken back in one step, also when the table had unsaved changes before
    // it: the change mark stays on then.
    void everyImportKind_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("changedBefore");
        QTest::addColumn<int>("kojinIn");
        QTest::addColumn<int>("groupsIn");
        QTest::newRow("CSV file") << 1 << "csv/cp932_crlf.csv" << false << 3 << 1;
        QTest::newRow("another table") << 0 << "" << true << 1 << 0;
        QTest::newRow("speed-dial file") << 2 << "speeddial/kojin_clean.csv" << false << 4 << 0;
        QTest::newRow("speed-dial file, table changed before") << 2 << "speeddial/kojin_clean.csv" << true << 4 << 0;
        QTest::newRow("vCard file") << -1 << "vcard/outlook.vcf" << false << 3 << 0;
    }
    void everyImportKind()
    {
        QFETCH(int, index);
        QFETCH(QString, file);
        QFETCH(bool, changedBefore);
        QFETCH(int, kojinIn);
        QFETCH(int, groupsIn);
        QString path = fixture(file);
        if (file.isEmpty()) {
            path = fx->path(QStringLiteral("other.mrv"));
            makeTableFile(path, [] {
                addKojin({QStringLiteral("他の表の人"), QStringLiteral("あたらしい"), QStringLiteral("1"), QString()});
            });
        }
        openOffice(QStringLiteral("office%1.mrv").arg(QTest::currentDataTag()));
        if (changedBefore)
            changeOpenTable(*fx);
        const int16_t kojinBefore = individuals();
        m->showTab(0);
        const QStringList rows = gridNames();
        import(index, path, kojinIn, groupsIn);
        QVERIFY(individuals() > kojinBefore);
        QVERIFY(gridNames() != rows);
        QCOMPARE(m->mnuE(0)->text(), kUndoImport);
        m->mnuE(0)->trigger();
        QCOMPARE(individuals(), kojinBefore);
        QCOMPARE(fileModified, int16_t(changedBefore ? 1 : 0));
        QCOMPARE(m->mnuF(6)->isEnabled(), changedBefore);
        QCOMPARE(gridNames(), rows);
    }

    // A change after the import ends the offer: Undo then takes back that change only.
    void laterChangeEndsIt()
    {
        openOffice(QStringLiteral("office.mrv"));
        import(1, fixture(QStringLiteral("csv/cp932_crlf.csv")), 3, 1);
        const int16_t imported = individuals();
        m->showTab(0);
        QVERIFY(m->listCountValue() > 0);
        m->selectRows(1, 1, 1);
        m->mnuE(7)->trigger();
        QCOMPARE(individuals(), int16_t(imported - 1));
        QCOMPARE(m->mnuE(0)->text(), kUndo);
        QVERIFY(m->mnuE(0)->isEnabled());
        m->mnuE(0)->trigger();
        QCOMPARE(individuals(), imported);
        QVERIFY(!m->importUndoAvailable());
    }

    // An import that registers nothing leaves Undo as it was; so does a copy or a selection
    // after an import, which change nothing.
    void nothingToTakeBack()
    {
        openOffice(QStringLiteral("office.mrv"));
        const QString empty = fx->path(QStringLiteral("header_only.csv"));
        writeCsv(empty, {csvHeader()});
        import(1, empty, 0, 0);
        QCOMPARE(m->mnuE(0)->text(), kUndo);
        QVERIFY(!m->mnuE(0)->isEnabled());

        import(1, fixture(QStringLiteral("csv/cp932_crlf.csv")), 3, 1);
        m->showTab(0);
        m->selectRows(1, 1, 1);
        m->mnuE(2)->trigger();
        m->ClipMenu(9);
        QVERIFY(m->mnuE(0)->isEnabled());
        QCOMPARE(m->mnuE(0)->text(), kUndoImport);
    }

    // With a sub-window open the table is not put back under it.
    void refusedWhileASubWindowIsOpen()
    {
        openOffice(QStringLiteral("office.mrv"));
        import(1, fixture(QStringLiteral("csv/cp932_crlf.csv")), 3, 1);
        const int16_t imported = individuals();
        openWindowFlags[2] = 1;
        desk->expectBox(QStringLiteral("宛先表以外の画面が開かれています。\r\n\r\nそれらの画面を閉じてください。\r\n\r\n"),
                        m->windowTitle(), vbCritical);
        m->mnuE(0)->trigger();
        openWindowFlags[2] = 0;
        QVERIFY(desk->allUsed());
        QCOMPARE(individuals(), imported);
        QVERIFY(m->importUndoAvailable());
    }
};

QTEST_MAIN(ImportUndoTest)
#include "tst_importundo.moc"
