// The Execute menu's check and repair, driven from the main window: every message in its order,
// the two file dialogs, the refusals, the walk over all slots with the progress window, and
// what becomes of the file checked and of the file saved.
#include "app/globals.h"
#include "damagedtables.h"
#include "exchange/filerepair.h"
#include "exchange/frmMsg.h"
#include "mainfixture.h"
#include "store/tablefile.h"
#include "store/tablerepair.h"
#include "store/vn.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>

using damaged::Damage;

namespace {

const QString kTitle = QStringLiteral("宛先表ﾌｧｲﾙの検査/修復");
const QString kQuestion = QStringLiteral("指定されたﾌｧｸｽ宛先表ﾌｧｲﾙに不備がないかﾁｪｯｸを行います。\r\n"
                                         "不備がある場合は、自動的に修復します。\r\n\r\n修復してもよろしいですか？\r\n");
const QString kFilter = QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)|*.mrv|すべてのﾌｧｲﾙ(*.*)|*.*");
const QString kIsOpen = QStringLiteral("指定したﾌｧｲﾙは開かれています。\r\nﾌｧｲﾙを閉じてからやり直して下さい。");
const QString kHealthy = QStringLiteral("ﾌｧｲﾙに問題はありません。");
const QString kCount = QStringLiteral("登録宛先数の修復を行いました。");
const QString kText = QStringLiteral("不正な文字ｺｰﾄﾞの修復を行いました。");
const QString kBoth = QStringLiteral("登録宛先数、不正な文字ｺｰﾄﾞの修復を行いました。");
const QString kEmptyGroups = QStringLiteral("ﾒﾝﾊﾞのないｸﾞﾙｰﾌﾟが存在しますが、そのまま保存します。\r\n\r\n");
const QString kCannotOpen = QStringLiteral("宛先表が開けません。");
const QString kNotFound = QStringLiteral("ﾌｧｲﾙが見つかりません。");
const QString kWriteFailed = QStringLiteral("ﾌｧｲﾙの書き込みに失敗しました。\r\n保存できません。");

// A file that cannot be opened gives the same empty array as an empty file, so flow() uses
// QFile::exists where presence itself matters.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing truncates, so an older and longer file leaves no tail. A short write counts
// as failure, and the file is closed when f goes out of scope.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A result message with the count of entries that could not be kept.
QString result(const QString& text, int lost = 0)
{
    return text + QStringLiteral("\r\n\r\n残せなかった宛先: %1件").arg(lost);
}

// "style|text" for a message of this command.
QString box(int style, const QString& text)
{
    // The style goes before the first bar as a decimal number, which lets one string list in a
    // data row carry both values. expectBoxes() takes it apart again.
    return QString::number(style) + QLatin1Char('|') + text;
}

} // namespace

// One main window serves all tests, while the scripted desktop is fetched anew for each. A test
// first queues the answers to dialogs and messages, then triggers the menu entry, then compares
// the recorded requests and the files on disk.
class RepairCommandTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from fx, which owns it. It is valid only between init() and cleanup().
    TestDesktop* desk = nullptr;

    // The action is found by its object name. The whole command runs inside trigger(), with its
    // dialogs and messages, so every answer must be queued before this call; on return the results
    // can be compared at once.
    void runCommand()
    {
        QAction* entry = fx->main->findChild<QAction*>(QStringLiteral("mnuEXEr(1)"));
        QVERIFY(entry);
        entry->trigger();
    }

    // Queues the messages expected after the question, each checked when shown: the progress
    // window is gone and the normal pointer back by then.
    void expectBoxes(const QStringList& boxes)
    {
        for (const QString& b : boxes) {
            ScriptedDesktop::Expectation e;
            e.checkText = true;
            // Section 1 runs to the end of the string, so a bar inside the message text would be
            // kept.
            e.text = b.section(QLatin1Char('|'), 1);
            e.checkTitle = true;
            e.title = kTitle;
            e.style = b.section(QLatin1Char('|'), 0, 0).toInt();
            e.action = [] {
                QVERIFY(frmMsg::instance() == nullptr);
                QVERIFY(QApplication::overrideCursor() == nullptr);
            };
            desk->expect(e);
        }
    }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    // The desktop pointer is read after startTest() and dropped in cleanup(), so no test holds on
    // to the desktop of the one before.
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    void flow_data();
    void flow();
    void healthyFullTable();
    void fileThatFailedToOpenCanBeRepaired();
};

