// Table files of the main window: new, open, save, save as, close with its questions, the
// caption, read-only files and the placement of the window.
#include "app/globals.h"
#include "app/startup.h"
#include "griddriver.h"
#include "mainfixture.h"
#include "mainwin/indextabstrip.h"
#include "store/vn.h"
#include "tablesetup.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QMenu>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

namespace {

// The boxes are compared with these exact texts, line ends included, so a change of wording in the
// program has to be made here as well.
const QString kChanged = QStringLiteral("宛先表は変更されています。保存しますか？");
const QString kEmptyGroups = QStringLiteral("ﾒﾝﾊﾞのないｸﾞﾙｰﾌﾟが存在しますが、そのまま保存します。\r\n\r\n");
const QString kOtherWindows = QStringLiteral("宛先表以外の画面が開かれています。\r\n\r\nそれらの画面を閉じてください。\r\n\r\n");
// Two texts for two cases: this one appears when a save to the table's own file or a copy of it
// fails and advises another name. The next appears when the file chosen in the dialog cannot be
// written.
const QString kWriteFailedAs = QStringLiteral("ﾌｧｲﾙの書き込みに失敗しました。\r\n別名で保存してください。");
const QString kWriteFailed = QStringLiteral("ﾌｧｲﾙの書き込みに失敗しました。\r\n保存できません。");

// A count of 0 gives a valid table without entries. The numbered names make the entries distinct.
void makeTable(const QString& path, int people)
{
    (void)makeTableFile(path, [people] {
        for (int i = 0; i < people; ++i)
            addKojin({QStringLiteral("人%1").arg(i), QStringLiteral("あいて%1").arg(i), QStringLiteral("03-0000-%1").arg(i), QString()});
    });
}

void makeReadOnly(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace

// Uses the File menu as a user would and checks what becomes of the window, the globals and the
// files. A test makes a table file, loads it, queues the answers to the coming boxes and dialogs
// on desk, and only then triggers the entry, because the answers are fetched while the command
// runs. Afterwards fileState tells a new table (1) from an opened file (2), and the contents are
// counted in the file itself.
class TableFilesTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;
    // Not reset between tests: the fixture and its folder last for the whole run, so the growing
    // number keeps one test from meeting another's file.
    int counter = 0;

    QString freshPath(const QString& stem = QStringLiteral("t"))
    {
        return fx->path(QStringLiteral("%1%2.mrv").arg(stem).arg(++counter));
    }

    // When passed to expectBox this is read at queueing time, so the expected box title is the
    // caption from before the command.
    QString caption() const { return fx->main->windowTitle(); }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        // The desktop belongs to one test only; init fetches the next one after startTest.
        desk = nullptr;
    }

    void newTableAtStart()
    {
        frmMain* m = fx->load();
        QCOMPARE(int(fileState), 1);
        QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ - 新規ファイル"));
        QVERIFY(m->mnuEdit()->menuAction()->isEnabled());
        // A new table has no file to save to, so Save is off and only Save as is offered.
        QVERIFY(!m->mnuF(6)->isEnabled());
        QVERIFY(m->mnuF(7)->isEnabled());
        QCOMPARE(okonomiNames[0], QStringLiteral("お好み１"));
        QVERIFY(QFile::exists(m->tempFile()));
    }

    void openedTableCaption()
    {
        const QString path = freshPath(QStringLiteral("office"));
        makeTable(path, 2);
        fx->load(path);
        QCOMPARE(int(fileState), 2);
        // Note the two blanks before the dash. An opened table has two, a new one only one.
        QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ  - ") + QFileInfo(path).fileName());
        QCOMPARE(int(fx->main->listCountValue()), 2);
    }

