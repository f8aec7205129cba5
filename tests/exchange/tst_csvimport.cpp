// CSV import from the menu: the dialog and the confirmation, the list afterwards, the maxima
// with their messages, correction in the entry windows (register, do not register, stop), the
// stop summary, the failure notice with the way to the log, and a file that cannot be opened.
#include "app/globals.h"
#include "entry/frmGroup.h"
#include "entry/frmKojin.h"
#include "exchange/csvimport.h"
#include "exchange/frmMsg.h"
#include "exchange_helpers.h"
#include "mainfixture.h"
#include "mainwin/indextabstrip.h"
#include "typing.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString kConfirm = QStringLiteral("データ読み込みを開始してもよろしいですか？");
const QString kNotice = QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。ﾛｸﾞを参照してください。");
const QString kKojinLimit = QStringLiteral("個人データ数が最大件数になりました。\r\n以降の個人データの読み出しを中止します。");
const QString kKojinFull = QStringLiteral("読み込み済みの個人データ数が最大件数に達しています。\r\n個人データの読み出しを中止します。");
const QString kGroupFull = QStringLiteral("読み込み済みのグループデータ数が最大件数に達しています。\r\nグループデータの読み出しを中止します。");

QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/csv/") + name;
}

int rowsListed(frmMain* m)
{
    return m->listCountValue();
}

} // namespace

class CsvImportTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    frmMain* m = nullptr;
    int counter = 0;

    // Loads the main window on a new table filled by `fill`.
    void loadTable(const std::function<void()>& fill = {})
    {
        const QString path = fx->path(QStringLiteral("import%1.mrv").arg(++counter));
        VN_createDataBase(path);
        if (fill)
            fill();
        VN_closeDataBase(0);
        m = fx->load(path);
        m->show();
    }

    // Chooses the file in the dialog and says Yes to the confirmation; `boxes` queues the
    // message boxes that the run shows after it.
    void startImport(const QString& file, const std::function<void()>& boxes = {})
    {
        desk->answerFileDialog(file);
        desk->expectBox(kConfirm, QStringLiteral("ｶﾙﾐｵ - ") + QFileInfo(file).fileName(), vbExclamation + vbYesNo, vbYes);
        if (boxes)
            boxes();
        m->ReadFile(1)->trigger();
    }

    QString csv(const QString& name, const QStringList& lines)
    {
        const QString path = fx->path(name);
        writeCsv(path, lines);
        return path;
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        desk = new TestDesktop;
        VN_IniInfoSetReadMode(1);
    }
    void cleanup()
    {
        QVERIFY2(desk->allUsed(), "an expected box or dialog answer was not used");
        delete desk;
        fx->tearDown();
        QVERIFY(frmMsg::instance() == nullptr);
        QCOMPARE(normalEntry, int16_t(1));
        QCOMPARE(existKojinIdx.size(), 1);
    }

    void cleanFileIsListed()
    {
        loadTable();
        startImport(fixture(QStringLiteral("cp932_crlf.csv")));
        const ShownDialog& d = desk->dialogs.front();
        QVERIFY(!d.save);
        QCOMPARE(d.request.title, QStringLiteral("既存CSVﾌｧｸｽ宛先表ﾌｧｲﾙを開く"));
        QCOMPARE(d.request.filter, QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*"));
        QCOMPARE(d.request.flags, fdFileMustExist | fdHideReadOnly);
        QCOMPARE(individuals(), int16_t(3));
        QCOMPARE(groups(), int16_t(1));
        QCOMPARE(csvKojinAdded, int16_t(3));
        QCOMPARE(csvGroupAdded, int16_t(1));
        QCOMPARE(fileModified, int16_t(1));
        // The tab shown is listed again: all three read "あ…" or "ｳ…", and the group "ぜ…"
        // is on tab さ.
        QCOMPARE(currentTagNo, int16_t(0));
        QCOMPARE(rowsListed(m), int16_t(3));
    }

    void nothingWithoutFileOrYes_data()
    {
        QTest::addColumn<bool>("chooseFile");
        QTest::newRow("dialog cancelled") << false;
        QTest::newRow("No to the confirmation") << true;
    }
    void nothingWithoutFileOrYes()
    {
        QFETCH(bool, chooseFile);
        loadTable();
        const QString file = fixture(QStringLiteral("cp932_crlf.csv"));
        desk->answerFileDialog(chooseFile ? file : QString());
        if (chooseFile)
            desk->expectBox(kConfirm, QStringLiteral("ｶﾙﾐｵ - cp932_crlf.csv"), vbExclamation + vbYesNo, vbNo);
        m->ReadFile(1)->trigger();
        QCOMPARE(individuals(), int16_t(0));
        QCOMPARE(fileModified, int16_t(0));
    }

    void failureNoticeLeadsToTheLog()
    {
        loadTable();
        ModalScript script;
        QString shownLog;
        script.then([](QWidget* notice) {
            QCOMPARE(notice->objectName(), QStringLiteral("frmLogMg"));
            QCOMPARE(notice->windowTitle(), QStringLiteral("ｶﾙﾐｵ"));
            QCOMPARE(child<QLabel>(notice, QStringLiteral("lblMsg"))->text(), kNotice);
            QCOMPARE(child<QPushButton>(notice, QStringLiteral("cmdLog"))->text(), QStringLiteral("ﾛｸﾞ参照"));
            clickButton(notice, "cmdLog");
        });
        script.then([&](QWidget* viewer) {
            QCOMPARE(viewer->windowTitle(), QStringLiteral("ﾛｸﾞ表示"));
            auto* text = child<QPlainTextEdit>(viewer, QStringLiteral("txtFile"));
            QVERIFY(text->isEnabled());
            QVERIFY(text->isReadOnly());
            shownLog = text->toPlainText();
            clickButton(viewer, "cmdOK");
        });
        startImport(fixture(QStringLiteral("fault_required.csv")));
        QVERIFY(script.done());
        QCOMPARE(individuals(), int16_t(1));
        QVERIFY(shownLog.contains(QStringLiteral("2行目 個人: 名前: 設定されていません。")));
        // The record's own line follows without its leading tab.
        QVERIFY(shownLog.contains(QStringLiteral("\n1,,なまえなし,")));
    }

    void limitReachedDuringTheRun()
    {
        // 1020 individuals and a file of ten: four are registered, the fifth read brings the
        // message, the rest is passed over and the groups are still read.
        loadTable([] { addPeople(1020); });
        QStringList lines{csvHeader()};
        for (int i = 1; i <= 10; ++i)
            lines << QStringLiteral("%1,新%1,しん,,03-1111-%1").arg(i);
        lines << QStringLiteral("[グループ]") << QStringLiteral("ID,グループ名,ふりがな,登録日,メンバー")
              << QStringLiteral(",前半,ぜんはん,,1,2") << QStringLiteral(",後半,こうはん,,9,10");
        const QString file = csv(QStringLiteral("ten.csv"), lines);
        ModalScript script;
        script.then([](QWidget* notice) { clickButton(notice, "cmdOK"); });
        startImport(file, [&] { desk->expectBox(kKojinLimit, m->windowTitle(), vbCritical); });
        QVERIFY(script.done());
        QCOMPARE(individuals(), int16_t(1024));
        QCOMPARE(csvKojinAdded, int16_t(4));
        QCOMPARE(groups(), int16_t(1));
        QString log;
        QCOMPARE(VN_getLogFileName(log), int16_t(0));
        const QString text = fileText(log);
        QVERIFY(text.contains(QStringLiteral("6行目 個人: 最大件数の1024件に達したため、登録しませんでした。")));
        QVERIFY(text.contains(QStringLiteral("7行目: 5件の個人データを読み込みませんでした(7行目から11行目まで)。")));
        QVERIFY(text.contains(QStringLiteral("15行目 グループ: メンバー: ID 9 の個人データは登録されていません。")));
    }

    void tableAlreadyFull_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("groupsAfter");
        QTest::newRow("individuals in the file") << "cp932_crlf.csv" << 0;
        QTest::newRow("the file begins with its groups") << "groups_only.csv" << 1;
    }
    void tableAlreadyFull()
    {
        QFETCH(QString, file);
        QFETCH(int, groupsAfter);
        loadTable([] { addPeople(1024); });
        // No failure notice either way.
        startImport(fixture(file), [&] {
            if (groupsAfter == 0)
                desk->expectBox(kKojinFull, m->windowTitle(), vbCritical);
        });
        QCOMPARE(individuals(), int16_t(1024));
        QCOMPARE(int(groups()), groupsAfter);
    }

    void groupsAlreadyFull()
    {
        loadTable([] {
            for (int j = 0; j < 1024; ++j)
                addGroup(QStringLiteral("班%1").arg(j), QStringLiteral("はん"), {});
        });
        startImport(fixture(QStringLiteral("cp932_crlf.csv")),
                    [&] { desk->expectBox(kGroupFull, m->windowTitle(), vbCritical); });
        QCOMPARE(individuals(), int16_t(3));
        QCOMPARE(groups(), int16_t(1024));
    }

    void stopInTheEntryWindow()
    {
        VN_IniInfoSetReadMode(0);
        loadTable();
        const QString file = csv(QStringLiteral("stop.csv"), {csvHeader(), QStringLiteral("1,一,いち,,01"),
                                                               QStringLiteral("2,二,に,,02"), QStringLiteral("3,三,,,03"),
                                                               QStringLiteral("4,四,よん,,04")});
        ModalScript script;
        QString progress;
        script.then([&](QWidget* w) {
            QVERIFY(qobject_cast<frmKojin*>(w));
            QCOMPARE(w->windowTitle(), QStringLiteral("個人データ新規登録"));
            // The progress window stays up beside the entry window.
            QVERIFY(frmMsg::instance());
            progress = frmMsg::instance()->messageText();
            QCOMPARE(child<QPushButton>(w, QStringLiteral("cmdHLP"))->text(), QStringLiteral("読み込み中止"));
            clickButton(w, "cmdHLP");
        });
        script.then([](QWidget* notice) { clickButton(notice, "cmdOK"); });
        startImport(file, [&] {
            desk->expectBox(QStringLiteral("データ読み込みを中止しました。\r\n個人レコード登録数：2 グループレコード登録数：0"),
                            QStringLiteral("データ読み出し"), vbCritical);
        });
        QVERIFY(script.done());
        QVERIFY(progress.startsWith(QStringLiteral("処理  ")));
        QCOMPARE(individuals(), int16_t(2));
        QString log;
        QCOMPARE(VN_getLogFileName(log), int16_t(0));
        const QString text = fileText(log);
        QVERIFY(text.contains(QStringLiteral("4行目 個人: 読み込みを中止したため、登録しませんでした。")));
        QVERIFY(text.contains(QStringLiteral("5行目: 読み込みを中止しました。この行から後は読み込まれていません。")));
    }

    void registerAndDeclineInTheEntryWindow()
    {
        VN_IniInfoSetReadMode(0);
        loadTable();
        ModalScript script;
        script.then([](QWidget* w) {
            auto* name = child<QLineEdit>(w, QStringLiteral("txtKjn(1)"));
            QVERIFY(name->isEnabled());
            QVERIFY(!child<QLineEdit>(w, QStringLiteral("txtKjn(2)"))->isEnabled());
            typeText(name, QStringLiteral("補った名前"));
            clickButton(w, "cmdKjnOK");
        });
        script.then([](QWidget* w) {
            QCOMPARE(child<QPushButton>(w, QStringLiteral("cmdKjnCan"))->text(), QStringLiteral("登録しない"));
            clickButton(w, "cmdKjnCan");
        });
        script.then([](QWidget* w) {
            typeText(child<QLineEdit>(w, QStringLiteral("txtKjn(4)")), QStringLiteral("03-9999-0003"));
            clickButton(w, "cmdKjnOK");
        });
        script.then([](QWidget* notice) {
            QCOMPARE(notice->objectName(), QStringLiteral("frmLogMg"));
            clickButton(notice, "cmdOK");
        });
        startImport(fixture(QStringLiteral("fault_required.csv")));
        QVERIFY(script.done());
        QCOMPARE(individuals(), int16_t(3));
        KojinRecord r{};
        QCOMPARE(VN_readKojin(r, 1), int16_t(0));
        QCOMPARE(fieldToStr(r.name), QStringLiteral("補った名前"));
        QCOMPARE(VN_readKojin(r, 3), int16_t(0));
        QCOMPARE(fieldToStr(r.faxNo), QStringLiteral("03-9999-0003"));
        QVERIFY(VN_readKojin(r, 2) != 0);
    }

    void groupCompletedInTheGroupWindow()
    {
        VN_IniInfoSetReadMode(0);
        loadTable([] { addPeople(2); });
        const QString file = csv(QStringLiteral("group.csv"),
                                 {csvHeader(), QStringLiteral("1,一,いち,,01"), QStringLiteral("2,二,に,,02"),
                                  QStringLiteral("[グループ]"), QStringLiteral("ID,グループ名,ふりがな,登録日,メンバー"),
                                  QStringLiteral(",読みなし,,,1,2")});
        ModalScript script;
        script.then([](QWidget* w) {
            QVERIFY(qobject_cast<frmGroup*>(w));
            auto* grid = child<FlexGrid>(w, QStringLiteral("grdGrp"));
            QCOMPARE(grid->textMatrix(1, 0), QStringLiteral("一"));
            QCOMPARE(grid->textMatrix(2, 0), QStringLiteral("二"));
            QVERIFY(!child<QLineEdit>(w, QStringLiteral("txtGrp(1)"))->isEnabled());
            typeText(child<QLineEdit>(w, QStringLiteral("txtGrp(2)")), QStringLiteral("よみ"));
            clickButton(w, "cmdGrpOK");
        });
        startImport(file);
        QVERIFY(script.done());
        QCOMPARE(groups(), int16_t(1));
        // The members are the rows of the file, which got the numbers 3 and 4.
        QCOMPARE(VN_openGroup(16385), int16_t(0));
        GroupRecord g{};
        VN_readGroupData(g);
        QCOMPARE(fieldToStr(g.yomi), QStringLiteral("よみ"));
        QCOMPARE(int(g.memberCount), 2);
        IndexList e{};
        VN_readGroupMember(e);
        QCOMPARE(int(e.idx), 3);
        VN_readGroupMember(e);
        QCOMPARE(int(e.idx), 4);
        VN_closeGroup();
    }

    void fileThatCannotBeOpened()
    {
        loadTable();
        const QString missing = fx->path(QStringLiteral("gone.csv"));
        startImport(missing, [&] {
            desk->expectBox(missing + QStringLiteral("\r\n\r\nﾌｧｲﾙを開けません。"), QStringLiteral("ｶﾙﾐｵ"), vbCritical);
        });
        QCOMPARE(individuals(), int16_t(0));
    }
};

QTEST_MAIN(CsvImportTest)
#include "tst_csvimport.moc"