void RepairCommandTest::flow_data()
{
    QTest::addColumn<QString>("file");      // a damage name, "missing", "not a table", "open table"
    QTest::addColumn<bool>("choose");       // the open dialog gives the file (else it is cancelled)
    QTest::addColumn<int>("answer");        // the answer to the question
    QTest::addColumn<QStringList>("boxes"); // the messages after the question
    QTest::addColumn<QString>("save");      // save dialog: "" not shown, "cancel", "same", "other",
                                            // "open table", "nowhere"
    QTest::addColumn<QString>("outcome");   // "unchanged", "same" or "other" holds the repaired table

    // An empty save column means that no save dialog may appear; flow() then expects one dialog
    // request instead of two.
    const QString none;
    // With the dialog cancelled no question is queued, so the answer 0 is never used.
    QTest::newRow("open dialog cancelled") << QStringLiteral("healthy") << false << 0 << QStringList() << none
                                           << QStringLiteral("unchanged");
    // The file is really damaged here, so unchanged bytes show that cancelling the question stops
    // the repair, not that there was nothing to repair.
    QTest::newRow("question cancelled") << QStringLiteral("both_kinds") << true << int(vbCancel) << QStringList()
                                        << none << QStringLiteral("unchanged");
    // The table is intact, yet it is refused because the main window has it open.
    QTest::newRow("the open table") << QStringLiteral("open table") << true << int(vbOK)
                                    << QStringList{box(vbCritical, kIsOpen)} << none << QStringLiteral("unchanged");
    QTest::newRow("missing file") << QStringLiteral("missing") << true << int(vbOK)
                                  << QStringList{box(vbCritical, kNotFound)} << none << QStringLiteral("unchanged");
    QTest::newRow("not a table") << QStringLiteral("not a table") << true << int(vbOK)
                                 << QStringList{box(vbCritical, kCannotOpen)} << none << QStringLiteral("unchanged");
    QTest::newRow("healthy") << QStringLiteral("healthy") << true << int(vbOK)
                             << QStringList{box(vbInformation, kHealthy)} << none << QStringLiteral("unchanged");
    QTest::newRow("count repaired, saved over the file")
        << QStringLiteral("truncated_in_group") << true << int(vbOK) << QStringList{box(vbInformation, result(kCount))}
        << QStringLiteral("same") << QStringLiteral("same");
    // The result message comes even though nothing is stored: the repair is made apart from the
    // file, and cancelling the save leaves the damaged bytes as they were.
    QTest::newRow("count repaired, save cancelled")
        << QStringLiteral("garbage_appended") << true << int(vbOK) << QStringList{box(vbInformation, result(kCount))}
        << QStringLiteral("cancel") << QStringLiteral("unchanged");
    QTest::newRow("texts repaired, saved under another name")
        << QStringLiteral("invalid_lead_byte") << true << int(vbOK) << QStringList{box(vbInformation, result(kText))}
        << QStringLiteral("other") << QStringLiteral("other");
    QTest::newRow("both kinds and a group without members")
        << QStringLiteral("both_kinds") << true << int(vbOK)
        << QStringList{box(vbInformation, result(kBoth)), box(vbExclamation, kEmptyGroups)} << QStringLiteral("same")
        << QStringLiteral("same");
    // The open table is guarded a second time, as the target of the save. Neither it nor the file
    // checked may change.
    QTest::newRow("saving over the open table is refused")
        << QStringLiteral("choice_out_of_range") << true << int(vbOK)
        << QStringList{box(vbInformation, result(kText)), box(vbCritical, kIsOpen)} << QStringLiteral("open table")
        << QStringLiteral("unchanged");
    // The target lies in folders that do not exist, so the write fails. This damage also costs one
    // entry, hence the count of 1 in the result message.
    QTest::newRow("save that fails")
        << QStringLiteral("repeated_index") << true << int(vbOK)
        << QStringList{box(vbInformation, result(kCount, 1)), box(vbCritical, kWriteFailed)} << QStringLiteral("nowhere")
        << QStringLiteral("unchanged");
    QTest::newRow("counts wrong with valid checksums: every entry kept")
        << QStringLiteral("counts_wrong") << true << int(vbOK) << QStringList{box(vbInformation, result(kCount))}
        << QStringLiteral("same") << QStringLiteral("same");
}