    void damagedTableAtStartGivesReplacementTable()
    {
        const QString path = freshPath(QStringLiteral("bad"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a destination table");
        f.close();
        // Queued before the load, because the message already comes while the window opens the
        // table.
        desk->expectBox(QStringLiteral("宛先表が開けません。"), QStringLiteral("ｶﾙﾐｵ"), vbCritical);
        frmMain* m = fx->load(path);
        // The state is that of a new table, but the caption is bare and the Edit menu is off,
        // which tells this substitute from an ordinary new table.
        QCOMPARE(int(fileState), 1);
        QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ"));
        QVERIFY(!m->mnuEdit()->menuAction()->isEnabled());
    }

    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("savedPeople");
        QTest::addColumn<int>("state");
        // The table has 2 people and changeOpenTable adds one. Yes must therefore leave 3 in the
        // file and No must leave 2, and both go on to a new table, state 1. Cancel keeps the
        // opened table, state 2, with its change.
        QTest::newRow("yes saves") << int(vbYes) << 3 << 1;
        QTest::newRow("no drops") << int(vbNo) << 2 << 1;
        QTest::newRow("cancel keeps") << int(vbCancel) << 2 << 2;
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, savedPeople);
        QFETCH(int, state);
        const QString path = freshPath();
        makeTable(path, 2);
        fx->load(path);
        changeOpenTable(*fx);
        desk->expectBox(kChanged, caption(), vbExclamation + vbYesNoCancel, answer);
        fx->main->mnuF(0)->trigger();
        QCOMPARE(int(fileState), state);
        if (answer == vbCancel) {
            QCOMPARE(int(fileModified), 1);
            QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ  - ") + QFileInfo(path).fileName());
            // After Cancel the table is still open with its change, so the file is not counted in
            // this case.
            return;
        }
        QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ - 新規ファイル"));
        (void)VN_closeDataBase(1);
        QCOMPARE(individualsIn(path), savedPeople);
    }

    void saveAsLeavesOriginalUntouched()
    {
        const QString path = freshPath();
        makeTable(path, 2);
        // Taken before the load, so the later comparison also covers what opening and editing
        // might do to the file, not just the save.
        const QByteArray before = fileBytes(path);
        fx->load(path);
        changeOpenTable(*fx);
        const QString other = freshPath(QStringLiteral("copy"));
        desk->answerFileDialog(other);
        fx->main->mnuF(7)->trigger();
        QCOMPARE(desk->dialogs.back().request.title, QStringLiteral("ファイル名を付けて保存"));
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ  - ") + QFileInfo(other).fileName());
        QCOMPARE(int(fileState), 2);
        QCOMPARE(int(fileModified), 0);
        QCOMPARE(workFileName, other);
        (void)VN_closeDataBase(1);
        // The added person is in the new file only: 3 there, 2 in the original.
        QCOMPARE(individualsIn(other), 3);
        QCOMPARE(individualsIn(path), 2);
    }

    void saveAsOfUnchangedTable()
    {
        const QString path = freshPath();
        makeTable(path, 2);
        fx->load(path);
        const QString other = freshPath(QStringLiteral("same"));
        desk->answerFileDialog(other);
        fx->main->mnuF(7)->trigger();
        (void)VN_closeDataBase(1);
        QCOMPARE(individualsIn(other), 2);
    }

    // The unchanged table's file is copied under the new name. When the copy cannot be made
    // (the file went away while the table was open) the user is told, and the new name holds
    // the table as the store wrote it.
    void saveAsOfUnchangedTableReportsAFailedCopy()
    {
        const QString path = freshPath();
        makeTable(path, 2);
        fx->load(path);
        // On Unix an open file can be removed from its folder while the program goes on using it.
        // The table stays usable, but there is nothing left to copy from.
        QVERIFY(QFile::remove(path));
        const QString other = freshPath(QStringLiteral("copyfails"));
        desk->answerFileDialog(other);
        desk->expectBox(kWriteFailedAs, QStringLiteral("ｶﾙﾐｵ  - ") + QFileInfo(path).fileName(), vbCritical);
        fx->main->mnuF(7)->trigger();
        QCOMPARE(desk->boxes.size(), std::size_t(1));
        // In spite of the message the new name is taken over, and the window goes on with that
        // file and both its entries.
        QCOMPARE(workFileName, other);
        QCOMPARE(int(fx->main->listCountValue()), 2);
        (void)VN_closeDataBase(1);
        QCOMPARE(individualsIn(other), 2);
    }

