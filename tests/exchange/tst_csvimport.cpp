// CSV import from the menu: the dialog and the confirmation, the list afterwards, the maxima
// with their messages, correction in the entry windows (register, do not register, stop), the
// closing message with the counts (the notice with the way to the log when something was not
// registered, changed or stopped), and a file that cannot be opened.
#include "app/globals.h"
#include "entry/frmGroup.h"
#include "entry/frmKojin.h"
#include "exchange/csvimport.h"
#include "exchange/frmMsg.h"
#include "exchange_helpers.h"
#include "mainfixture.h"
#include "mainwin/indextabstrip.h"
#include "tablesetup.h"
#include "typing.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// A box is matched by its exact text, so the constants repeat the program's wording in full.
// Message boxes break lines with \r\n, while the notice window's texts further down use a bare \n.
const QString kConfirm = QStringLiteral("データ読み込みを開始してもよろしいですか？");
// Shown when the table fills up in the middle of a run. kKojinFull is for a table that had no room
// before the first individual was read, so the two tests about the maximum expect different
// messages.
const QString kKojinLimit = QStringLiteral("個人データ数が最大件数になりました。\r\n以降の個人データの読み出しを中止します。");
const QString kKojinFull = QStringLiteral("読み込み済みの個人データ数が最大件数に達しています。\r\n個人データの読み出しを中止します。");
const QString kGroupFull = QStringLiteral("読み込み済みのグループデータ数が最大件数に達しています。\r\nグループデータの読み出しを中止します。");

// KARUMIO_FIXTURES is joined to "/csv/" by the preprocessor, so it has to be defined as a string
// literal.
QString fixture(const QString& name)
{
    return QStringLiteral(KARUMIO_FIXTURES "/csv/") + name;
}

int rowsListed(frmMain* m)
{
    return m->listCountValue();
}

} // namespace

// Each test loads a table, queues the answers to every window it expects, starts the import and
// then checks the table, the counters and the log. The queueing comes first because the whole run,
// its windows included, takes place inside trigger(); when that returns there is nothing left to
// answer.
class CsvImportTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from the fixture: set in init(), cleared in cleanup(), and not to be deleted here.
    TestDesktop* desk = nullptr;
    // Set by loadTable(), which a test therefore has to call before startImport().
    frmMain* m = nullptr;
    // Runs on through all the tests, so each table gets a file name of its own: import1.mrv,
    // import2.mrv and so on.
    int counter = 0;

    // Loads the main window on a new table filled by `fill`.
    void loadTable(const std::function<void()>& fill = {})
    {
        m = loadNewTable(*fx, QStringLiteral("import%1.mrv").arg(++counter), fill);
    }

    // Chooses the file in the dialog and says Yes to the confirmation; `boxes` queues the
    // message boxes that the run shows after it.
    void startImport(const QString& file, const std::function<void()>& boxes = {})
    {
        // The answers are queued in the order the windows come up: file dialog, confirmation, then
        // whatever the test adds through `boxes`.
        answerReadFile(*desk, file);
        if (boxes)
            boxes();
        // Returns only when the run is over, its last message included, which is why callers can
        // check the results on the next line.
        m->ReadFile(1)->trigger();
    }

    QString csv(const QString& name, const QStringList& lines)
    {
        const QString path = fx->path(name);
        writeCsv(path, lines);
        return path;
    }