// Runs one row from start to end: it lays out the files, opens the main window's own table, queues
// the answers, runs the command and compares. The queues must follow the order in which the
// command asks, the open dialog before the save dialog.
void RepairCommandTest::flow()
{
    QFETCH(QString, file);
    QFETCH(bool, choose);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, save);
    QFETCH(QString, outcome);

    // The main window has a table of its own open.
    const QString openTable = fx->path(QStringLiteral("open.mrv"));
    QVERIFY(writeFile(openTable, serializeTable(damaged::sampleTable())));
    const QByteArray openBytes = fileBytes(openTable);

    QString path = fx->path(QStringLiteral("checked.mrv"));
    QByteArray bytes;
    // The rows share their file names, so a file left by an earlier row would spoil the "missing"
    // row. The removals of other.mrv and of the backup below keep the later existence checks
    // meaningful in the same way.
    QFile::remove(path);
    if (file == QStringLiteral("open table")) {
        path = openTable;
        bytes = openBytes;
    } else if (file == QStringLiteral("not a table")) {
        bytes = "name,fax\r\n";
        QVERIFY(writeFile(path, bytes));
    } else if (file != QStringLiteral("missing")) {
        // The damage is looked up by its name. A name that matches none leaves bytes empty, and
        // the check after the loop stops the row there.
        for (const damaged::DamageName& d : damaged::allDamages())
            if (QLatin1String(d.name) == file)
                bytes = damaged::damagedFile(d.damage);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(writeFile(path, bytes));
    }
    const QString other = fx->path(QStringLiteral("other.mrv"));
    QFile::remove(other);
    // The suffix is added to the whole name, as in checked.mrv.bak, and must be built after path
    // has its final value.
    const QString backup = path + QStringLiteral(".bak");
    QFile::remove(backup);

    fx->load(openTable);
    // State 2 is what a loaded table gives. It is checked before the command so that the same
    // check at the end proves that nothing changed.
    QCOMPARE(int(fileState), 2);

    // A null name stands for a cancelled dialog. The question follows only a chosen file, so it is
    // queued only then.
    desk->answerFileDialog(choose ? path : QString());
    if (choose)
        desk->expectBox(kQuestion, kTitle, vbOKCancel | vbQuestion, answer);
    expectBoxes(boxes);
    if (!save.isEmpty()) {
        // For "cancel" no branch below applies and the name stays null, which cancels the save
        // dialog.
        QString name;
        if (save == QStringLiteral("same"))
            name = path;
        else if (save == QStringLiteral("other"))
            name = other;
        else if (save == QStringLiteral("open table"))
            name = openTable;
        else if (save == QStringLiteral("nowhere"))
            name = fx->path(QStringLiteral("no/such/folder/x.mrv"));
        desk->answerFileDialog(name);
    }
    runCommand();

    // The dialogs as asked for.
    QCOMPARE(int(desk->dialogs.size()), save.isEmpty() ? 1 : 2);
    const FileDialogRequest& open = desk->dialogs[0].request;
    QVERIFY(!desk->dialogs[0].save);
    QCOMPARE(open.title, QStringLiteral("ﾌｧｲﾙを開く"));
    QCOMPARE(open.fileName, QString());
    QCOMPARE(open.filter, kFilter);
    QCOMPARE(open.flags, 16388);
    if (!save.isEmpty()) {
        // The suggested name is built from the file checked: chopped(4) drops ".mrv", so
        // checked.mrv is offered as checked_修復済.mrv.
        const FileDialogRequest& s = desk->dialogs[1].request;
        QVERIFY(desk->dialogs[1].save);
        QCOMPARE(s.title, QStringLiteral("ﾌｧｲﾙ名をつけて保存"));
        // Beside the damaged file, not over it.
        QCOMPARE(s.fileName, path.chopped(4) + QStringLiteral("_修復済.mrv"));
        QCOMPARE(s.filter, kFilter);
        QCOMPARE(s.flags, 32774);
    }
    QVERIFY(frmMsg::instance() == nullptr);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // The file checked, the other name and the open table.
    if (file != QStringLiteral("missing"))
        QCOMPARE(fileBytes(path) == bytes, outcome != QStringLiteral("same"));
    QCOMPARE(QFile::exists(other), outcome == QStringLiteral("other"));
    // The saved file must load as a normal table and must equal, byte for byte, what
    // repairTableBytes() makes of the same damaged bytes in memory. That ties the command's result
    // to the repair routine without listing each table here.
    if (outcome != QStringLiteral("unchanged")) {
        const QString saved = outcome == QStringLiteral("same") ? path : other;
        std::optional<DestTable> t;
        QCOMPARE(loadTableFile(saved, t), FileResult::ok);
        std::optional<DestTable> expected;
        int16_t found = 0;
        bool empty = false;
        QCOMPARE(repairTableBytes(bytes, expected, found, empty), FileResult::ok);
        QCOMPARE(fileBytes(saved), serializeTable(*expected));
        // The comparison above would miss an entry dropped by the repair routine itself, since
        // both sides would lack it. For this damage the intact table is known, so the file is
        // compared with that too.
        if (file == QStringLiteral("counts_wrong"))
            QCOMPARE(fileBytes(saved), serializeTable(damaged::intactTable(Damage::countsWrong)));
    }
    // Saved over the damaged file, its bytes stay beside it.
    QCOMPARE(QFile::exists(backup), outcome == QStringLiteral("same"));
    if (outcome == QStringLiteral("same"))
        QCOMPARE(fileBytes(backup), bytes);
    // Repairing another file must not disturb the main window: its table keeps its bytes, its
    // state and its name, even in the row where the save was aimed at it.
    QCOMPARE(fileBytes(openTable), openBytes);
    QCOMPARE(int(fileState), 2);
    QCOMPARE(workFileName, openTable);
}