    void overwriteSaveOfNewTableAsksName_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::newRow("unchanged") << false;
        QTest::newRow("changed") << true;
    }
    void overwriteSaveOfNewTableAsksName()
    {
        QFETCH(bool, changed);
        frmMain* m = fx->load();
        if (changed)
            changeOpenTable(*fx);
        // Cancelling the dialog leaves the new table as it was.
        desk->answerFileDialog(QString());
        // Save is off for a new table, and a disabled QAction ignores trigger(), so it is enabled
        // by hand to reach the path on which Save has to ask for a name.
        m->mnuF(6)->setEnabled(true);
        m->mnuF(6)->trigger();
        QCOMPARE(int(fileState), 1);
        QCOMPARE(int(fileModified), changed ? 1 : 0);

        // Given without an extension: the program adds ".mrv", and so workFileName and the caption
        // must both show it.
        const QString named = fx->path(QStringLiteral("named%1").arg(++counter));
        desk->answerFileDialog(named);
        m->mnuF(6)->setEnabled(true);
        m->mnuF(6)->trigger();
        QCOMPARE(int(fileState), 2);
        QCOMPARE(workFileName, named + QStringLiteral(".mrv"));
        QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ  - ") + QFileInfo(named).fileName() + QStringLiteral(".mrv"));
        (void)VN_closeDataBase(1);
        // The new table began empty, so the file holds the one entry from changeOpenTable or none.
        QCOMPARE(individualsIn(named + QStringLiteral(".mrv")), changed ? 1 : 0);
    }

    void overwriteSaveOfUnchangedOpenedTableAsksNothing()
    {
        const QString path = freshPath();
        makeTable(path, 1);
        frmMain* m = fx->load(path);
        m->mnuF(6)->setEnabled(true);
        // No box and no dialog has been queued: Save on an unchanged file has to finish without
        // asking.
        m->mnuF(6)->trigger();
        QCOMPARE(int(fileState), 2);
        QCOMPARE(workFileName, path);
    }

    void periodInDirectoryMeansNoExtension()
    {
        QDir().mkpath(fx->path(QStringLiteral("a.b")));
        // The file name has no period but its directory has. The program then adds no ".mrv",
        // unlike the save under "named" above, where it did.
        const QString target = fx->path(QStringLiteral("a.b/table"));
        frmMain* m = fx->load();
        desk->answerFileDialog(target);
        m->mnuF(7)->trigger();
        QVERIFY(QFile::exists(target));
        QCOMPARE(workFileName, target);
    }

    void cancelOpenDialogReopensFileTable()
    {
        const QString path = freshPath();
        makeTable(path, 2);
        frmMain* m = fx->load(path);
        // An empty name stands for Cancel in the dialog.
        desk->answerFileDialog(QString());
        m->mnuF(1)->trigger();
        QCOMPARE(desk->dialogs.back().request.title, QStringLiteral("宛先表を開く"));
        QCOMPARE(desk->dialogs.back().request.flags, 4100);
        // The command leaves the user where he was: the same file is open and its two entries are
        // listed again.
        QCOMPARE(int(fileState), 2);
        QCOMPARE(workFileName, path);
        QCOMPARE(int(m->listCountValue()), 2);
    }

    void cancelOpenDialogGivesFreshNewTable()
    {
        frmMain* m = fx->load();
        changeOpenTable(*fx);
        // The question about changes comes before the file dialog. After No the entry is given up,
        // and cancelling the dialog does not bring it back.
        desk->expectBox(kChanged, caption(), vbExclamation + vbYesNoCancel, vbNo);
        desk->answerFileDialog(QString());
        m->mnuF(1)->trigger();
        QCOMPARE(int(fileState), 1);
        QCOMPARE(caption(), QStringLiteral("ｶﾙﾐｵ - 新規ファイル"));
        // Starting from -1, a read that fails cannot pass for the expected count of 0.
        int16_t k = -1, g = -1;
        (void)VN_readDataCount(k, g);
        QCOMPARE(int(k), 0);
    }

    void openAnotherTable()
    {
        const QString a = freshPath();
        const QString b = freshPath();
        makeTable(a, 1);
        makeTable(b, 3);
        frmMain* m = fx->load(a);
        desk->answerFileDialog(b);
        m->mnuF(1)->trigger();
        QCOMPARE(workFileName, b);
        // Three entries belong to the second file, one to the first, so the number shows that the
        // list was filled anew and not only the name changed.
        QCOMPARE(int(m->listCountValue()), 3);
    }

    void emptyGroupQuestion_data()
    {
        QTest::addColumn<bool>("membersAreGroups");
        QTest::newRow("no members") << false;
        QTest::newRow("only group members") << true;
    }
    void emptyGroupQuestion()
    {
        QFETCH(bool, membersAreGroups);
        const QString path = freshPath();
        (void)VN_createDataBase(path);
        // This group has a person in it and never causes the question itself; it serves as the
        // member for the group below.
        const int16_t inner = addGroup(QStringLiteral("内"), QStringLiteral("うち"), {addKojin({QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("1"), QString()})});
        // A group counts as empty when no person is directly in it. With true its only member is
        // the group 内, and the question must come just as with no members at all.
        addGroup(QStringLiteral("空"), QStringLiteral("から"), membersAreGroups ? QVector<int16_t>{inner} : QVector<int16_t>{});
        (void)VN_closeDataBase(0);
        frmMain* m = fx->load(path);
        changeOpenTable(*fx);
        desk->expectBox(kChanged, caption(), vbExclamation + vbYesNoCancel, vbYes);
        // The second question follows the Yes to the first. Cancel here stops the save and with it
        // the whole command, so the table stays open and still counts as changed.
        desk->expectBox(kEmptyGroups, caption(), vbExclamation + vbOKCancel, vbCancel);
        m->mnuF(0)->trigger();
        QCOMPARE(int(fileState), 2);
        QCOMPARE(int(fileModified), 1);

        // Save as asks the same question first; OK saves.
        desk->expectBox(kEmptyGroups, caption(), vbExclamation + vbOKCancel, vbOK);
        const QString other = freshPath();
        desk->answerFileDialog(other);
        m->mnuF(7)->trigger();
        QCOMPARE(workFileName, other);
    }

    void readOnlyOpenedTable()
    {
        const QString path = freshPath();
        makeTable(path, 1);
        // Done after the table is filled, as the file could not be written any more afterwards.
        makeReadOnly(path);
        frmMain* m = fx->load(path);
        changeOpenTable(*fx);
        desk->expectBox(kWriteFailedAs, caption(), vbCritical);
        // Save is not enabled by hand this time. A disabled entry would ignore trigger(), so the
        // changed table must have it enabled for the message to come.
        m->mnuF(6)->trigger();
        QCOMPARE(int(fileState), 2);
        QCOMPARE(int(fileModified), 1);   // still open with its changes

        // Save as onto a read-only file is refused too.
        const QString other = freshPath();
        makeTable(other, 0);
        makeReadOnly(other);
        // Marks the table as changed once more, so that the 1 checked at the end means that the
        // refused save did not clear the mark.
        fx->main->flagFileUpdate(1);
        desk->answerFileDialog(other);
        desk->expectBox(kWriteFailed, caption(), vbCritical);
        m->mnuF(7)->trigger();
        QCOMPARE(individualsIn(other), -1 + 1);   // untouched: still the empty table
        QCOMPARE(int(fileModified), 1);
    }

    void quitNewTableOntoReadOnlyFileKeepsEditorOpen()
    {
        const QString target = freshPath();
        makeTable(target, 0);
        makeReadOnly(target);
        const QByteArray before = fileBytes(target);
        frmMain* m = fx->load();
        // The window has to be on show first, or the later check that it is still visible would
        // say nothing.
        m->show();
        changeOpenTable(*fx);
        // Three steps in this order: Yes to saving, a name because the table is new, and the
        // refusal of that read-only file. The failed save has to call off the exit, or the entry
        // would be lost.
        desk->expectBox(kChanged, caption(), vbExclamation + vbYesNoCancel, vbYes);
        desk->answerFileDialog(target);
        desk->expectBox(kWriteFailed, caption(), vbCritical);
        m->mnuF(13)->trigger();
        QVERIFY(fx->main);
        QVERIFY(m->isVisible());
        QCOMPARE(int(fileModified), 1);
        QCOMPARE(fileBytes(target), before);
        int16_t k = 0, g = 0;
        (void)VN_readDataCount(k, g);
        QCOMPARE(int(k), 1);   // the new table still holds its entry
    }

    void fileCommandsWithSubWindowOpen_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("window");
        QTest::newRow("new, search window") << 0 << 2;
        QTest::newRow("open, group window") << 1 << 3;
        QTest::newRow("save, individual window") << 6 << 4;
        QTest::newRow("save as, favorites window") << 7 << 5;
        QTest::newRow("exit, relay dialog") << 13 << 7;
    }
    void fileCommandsWithSubWindowOpen()
    {
        QFETCH(int, menu);
        QFETCH(int, window);
        frmMain* m = fx->load();
        // The flag alone makes the program believe that the window is open, so no real window is
        // needed.
        openWindowFlags[window] = 1;
        desk->expectBox(kOtherWindows, caption(), vbCritical);
        // Called directly instead of through trigger(), since Save is disabled for a new table and
        // the entry would not react.
        m->mnuF_Click(menu);
        QCOMPARE(int(fileState), 1);
        // The flags are global, so this one is cleared before cleanup closes the main window;
        // otherwise closing could meet the same message.
        openWindowFlags[window] = 0;
    }

    void exitWithUnchangedTable()
    {
        frmMain* m = fx->load();
        m->show();
        m->mnuF(13)->trigger();
        // The window may be deleted or only hidden, and perhaps not until events have run, so
        // either is accepted within the waiting time.
        QTRY_VERIFY(!fx->main || !fx->main->isVisible());
    }

    void placement_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<bool>("minimum");
        // The four numbers are twips, 1440 to the inch. At 96 dots per inch a left edge of 30000
        // is 2000 pixels, and 30000 still fits the 16-bit fields of WinInfo.
        QTest::newRow("fits") << 300 << 450 << 7000 << 6000 << false << false;
        QTest::newRow("off the screen") << 30000 << 450 << 7000 << 6000 << true << false;
        QTest::newRow("larger than the screen") << 30000 << 0 << 30000 << 30000 << true << true;
        // -1 for the position and 0 for the size stand for values never stored; the window then
        // takes its minimum width and the middle of the screen.
        QTest::newRow("nothing stored") << -1 << -1 << 0 << 0 << true << true;
    }
    void placement()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, centred);
        QFETCH(bool, minimum);
        // Stored before the load, because the window reads its placement while loading.
        WinInfo w = {int16_t(left), int16_t(top), int16_t(width), int16_t(height), 0};
        (void)VN_IniInfoSetWinInfo(w);
        frmMain* m = fx->load();
        const QRect screen = m->screen()->geometry();
        if (minimum) {
            // A size that cannot be used is replaced by the minimum width of 5865 twips, whatever
            // was stored.
            QCOMPARE(pixelsToTwips(m->width()), 5865);
        } else {
            QCOMPARE(m->width(), twipsToPixels(width));
            QCOMPARE(m->height(), twipsToPixels(height));
        }
        if (centred)
            QVERIFY(qAbs(m->frameGeometry().center().x() - screen.center().x()) <= 2);
        else
            QCOMPARE(m->x(), twipsToPixels(left));
    }

    void maximizedPlacementIsStoredAsUnset()
    {
        WinInfo w = {-1, -1, 0, 0, 2};
        (void)VN_IniInfoSetWinInfo(w);
        frmMain* m = fx->load();
        QVERIFY(m->windowState() & Qt::WindowMaximized);
        // Closing writes the placement. For a maximized window only state 2 is kept while position
        // and size stay unset, so the size of the full screen is never stored as the normal one.
        QVERIFY(m->close());
        WinInfo stored = {};
        (void)VN_IniInfoGetWinInfo(stored);
        QCOMPARE(int(stored.left), -1);
        QCOMPARE(int(stored.top), -1);
        QCOMPARE(int(stored.width), 0);
        QCOMPARE(int(stored.height), 0);
        QCOMPARE(int(stored.state), 2);
    }

    void columnWidthsSurviveARun()
    {
        (void)VN_IniInfoSetWinInfo(WinInfo{300, 300, 8000, 6000, 0});
        frmMain* m = fx->load();
        // The user drags the border of the first item column and lets go.
        const int laidOut = m->grid()->colWidthTwips(1);
        // Drags the border with mouse events, so the width changes the way it does for a user and
        // not through a setter.
        GridDriver(m->grid()).dragBorder(1, 30);
        QVERIFY(m->grid()->colWidthTwips(1) > laidOut);
        QVERIFY(m->close());
        DispInfo stored = {};
        (void)VN_IniInfoGetDispInfo(stored);
        // Index 1 is the same column in the grid and in the stored widths.
        const int grown = stored.widths[1];
        QVERIFY(grown > 0);
        // Only the window is taken down; endTest waits for cleanup, so the next load still finds
        // the widths just stored.
        fx->tearDown();

        // The next run takes them when they add up to its list's width.
        frmMain* again = fx->load();
        QCOMPARE(again->grid()->colWidthTwips(1), grown);
    }
};

KARUMIO_TEST_MAIN(TableFilesTest)
#include "tst_tablefiles.moc"