private slots:
    // One fixture serves all the tests; startTest() and endTest() mark off the single test within
    // it.
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
        // With read mode 1 a faulty record is refused without asking. Tests that want the entry
        // windows set mode 0 themselves, and this line puts 1 back for the next test.
        QCOMPARE(VN_IniInfoSetReadMode(1), kVnOk);
    }
    void cleanup()
    {
        // The fixture is closed before anything is checked, because a failing QVERIFY or QCOMPARE
        // returns at once and would leave the rest of cleanup() undone.
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
        QVERIFY(frmMsg::instance() == nullptr);
        // The import works on global state shared with ordinary entry. Whatever way the run ended,
        // a stop or a declined record included, normalEntry has to be 1 again and existKojinIdx
        // back to a single element.
        QCOMPARE(normalEntry, int16_t(1));
        QCOMPARE(existKojinIdx.size(), 1);
    }

    void cleanFileIsListed()
    {
        loadTable();
        startImport(fixture(QStringLiteral("cp932_crlf.csv")), [&] { expectImportDone(*desk, 3, 1); });
        // The desktop records the dialogs it was shown; the first one is the file dialog of this
        // run.
        const ShownDialog& d = desk->dialogs.front();
        QVERIFY(!d.save);
        QCOMPARE(d.request.title, QStringLiteral("既存CSVﾌｧｸｽ宛先表ﾌｧｲﾙを開く"));
        QCOMPARE(d.request.filter, QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*"));
        QCOMPARE(d.request.flags, fdFileMustExist | fdHideReadOnly);
        QCOMPARE(individuals(), int16_t(3));
        QCOMPARE(groups(), int16_t(1));
        // Counts what the run added, not what the table holds. Both are 3 here because the table
        // began empty; limitReachedDuringTheRun has 4 against 1024.
        QCOMPARE(csvKojinAdded, int16_t(3));
        QCOMPARE(csvGroupAdded, int16_t(1));
        QCOMPARE(fileModified, int16_t(1));
        // The tab shown is listed again: all three read "あ…" or "ｳ…", and the group "ぜ…"
        // is on tab さ.
        QCOMPARE(currentTagNo, int16_t(0));
        // Three rows and not four: the list shows the current tab only, and the group belongs to
        // another one.
        QCOMPARE(rowsListed(m), int16_t(3));
    }

    void nothingWithoutFileOrYes_data()
    {
        QTest::addColumn<bool>("chooseFile");
        QTest::newRow("dialog cancelled") << false;
        QTest::newRow("No to the confirmation") << true;
    }
    // Backing out at either of the two points, the dialog or the confirmation, must leave the
    // table untouched and not marked as modified.
    void nothingWithoutFileOrYes()
    {
        QFETCH(bool, chooseFile);
        loadTable();
        const QString file = fixture(QStringLiteral("cp932_crlf.csv"));
        // An empty name stands for a cancelled dialog.
        desk->answerFileDialog(chooseFile ? file : QString());
        // The confirmation is expected only once a file was chosen. Its caption carries the file's
        // name without the folder.
        if (chooseFile)
            desk->expectBox(kConfirm, QStringLiteral("ｶﾙﾐｵ - cp932_crlf.csv"), vbExclamation + vbYesNo, vbNo);
        // Triggered directly, since startImport() would answer Yes to the confirmation.
        m->ReadFile(1)->trigger();
        QCOMPARE(individuals(), int16_t(0));
        QCOMPARE(fileModified, int16_t(0));
    }

    void failureNoticeLeadsToTheLog()
    {
        loadTable();
        QString shownLog;
        // The first step answers the notice, the one added with then() answers the viewer. Checks
        // inside a step are collected in the ModalAnswer and reported after the run, as a QVERIFY
        // there would only leave the lambda.
        ModalAnswer script([](QWidget* notice, ModalAnswer& a) {
            a.checkEqual(notice->objectName(), QStringLiteral("frmLogMg"), QStringLiteral("the notice"));
            a.checkEqual(notice->windowTitle(), QStringLiteral("ｶﾙﾐｵ"), QStringLiteral("its caption"));
            // The arguments of importCounts are individuals, groups, duplicates, records not
            // registered and values changed, then the line break. So 1, 0, 0, 3, 0 means one
            // individual registered and three records refused.
            a.checkEqual(child<QLabel>(notice, QStringLiteral("lblMsg"))->text(),
                         QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。\n") + importCounts(1, 0, 0, 3, 0, QStringLiteral("\n"))
                             + QStringLiteral("\nﾛｸﾞを参照してください。"),
                         QStringLiteral("its text"));
            a.checkEqual(child<QPushButton>(notice, QStringLiteral("cmdLog"))->text(), QStringLiteral("ﾛｸﾞ参照"),
                         QStringLiteral("cmdLog"));
            // Opens the log viewer, which the next step of the script answers.
            clickButton(notice, "cmdLog");
        });
        script.then([&](QWidget* viewer, ModalAnswer& a) {
            a.checkEqual(viewer->windowTitle(), QStringLiteral("ﾛｸﾞ表示"), QStringLiteral("the viewer"));
            auto* text = child<QPlainTextEdit>(viewer, QStringLiteral("txtFile"));
            a.check(text->isEnabled(), QStringLiteral("the log text is enabled"));
            a.check(text->isReadOnly(), QStringLiteral("the log text is read-only"));
            // Copied out while the viewer is up, because the window is gone by the time the text
            // is checked.
            shownLog = text->toPlainText();
            clickButton(viewer, "cmdOK");
        });
        startImport(fixture(QStringLiteral("fault_required.csv")));
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(individuals(), int16_t(1));
        QVERIFY(shownLog.contains(QStringLiteral("2行目 個人: 名前: 設定されていません。")));
        // The record's own line follows without its leading tab.
        QVERIFY(shownLog.contains(QStringLiteral("\n1,,なまえなし,")));
    }

    // The one message after a run gives its counts: an information box when everything was
    // registered as it stood, else the notice (values changed alone are told too; a log that
    // cannot be written is said, with "ﾛｸﾞ参照" disabled). Joined files count both files.
    void closingMessageGivesTheCounts_data()
    {
        // Each row fills exactly one of `box` and `text`: a run closes either with the information
        // box or with the notice.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("logWritable");
        QTest::addColumn<QString>("box");        // the information box's text; empty: none
        QTest::addColumn<QString>("text");       // the notice's text; empty: no notice
        QTest::addColumn<int>("kojinAfter");
        QTest::addColumn<int>("groupsAfter");
        QTest::newRow("all registered") << "cp932_crlf.csv" << true
                                        << "データ読み込みが終了しました。\r\n"
                                           "個人レコード登録数：3 グループレコード登録数：1\r\n"
                                           "重複のため登録しなかったレコード数：0\r\n"
                                           "登録できなかったレコード数：0\r\n"
                                           "値を変えて登録した項目数：0"
                                        << "" << 3 << 1;
        // Two individuals but three changed values: the last count is of fields, not of records.
        QTest::newRow("warnings only") << "lost_chars.csv" << true << ""
                                       << "値を変えて登録した項目があります。\n"
                                          "個人レコード登録数：2 グループレコード登録数：0\n"
                                          "重複のため登録しなかったレコード数：0\n"
                                          "登録できなかったレコード数：0\n"
                                          "値を変えて登録した項目数：3\n"
                                          "ﾛｸﾞを参照してください。"
                                       << 2 << 0;
        // Four records refused and two values changed. When both happen the heading speaks of the
        // failure, and the changes appear only in their count.
        QTest::newRow("refused and warnings") << "fault_members.csv" << true << ""
                                              << "読み込みに失敗したﾃﾞｰﾀがあります。\n"
                                                 "個人レコード登録数：2 グループレコード登録数：4\n"
                                                 "重複のため登録しなかったレコード数：0\n"
                                                 "登録できなかったレコード数：4\n"
                                                 "値を変えて登録した項目数：2\n"
                                                 "ﾛｸﾞを参照してください。"
                                              << 2 << 4;
        // Only the beginning of the text is given. What follows the last colon depends on the
        // machine, so the test asks that something follows and does not compare it.
        QTest::newRow("log cannot be written") << "fault_required.csv" << false << ""
                                               << "読み込みに失敗したﾃﾞｰﾀがあります。\n"
                                                  "個人レコード登録数：1 グループレコード登録数：0\n"
                                                  "重複のため登録しなかったレコード数：0\n"
                                                  "登録できなかったレコード数：3\n"
                                                  "値を変えて登録した項目数：0\n"
                                                  "ﾛｸﾞを書き込めませんでした: "
                                               << 1 << 0;
        QTest::newRow("joined files") << "joined.csv" << true
                                      << "データ読み込みが終了しました。\r\n"
                                         "個人レコード登録数：4 グループレコード登録数：2\r\n"
                                         "重複のため登録しなかったレコード数：0\r\n"
                                         "登録できなかったレコード数：0\r\n"
                                         "値を変えて登録した項目数：0"
                                      << "" << 4 << 2;
    }
    void closingMessageGivesTheCounts()
    {
        QFETCH(QString, file);
        QFETCH(bool, logWritable);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(int, kojinAfter);
        QFETCH(int, groupsAfter);
        loadTable();
        const QString logFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/karumio/log");
        if (!logWritable) {
            // A file where the log folder should be.
            QDir(logFolder).removeRecursively();
            // A plain file under the folder's name keeps the log from being created inside it. The
            // QFile closes at the end of this block, but the file stays on disk until the last
            // line of the test.
            QFile blocker(logFolder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        ModalAnswer script([&](QWidget* notice, ModalAnswer& a) {
            a.checkEqual(notice->objectName(), QStringLiteral("frmLogMg"), QStringLiteral("the notice"));
            const QString shown = child<QLabel>(notice, QStringLiteral("lblMsg"))->text();
            // The full text has to match when the log could be written; otherwise it must start
            // with `text` and go on after it.
            a.check(logWritable ? shown == text : shown.startsWith(text) && shown.size() > text.size(),
                    QStringLiteral("its text: ") + shown);
            a.checkEqual(child<QPushButton>(notice, QStringLiteral("cmdLog"))->isEnabled(), logWritable,
                         QStringLiteral("ﾛｸﾞ参照 enabled"));
            clickButton(notice, "cmdOK");
        });
        startImport(fixture(file), [&] {
            if (!box.isEmpty())
                desk->expectBox(box, QStringLiteral("ｶﾙﾐｵ"), vbInformation);
        });
        // The script is set up for every row, so a notice that appears where only the box belongs
        // shows up as an answered step.
        if (text.isEmpty())
            QCOMPARE(script.answered(), std::size_t(0));
        else
            QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(int(individuals()), kojinAfter);
        QCOMPARE(int(groups()), groupsAfter);
        // Takes away the blocking file so that later tests can write their log. Where the log was
        // writable the path is a folder, which QFile::remove leaves alone.
        QFile::remove(logFolder);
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
        // Six individuals and 後半 are not registered.
        ModalAnswer script([](QWidget* notice, ModalAnswer& a) {
            // 1024 - 1020 leaves room for four. The six other individuals and the group 後半 make
            // seven not registered; 前半 has members 1 and 2, both registered, and is the one group
            // counted.
            a.checkEqual(child<QLabel>(notice, QStringLiteral("lblMsg"))->text(),
                         QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。\n") + importCounts(4, 1, 0, 7, 0, QStringLiteral("\n"))
                             + QStringLiteral("\nﾛｸﾞを参照してください。"),
                         QStringLiteral("the counts"));
            clickButton(notice, "cmdOK");
        });
        // The message about the maximum comes up during the run, before the notice that closes it.
        startImport(file, [&] { desk->expectBox(kKojinLimit, m->windowTitle(), vbCritical); });
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(individuals(), int16_t(1024));
        QCOMPARE(csvKojinAdded, int16_t(4));
        QCOMPARE(groups(), int16_t(1));
        QString log;
        QCOMPARE(VN_getLogFileName(log), int16_t(0));
        const QString text = fileText(log);
        QVERIFY(text.contains(QStringLiteral("6行目 個人: 最大件数の1024件に達したため、登録しませんでした。")));
        QVERIFY(text.contains(QStringLiteral("7行目: 5件の個人データを読み込みませんでした(7行目から11行目まで)。")));
        // 後半 has no member that was registered: it is not registered.
        QVERIFY(text.contains(QStringLiteral("15行目 グループ: メンバー: 登録されたメンバーがないため、グループを登録しません。\r\n"
                                             "15行目 グループ: ID 9 の個人データは登録されなかったため、メンバーから外しました。")));
    }

    void tableAlreadyFull_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("groupsAfter");
        // This file has a group as well, yet none is registered: the run ends at the first
        // individual that finds no room.
        QTest::newRow("individuals in the file") << "cp932_crlf.csv" << 0;
        // Without individuals to read the full table is no obstacle, and the group is registered.
        QTest::newRow("the file begins with its groups") << "groups_only.csv" << 1;
    }
    void tableAlreadyFull()
    {
        QFETCH(QString, file);
        QFETCH(int, groupsAfter);
        loadTable([] { addPeople(1024); });
        // No failure notice either way; the message about the full table closes a run that
        // registers nothing, the counts close one that registers its groups.
        startImport(fixture(file), [&] {
            if (groupsAfter == 0)
                desk->expectBox(kKojinFull, m->windowTitle(), vbCritical);
            else
                expectImportDone(*desk, 0, 1);
        });
        QCOMPARE(individuals(), int16_t(1024));
        QCOMPARE(int(groups()), groupsAfter);
    }

    // The opposite case to a table full of individuals: those of the file are read before its
    // groups, so all three are registered before the message about the groups appears.
    void groupsAlreadyFull()
    {
        loadTable([] {
            for (int j = 0; j < 1024; ++j)
                addGroup(QStringLiteral("班%1").arg(j), QStringLiteral("はん"), {});
        });
        startImport(fixture(QStringLiteral("cp932_crlf.csv")), [&] {
            // Two boxes in this order: the message about the full table, then the usual closing
            // counts with no group added.
            desk->expectBox(kGroupFull, m->windowTitle(), vbCritical);
            expectImportDone(*desk, 3, 0);
        });
        QCOMPARE(individuals(), int16_t(3));
        QCOMPARE(groups(), int16_t(1024));
    }

    void stopInTheEntryWindow()
    {
        // Overrides the mode set in init(), so that the faulty record opens the entry window.
        QCOMPARE(VN_IniInfoSetReadMode(0), kVnOk);
        loadTable();
        const QString file = csv(QStringLiteral("stop.csv"), {csvHeader(), QStringLiteral("1,一,いち,,01"),
                                                               QStringLiteral("2,二,に,,02"), QStringLiteral("3,三,,,03"),
                                                               QStringLiteral("4,四,よん,,04")});
        // Filled while the entry window is open, since the progress window no longer exists after
        // the run.
        QString progress;
        ModalAnswer script([&](QWidget* w, ModalAnswer& a) {
            a.check(qobject_cast<frmKojin*>(w), QStringLiteral("the individual window is up"));
            a.checkEqual(w->windowTitle(), QStringLiteral("個人データ新規登録"), QStringLiteral("its caption"));
            // The progress window stays up beside the entry window.
            a.check(frmMsg::instance(), QStringLiteral("the progress window stays up"));
            // A failed check() is noted but does not end the step, so the pointer still has to be
            // tested before use.
            if (frmMsg::instance())
                progress = frmMsg::instance()->messageText();
            a.checkEqual(child<QPushButton>(w, QStringLiteral("cmdHLP"))->text(), QStringLiteral("読み込み中止"),
                         QStringLiteral("cmdHLP"));
            clickButton(w, "cmdHLP");
        });
        // One message closes the run: the stop with the counts, and the way to the log.
        script.then([](QWidget* notice, ModalAnswer& a) {
            a.checkEqual(notice->objectName(), QStringLiteral("frmLogMg"), QStringLiteral("the notice"));
            a.checkEqual(child<QLabel>(notice, QStringLiteral("lblMsg"))->text(),
                         QStringLiteral("データ読み込みを中止しました。\n"
                                        "個人レコード登録数：2 グループレコード登録数：0\n"
                                        "重複のため登録しなかったレコード数：0\n"
                                        "登録できなかったレコード数：1\n"
                                        "値を変えて登録した項目数：0\n"
                                        "ﾛｸﾞを参照してください。"),
                         QStringLiteral("its text"));
            a.check(child<QPushButton>(notice, QStringLiteral("cmdLog"))->isEnabled(), QStringLiteral("ﾛｸﾞ参照 enabled"));
            clickButton(notice, "cmdOK");
        });
        startImport(file);
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QVERIFY(progress.startsWith(QStringLiteral("処理  ")));
        QCOMPARE(individuals(), int16_t(2));
        QString log;
        QCOMPARE(VN_getLogFileName(log), int16_t(0));
        const QString text = fileText(log);
        QVERIFY(text.contains(QStringLiteral("4行目 個人: 読み込みを中止したため、登録しませんでした。")));
        QVERIFY(text.contains(QStringLiteral("5行目: 読み込みを中止しました。この行から後は読み込まれていません。")));
    }

    // One record is registered as it stood and three open the window one after another: the first
    // is completed, the second declined, the third completed. That gives three registered and one
    // not.
    void registerAndDeclineInTheEntryWindow()
    {
        QCOMPARE(VN_IniInfoSetReadMode(0), kVnOk);
        loadTable();
        ModalAnswer script([](QWidget* w, ModalAnswer& a) {
            auto* name = child<QLineEdit>(w, QStringLiteral("txtKjn(1)"));
            a.check(name->isEnabled(), QStringLiteral("the missing name can be typed"));
            // Only what is missing can be typed; a value the file gave properly is locked.
            a.check(!child<QLineEdit>(w, QStringLiteral("txtKjn(2)"))->isEnabled(),
                    QStringLiteral("the reading given is fixed"));
            typeText(name, QStringLiteral("補った名前"));
            clickButton(w, "cmdKjnOK");
        });
        script.then([](QWidget* w, ModalAnswer& a) {
            a.checkEqual(child<QPushButton>(w, QStringLiteral("cmdKjnCan"))->text(), QStringLiteral("登録しない"),
                         QStringLiteral("cmdKjnCan"));
            // During an import the cancel button passes over this one record and the run goes on,
            // unlike cmdHLP, which ends the run.
            clickButton(w, "cmdKjnCan");
        });
        script.then([](QWidget* w, ModalAnswer&) {
            typeText(child<QLineEdit>(w, QStringLiteral("txtKjn(4)")), QStringLiteral("03-9999-0003"));
            clickButton(w, "cmdKjnOK");
        });
        // The declined record is counted as not registered.
        script.then([](QWidget* notice, ModalAnswer& a) {
            a.checkEqual(notice->objectName(), QStringLiteral("frmLogMg"), QStringLiteral("the notice"));
            a.checkEqual(child<QLabel>(notice, QStringLiteral("lblMsg"))->text(),
                         QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。\n") + importCounts(3, 0, 0, 1, 0, QStringLiteral("\n"))
                             + QStringLiteral("\nﾛｸﾞを参照してください。"),
                         QStringLiteral("its text"));
            clickButton(notice, "cmdOK");
        });
        startImport(fixture(QStringLiteral("fault_required.csv")));
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(individuals(), int16_t(3));
        KojinRecord r{};
        QCOMPARE(VN_readKojin(r, 1), int16_t(0));
        QCOMPARE(fieldToStr(r.name), QStringLiteral("補った名前"));
        QCOMPARE(VN_readKojin(r, 3), int16_t(0));
        QCOMPARE(fieldToStr(r.faxNo), QStringLiteral("03-9999-0003"));
        // The declined record's number stays empty and is not given to the next one, which is why
        // the third record was read as number 3 above.
        QVERIFY(VN_readKojin(r, 2) != 0);
    }

    void groupCompletedInTheGroupWindow()
    {
        QCOMPARE(VN_IniInfoSetReadMode(0), kVnOk);
        // The two people already in the table hold the numbers 1 and 2, the same as the IDs in the
        // file. A group that took the file's IDs for table numbers would end up with the wrong
        // members.
        loadTable([] { addPeople(2); });
        const QString file = csv(QStringLiteral("group.csv"),
                                 {csvHeader(), QStringLiteral("1,一,いち,,01"), QStringLiteral("2,二,に,,02"),
                                  QStringLiteral("[グループ]"), QStringLiteral("ID,グループ名,ふりがな,登録日,メンバー"),
                                  QStringLiteral(",読みなし,,,1,2")});
        // Only the group line, which has no reading, opens a window; the two individuals are
        // complete and pass without one.
        ModalAnswer script([](QWidget* w, ModalAnswer& a) {
            a.check(qobject_cast<frmGroup*>(w), QStringLiteral("the group window is up"));
            auto* grid = child<FlexGrid>(w, QStringLiteral("grdGrp"));
            // The members are shown by name, beginning at grid row 1.
            a.checkEqual(grid->textMatrix(1, 0), QStringLiteral("一"), QStringLiteral("member row 1"));
            a.checkEqual(grid->textMatrix(2, 0), QStringLiteral("二"), QStringLiteral("member row 2"));
            a.check(!child<QLineEdit>(w, QStringLiteral("txtGrp(1)"))->isEnabled(),
                    QStringLiteral("the group name given is fixed"));
            typeText(child<QLineEdit>(w, QStringLiteral("txtGrp(2)")), QStringLiteral("よみ"));
            clickButton(w, "cmdGrpOK");
        });
        // A record completed in its window counts as registered without a change, so the run ends
        // with the information box and not with the notice.
        startImport(file, [&] { expectImportDone(*desk, 2, 1); });
        QVERIFY2(script.ok(), qPrintable(script.failures()));
        QCOMPARE(groups(), int16_t(1));
        // The members are the rows of the file, which got the numbers 3 and 4.
        QCOMPARE(VN_openGroup(16385), int16_t(0));
        GroupRecord g{};
        // The group opened above is read in sequence: its own data first, then one member for each
        // call of VN_readGroupMember. It has to be closed again afterwards.
        QCOMPARE(VN_readGroupData(g), kVnOk);
        QCOMPARE(fieldToStr(g.yomi), QStringLiteral("よみ"));
        QCOMPARE(int(g.memberCount), 2);
        IndexList e{};
        QCOMPARE(VN_readGroupMember(e), kVnOk);
        QCOMPARE(int(e.idx), 3);
        QCOMPARE(VN_readGroupMember(e), kVnOk);
        QCOMPARE(int(e.idx), 4);
        (void)VN_closeGroup();
    }

    void fileThatCannotBeOpened()
    {
        loadTable();
        // Only the name is made; no file is written under it.
        const QString missing = fx->path(QStringLiteral("gone.csv"));
        // The file is opened after the confirmation, so startImport() still answers Yes first. The
        // error box is then the only message, with no counts after it.
        startImport(missing, [&] {
            desk->expectBox(missing + QStringLiteral("\r\n\r\nﾌｧｲﾙを開けません。"), QStringLiteral("ｶﾙﾐｵ"), vbCritical);
        });
        QCOMPARE(individuals(), int16_t(0));
    }
};

KARUMIO_TEST_MAIN(CsvImportTest)
#include "tst_csvimport.moc"