// First calls the steps of a repair by hand, where their return values can be seen, then runs the
// menu command on the same file. The byte comparison at the end covers both passes.
void RepairCommandTest::healthyFullTable()
{
    const QString path = fx->path(QStringLiteral("full.mrv"));
    const QByteArray bytes = serializeTable(damaged::fullTable());
    QVERIFY(writeFile(path, bytes));
    fx->load();

    // The walk on its own: every slot is a step, and the progress reaches its end.
    int32_t run = 0;
    int32_t found = 0;
    RepairNote note{};
    // Starting fills in run, which the walk, the result query and the end call all take, so this
    // must succeed first.
    QCOMPARE(VN_startFileRepair(path, run, note, found), kVnOk);
    // The window must exist before the walk, since progress is shown only in a window already
    // there, and the checks below read it through instance().
    showProgressWindow(fx->main);
    // Starts at 1 so that the 0 expected afterwards can only come from the walk having written it.
    int16_t noMembers = 1;
    QCOMPARE(repairWalk(run, found, noMembers), 2048);
    QCOMPARE(noMembers, int16_t(0));
    QCOMPARE(frmMsg::instance()->windowTitle(), kTitle);
    // messageText() gives line breaks as \r\n, while the label itself holds plain \n.
    QCOMPARE(frmMsg::instance()->messageText(), QStringLiteral("修復中...\r\n\r\n 100 ％ 終了"));
    // The walk leaves the window open at 100 percent, so it is closed here before the command
    // brings up its own.
    unloadProgressWindow();
    QCOMPARE(VN_getRepairResult(run, found), int16_t(0));
    // The run is ended before the command starts another one on the same path.
    QCOMPARE(VN_endFileRepair(run, path, found, note, QString(), 0, 0), kVnOk);

    // The command: the healthy message and no save dialog.
    desk->answerFileDialog(path);
    desk->expectBox(kQuestion, kTitle, vbOKCancel | vbQuestion, vbOK);
    expectBoxes({box(vbInformation, kHealthy)});
    runCommand();
    QCOMPARE(int(desk->dialogs.size()), 1);
    QCOMPARE(fileBytes(path), bytes);
}

// Goes from a failed open straight to a repair of the same file, saved over itself, and ends by
// opening the result.
void RepairCommandTest::fileThatFailedToOpenCanBeRepaired()
{
    // Opening the damaged file fails and leaves the main window without a table; the file it
    // tried is no open table, so it can be checked.
    const QString path = fx->path(QStringLiteral("failed.mrv"));
    QVERIFY(writeFile(path, damaged::damagedFile(Damage::headerCountFlipped)));
    fx->load();
    // This answer belongs to the menu entry that opens a file, not to the repair. Its error
    // message carries the main window's caption instead of the repair title.
    desk->answerFileDialog(path);
    desk->expectBox(kCannotOpen, QStringLiteral("ｶﾙﾐｵ - 新規ファイル"), vbCritical);
    fx->main->mnuF(1)->trigger();
    // State 0 means that no table is open. Were the failed file still held as open, the command
    // below would refuse it.
    QCOMPARE(int(fileState), 0);

    desk->answerFileDialog(path);
    desk->expectBox(kQuestion, kTitle, vbOKCancel | vbQuestion, vbOK);
    expectBoxes({box(vbInformation, result(kCount))});
    // The second answer is for the save dialog and names the damaged file itself, so a backup is
    // expected beside it.
    desk->answerFileDialog(path);
    runCommand();
    // Only the header count was damaged, so the repair gives back the sample table byte for byte
    // and the message reports 0 lost entries.
    QCOMPARE(fileBytes(path), serializeTable(damaged::sampleTable()));
    QCOMPARE(fileBytes(path + QStringLiteral(".bak")), damaged::damagedFile(Damage::headerCountFlipped));
    // The path that was refused before now opens. The close pairs with this open, so the test
    // leaves no table open behind it.
    QCOMPARE(VN_openDataBase(path), kVnOk);
    QCOMPARE(VN_closeDataBase(1), kVnOk);
}

KARUMIO_TEST_MAIN(RepairCommandTest)
#include "tst_repair_command.moc"
