// The destination list behind the index tabs: sorting, group rows, favorites tabs, hidden
// entries, column widths, and the selection by mouse.
#include "app/globals.h"
#include "griddriver.h"
#include "entry/frmGroup.h"
#include "entry/frmKojin.h"
#include "mainfixture.h"
#include "mainwin/indextabstrip.h"
#include "sampletable.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>

// Checks what the main window's list shows and how it answers mouse and keyboard, always starting
// from a table made for the test. openWith() writes the entries through the store, closes the
// table and loads the file in the window; the tests then read the grid's texts, the selection and
// the enabled menu entries. rowPoint() turns a row into a viewport position for the mouse tests.
// The window shares its state with the tests through globals such as currentTagNo, clipInfo and
// selIdxList.
class ListTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    // Borrowed from fx->desk and set again by init(); used here to count beeps.
    TestDesktop* desk = nullptr;
    // Runs on through all tests, so each table gets a file name of its own: list1.mrv, list2.mrv
    // and so on.
    int counter = 0;

    // Opens a table made by `fill` in the main window.
    frmMain* openWith(const std::function<void()>& fill)
    {
        const QString path = fx->path(QStringLiteral("list%1.mrv").arg(++counter));
        (void)VN_createDataBase(path);
        // Must run between creating and closing the table, because addKojin() and addGroup() write
        // into the open one. The table is closed before the window opens the same file.
        fill();
        (void)VN_closeDataBase(0);
        frmMain* m = fx->load(path);
        m->show();
        return m;
    }

    QStringList column(int c)
    {
        QStringList out;
        // Row 0 holds the headings, so the data starts at 1. The grid may have blank rows below
        // the list; the loop stops at the list's count and gives an empty result for an empty tab.
        for (int r = 1; r <= fx->main->listCountValue(); ++r)
            out << fx->main->grid()->textMatrix(r, c);
        return out;
    }

    void showTab(int tab)
    {
        // Changes tab with a real click on the strip, so the strip's own mouse handling is part of
        // the test.
        QTest::mouseClick(fx->main->tabStrip(), Qt::LeftButton, {}, fx->main->tabStrip()->tabRect(tab).center());
    }

    // Gives the middle of a cell in viewport coordinates. With 20-pixel rows and topRow() at 1,
    // row 3 lies at y = 2 * 20 + 10 = 50. Nothing checks that the row is in view: one above the
    // top row gives a negative y.
    QPoint rowPoint(int row, int col = 1)
    {
        FlexGrid* g = fx->main->grid();
        const int rowPx = g->verticalHeader()->defaultSectionSize();
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += g->columnWidth(c);
        return QPoint(x + g->columnWidth(col) / 2, (row - g->topRow()) * rowPx + rowPx / 2);
    }

    void click(int row)
    {
        // Sent to the viewport, not to the grid, because a Qt scroll area gets its mouse events
        // there.
        QTest::mouseClick(fx->main->grid()->viewport(), Qt::LeftButton, {}, rowPoint(row));
    }

    // Gives the first and last row of the selection, not every row in it: a single row 1 is {1, 1}
    // and rows 1 to 3 are {1, 3}. An empty list means that nothing is highlighted.
    QList<int> selectedRows()
    {
        FlexGrid* g = fx->main->grid();
        if (!g->highlight())
            return {};
        return {g->selStartRow(), g->selEndRow()};
    }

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
    }

    void sortedAsAJapaneseReaderExpects()
    {
        // Added out of order and with readings in hiragana, katakana and half-width katakana. ｱｵﾔﾏ
        // has to sort as あおやま, between あおき and あべ.
        openWith([] {
            addKojin({QStringLiteral("伊藤"), QStringLiteral("イトウ"), QStringLiteral("1"), QString()});
            addKojin({QStringLiteral("阿部"), QStringLiteral("あべ"), QStringLiteral("2"), QString()});
            addKojin({QStringLiteral("青山"), QStringLiteral("ｱｵﾔﾏ"), QStringLiteral("3"), QString()});
            addKojin({QStringLiteral("青木"), QStringLiteral("あおき"), QStringLiteral("4"), QString()});
            addKojin({QStringLiteral("安藤"), QStringLiteral("あんどう"), QStringLiteral("5"), QString()});
            addKojin({QStringLiteral("上野"), QStringLiteral("うえの"), QStringLiteral("6"), QString()});
        });
        QCOMPARE(column(1), (QStringList{"青木", "青山", "阿部", "安藤", "伊藤", "上野"}));
    }

    void equalReadingsByNextColumn()
    {
        openWith([] {
            addKojin({QStringLiteral("田中 二郎"), QStringLiteral("たなか"), QStringLiteral("1"), QString()});
            addKojin({QStringLiteral("田中 一郎"), QStringLiteral("たなか"), QStringLiteral("2"), QString()});
            addKojin({QStringLiteral("田中 一郎"), QStringLiteral("タナカ"), QStringLiteral("0"), QString()});
        });
        showTab(3);
        QCOMPARE(column(1), (QStringList{"田中 一郎", "田中 一郎", "田中 二郎"}));
        // たなか and タナカ count as the same reading, so the name decides first and then the fax
        // number. The entry with 0 was added last but comes before the one with 2.
        QCOMPARE(column(2), (QStringList{"0", "2", "1"}));
    }

    void groupRows()
    {
        frmMain* m = openWith([] {
            const int16_t a = addKojin({QStringLiteral("ア社"), QStringLiteral("あしゃ"), QStringLiteral("03-1"), QStringLiteral("総務")});
            // The group has a reading of its own but no fax number or department; its row takes
            // those from the member, as the checks below show.
            addGroup(QStringLiteral("あ会"), QStringLiteral("あかい"), {a});
            addGroup(QStringLiteral("空の会"), QStringLiteral("あき"), {});
        });
        QCOMPARE(int(m->listCountValue()), 3);
        FlexGrid* g = m->grid();
        const int count = 4;   // default items: name, fax, department, telephone
        // あかい, あき, あしゃ
        QVERIFY(g->hasCellPicture(1, 0));
        QCOMPARE(g->textMatrix(1, 0), QString());
        QCOMPARE(g->textMatrix(1, 1), QStringLiteral("あ会"));
        QCOMPARE(g->textMatrix(1, 2), QStringLiteral("03-1"));
        QCOMPARE(g->textMatrix(1, 3), QStringLiteral("総務"));
        QVERIFY(g->hasCellPicture(2, 0));
        // A group without members has nobody to take a number from, so the cell stays blank.
        QCOMPARE(g->textMatrix(2, 2), QString());
        QVERIFY(!g->hasCellPicture(3, 0));
        // The column after the four items, number 5, tells the kinds of row apart: for a group it
        // reads as a number above 16384, while an individual's text starts with a space.
        QVERIFY(g->textMatrix(1, count + 1).trimmed().toInt() > 16384);
        QCOMPARE(g->textMatrix(3, count + 1).left(1), QStringLiteral(" "));
    }

    void favoritesTabs()
    {
        frmMain* m = openWith([] {
            // The last value puts an entry on a favorites tab: 2 leads to tab 12, and 0 leaves it
            // off them all. On the tab the order is again by reading: おつ, こう, てい.
            addKojin({QStringLiteral("甲"), QStringLiteral("こう"), QStringLiteral("1"), QString(), 2});
            addKojin({QStringLiteral("乙"), QStringLiteral("おつ"), QStringLiteral("2"), QString(), 2});
            addKojin({QStringLiteral("丙"), QStringLiteral("へい"), QStringLiteral("3"), QString(), 0});
            addGroup(QStringLiteral("丁"), QStringLiteral("てい"), {1}, 2);
        });
        showTab(12);
        QCOMPARE(int(currentTagNo), 12);
        QCOMPARE(column(1), (QStringList{"乙", "甲", "丁"}));
        // No entry was given the value 1, so the neighbouring favorites tab must be empty.
        showTab(11);
        QCOMPARE(int(m->listCountValue()), 0);
    }

    void emptyTab()
    {
        frmMain* m = openWith([] { addKojin({QStringLiteral("甲"), QStringLiteral("こう"), QStringLiteral("1"), QString()}); });
        showTab(1);
        QCOMPARE(int(m->listCountValue()), 1);
        QVERIFY(m->mnuE(5)->isEnabled());
        showTab(7);
        QCOMPARE(int(m->listCountValue()), 0);
        // Select all has nothing to work on in an empty tab, so it has to go off when the tab
        // changes.
        QVERIFY(!m->mnuE(5)->isEnabled());
        // Row 1 can still be read although the list is empty; it must not keep the text of the tab
        // shown before.
        QCOMPARE(m->grid()->textMatrix(1, 1), QString());
    }

    void favoritesNameWithAmpersand()
    {
        frmMain* m = openWith([] {
            char names[80] = {};
            // Copies three bytes without a terminator; the zeroed buffer ends the name.
            std::memcpy(names, "A&B", 3);
            (void)VN_writeOkonomi(0, names);
        });
        QCOMPARE(okonomiNames[0], QStringLiteral("A&B"));
        // The name is stored as typed but doubled in the caption, because Qt takes a single & as
        // the mark of a shortcut letter.
        QCOMPARE(m->tabStrip()->tabCaption(11), QStringLiteral("A&&B"));
    }

    // A long tab is listed without reading its rows' texts: the list makes the rows it shows,
    // and any other row read gives its own texts.
    void longTabMakesOnlyTheRowsShown()
    {
        frmMain* m = openWith([] {
            // All readings are the same, so the names decide the order. Padding them to three
            // digits keeps that order the same as the order of adding: row 600 is 宛先599, and row
            // 300 has the fax number 299.
            for (int i = 0; i < 600; ++i)
                addKojin({QStringLiteral("宛先%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("あ"), QString::number(i), QString()});
        });
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QCoreApplication::processEvents();
        QCOMPARE(m->listCountValue(), int16_t(600));
        // Taken before the textMatrix() calls below, so that the count comes from showing the list
        // alone. The limit of two screens of rows leaves room for some extra ones.
        const int made = m->grid()->gridModel()->madeRowCount();
        QVERIFY2(made > 0 && made <= 2 * m->grid()->rows(), qPrintable(QString::number(made)));
        QCOMPARE(m->grid()->textMatrix(600, 1), QStringLiteral("宛先599"));
        QCOMPARE(m->grid()->textMatrix(300, 2), QStringLiteral("299"));
    }

    void textsCutToTheColumns()
    {
        frmMain* m = openWith([] {
            addKojin({QString(30, QChar(0x3042)), QStringLiteral("あ"), QStringLiteral("1"), QString()});
        });
        // The width in text bytes, at 93 twips each. A character of two bytes can leave one byte
        // unused: a width of 11 takes five of them, 10 bytes, hence the lower limit of bytes - 1.
        const int bytes = m->grid()->colWidthTwips(1) / 93;
        const QString shown = m->grid()->textMatrix(1, 1);
        QVERIFY(getByteLen(shown) <= bytes);
        QVERIFY(getByteLen(shown) >= bytes - 1);
    }

    // Fax numbers cut at the column's width look alike; the whole number shows as the cell's
    // tooltip, and a double click on the column's border fits the column to its longest text.
    void cutCellsShowTheirWholeText()
    {
        frmMain* m = openWith([] {
            // The numbers are 12 characters long and differ only in the last one, which a column
            // of 11 cuts off. Name and reading are equal, so the rows come in order of fax number.
            for (const char* fax : {"03-5555-0011", "03-5555-0012", "03-5555-0015"})
                addKojin({QStringLiteral("支店"), QStringLiteral("あ"), QString::fromLatin1(fax), QString()});
        });
        QVERIFY(QTest::qWaitForWindowExposed(m));
        FlexGrid* g = m->grid();
        GridDriver drv(g);
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("ﾌｧｸｽ番号"));
        QCOMPARE(column(2), (QStringList{"03-5555-001", "03-5555-001", "03-5555-001"}));
        QCOMPARE(drv.toolTip(1, 2), QStringLiteral("03-5555-0011"));
        QCOMPARE(drv.toolTip(3, 2), QStringLiteral("03-5555-0015"));
        QCOMPARE(drv.toolTip(2, 1), QString());   // the name is whole
        QCOMPARE(drv.toolTip(5, 2), QString());   // a blank row

        drv.doubleClickBorder(2);
        QCOMPARE(column(2), (QStringList{"03-5555-0011", "03-5555-0012", "03-5555-0015"}));
        // Fitted exactly to the longest text: 12 characters at 93 twips each.
        QCOMPARE(g->colWidthTwips(2) / 93, 12);
        // The cell now shows its whole text, so there is nothing left for a tooltip to add.
        QCOMPARE(drv.toolTip(1, 2), QString());
        // The last column still fills the rest of the width.
        int sum = 0;
        for (int c = 0; c < g->cols(); ++c)
            sum += g->columnWidth(c);
        QCOMPARE(sum, g->viewport()->width());
    }

    void widerColumnListsTheTabAgain()
    {
        frmMain* m = openWith([] {
            addKojin({QString(30, QChar(0x3042)), QStringLiteral("あ"), QStringLiteral("1"), QString()});
        });
        const QString before = m->grid()->textMatrix(1, 1);
        // Moves the border of column 1 by 60 pixels. The longer text proves that the row was made
        // again, since a mere widening would leave the shortened text in the cell.
        GridDriver(m->grid()).dragBorder(1, 60);
        QVERIFY(m->grid()->textMatrix(1, 1).size() > before.size());
    }

    // A border dragged to the left: on release the last item column takes the rest of the
    // width (no blank strip at the right) and the tab is listed again with the texts cut to
    // the narrower column (no "…").
    void narrowerColumnFillsAndListsTheTabAgain()
    {
        frmMain* m = openWith([] {
            addKojin({QString(30, QChar(0x3042)), QStringLiteral("あ"), QStringLiteral("1"), QString()});
        });
        FlexGrid* g = m->grid();
        // Takes off column 0, which holds the group picture, and the extra column at the end. With
        // four items there are six columns, and column 4 is the last item.
        const int count = g->cols() - 2;
        const QString before = g->textMatrix(1, 1);
        // Kept from before the drag, because the width that column 1 gives up has to turn up in
        // this column.
        const int lastBefore = g->columnWidth(count);
        GridDriver(g).dragBorder(1, -60);
        QVERIFY(g->columnWidth(count) > lastBefore);
        int sum = 0;
        for (int c = 0; c < g->cols(); ++c)
            sum += g->columnWidth(c);
        QCOMPARE(sum, g->viewport()->width());
        const QString after = g->textMatrix(1, 1);
        QVERIFY(after.size() < before.size());
        QVERIFY(getByteLen(after) <= g->colWidthTwips(1) / 93);
    }

    void changedEntriesShowTheirNewTexts()
    {
        int16_t person = 0;
        frmMain* m = openWith([&] {
            // The lambda captures by reference, so the entry's number gets out to the test, which
            // needs it to read and write the record later.
            person = addKojin({QStringLiteral("甲"), QStringLiteral("あ1"), QStringLiteral("03-1"), QString()});
            addGroup(QStringLiteral("会"), QStringLiteral("あ2"), {person});
        });
        QCOMPARE(column(2), (QStringList{"03-1", "03-1"}));
        // The entry changes in the table; the group shows its first member's new number too.
        KojinRecord r;
        // The whole record is read before two fields are changed, so the rest, including the
        // reading that sets the order, is written back as it was.
        QCOMPARE(int(VN_readKojin(r, person)), 0);
        strToField(QStringLiteral("乙"), r.name);
        strToField(QStringLiteral("06-2"), r.faxNo);
        (void)VN_writeKojin(r, person, -1);
        // Lists the tab again after the change made directly in the store; no dialog has told the
        // window about it.
        m->dispTag(0, 1);
        QCOMPARE(column(1), (QStringList{"乙", "会"}));
        QCOMPARE(column(2), (QStringList{"06-2", "06-2"}));
    }

    void pendingCutHidesEntries()
    {
        int16_t hiddenIdx = 0;
        frmMain* m = openWith([&] {
            addKojin({QStringLiteral("甲"), QStringLiteral("あ1"), QStringLiteral("1"), QString(), 1});
            hiddenIdx = addKojin({QStringLiteral("乙"), QStringLiteral("あ2"), QStringLiteral("2"), QString(), 1});
        });
        // Sets the clipboard state by hand, as a pending cut of the second entry; clipDelCount has
        // to match the one index in the list.
        clipInfo.clipSource = 1;
        clipInfo.clipMode = 1;
        clipInfo.clipIdxList = {hiddenIdx};
        clipInfo.clipDelCount = 1;
        m->dispTag(0, 1);
        QCOMPARE(column(1), QStringList{"甲"});
        // Both entries carry the favorites value 1, so the hidden one must be missing from tab 11
        // as well.
        m->dispTag(11, 1);
        QCOMPARE(column(1), QStringList{"甲"});
        // The index list stays as it is and only the mode changes, so the entry's return shows
        // that the mode decides whether it is hidden.
        clipInfo.clipMode = 3;
        m->dispTag(0, 1);
        QCOMPARE(column(1), (QStringList{"甲", "乙"}));
        clipInfo = ClipInfo();
    }

    void clickSelectsAndSecondClickClears()
    {
        frmMain* m = openWith([] {
            addKojin({QStringLiteral("甲"), QStringLiteral("あ1"), QStringLiteral("1"), QString()});
            addGroup(QStringLiteral("乙"), QStringLiteral("あ2"), {1});
        });
        click(1);
        QCOMPARE(selectedRows(), (QList<int>{1, 1}));
        // For an individual, correcting it and adding it to a group are on while correcting a
        // group is off; row 2, a group, turns the two correcting entries round.
        QVERIFY(m->mnuR(3)->isEnabled());
        QVERIFY(!m->mnuR(4)->isEnabled());
        QVERIFY(m->mnuR(6)->isEnabled());
        QVERIFY(m->mnuE(1)->isEnabled() && m->mnuE(2)->isEnabled() && m->mnuE(7)->isEnabled());
        click(1);
        QCOMPARE(selectedRows(), QList<int>());
        QVERIFY(!m->mnuR(3)->isEnabled());
        QVERIFY(!m->mnuE(7)->isEnabled());
        click(2);
        QCOMPARE(selectedRows(), (QList<int>{2, 2}));
        QVERIFY(m->mnuR(4)->isEnabled());
        QVERIFY(!m->mnuR(3)->isEnabled());
    }

    void clickBelowTheListSelectsNothing()
    {
        frmMain* m = openWith([] { addKojin({QStringLiteral("甲"), QStringLiteral("あ1"), QStringLiteral("1"), QString()}); });
        // The table has one entry, so row 3 is one of the blank rows that fill the grid.
        click(3);
        QCOMPARE(selectedRows(), QList<int>());
        QVERIFY(!m->mnuE(7)->isEnabled());
    }

    void dragSelectsARange()
    {
        frmMain* m = openWith([] {
            for (int i = 0; i < 4; ++i)
                addKojin({QStringLiteral("人%1").arg(i), QStringLiteral("あ%1").arg(i), QStringLiteral("1"), QString()});
        });
        QWidget* vp = m->grid()->viewport();
        // Dragged upwards on purpose: the selection must still come out with the smaller row
        // first, {1, 3}.
        QTest::mousePress(vp, Qt::LeftButton, {}, rowPoint(3));
        QTest::mouseMove(vp, rowPoint(2));
        QTest::mouseMove(vp, rowPoint(1));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, rowPoint(1));
        QCOMPARE(selectedRows(), (QList<int>{1, 3}));
        // Cut and copy are off for more than one row, while delete stays on.
        QVERIFY(!m->mnuE(1)->isEnabled());
        QVERIFY(!m->mnuE(2)->isEnabled());
        QVERIFY(m->mnuE(7)->isEnabled());
        QVERIFY(!m->mnuR(3)->isEnabled());
        QCOMPARE(int(m->getGridSelection()), 3);
        // The list has one element more than the number of selected rows, 4 for 3, so take the
        // count from getGridSelection() and not from the list's size.
        QCOMPARE(selIdxList.size(), 4);
    }

    void dragPastTheBottomScrolls()
    {
        frmMain* m = openWith([] {
            for (int i = 0; i < 40; ++i)
                addKojin({QStringLiteral("人%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("あ%1").arg(i, 2, 10, QLatin1Char('0')),
                          QStringLiteral("1"), QString()});
        });
        FlexGrid* g = m->grid();
        QWidget* vp = g->viewport();
        QCOMPARE(g->topRow(), 1);
        QTest::mousePress(vp, Qt::LeftButton, {}, rowPoint(1));
        const QPoint below(rowPoint(1).x(), vp->height() + 10);
        // Each move below the viewport scrolls one row, so two moves take the top row from 1 to 3.
        // The second position is one pixel lower, which makes it a move of its own.
        QTest::mouseMove(vp, below);
        QTest::mouseMove(vp, below + QPoint(0, 1));
        QCOMPARE(g->topRow(), 3);
        // Dragging back above the first data row scrolls up again.
        QTest::mouseMove(vp, QPoint(below.x(), -3));
        QCOMPARE(g->topRow(), 2);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(below.x(), -3));
        // The drag began in row 1, which stays the start of the selection although it has scrolled
        // out of view. value(0) gives 0 instead of asserting if nothing is selected.
        QCOMPARE(selectedRows().value(0), 1);
    }

    void swallowedKeys()
    {
        frmMain* m = openWith([] { addKojin({QStringLiteral("甲"), QStringLiteral("あ1"), QStringLiteral("1"), QString()}); });
        m->grid()->setFocus();
        // Without a modifier none of these keys may act on the list; each of the six has to beep
        // once.
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Space, Qt::Key_Home, Qt::Key_PageDown})
            QTest::keyClick(m->grid(), k);
        QCOMPARE(desk->beeps, 6);
        // With Shift the same key selects rows, so the beep count must not move.
        QTest::keyClick(m->grid(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(desk->beeps, 6);
    }

    // The keys with a modifier select rows as in any list, so that correcting, deleting and
    // copying need no mouse.
    void keyboardSelectsOpensAndShowsThePopup()
    {
        int16_t third = 0;
        frmMain* m = openWith([&] {
            addKojin({QStringLiteral("甲"), QStringLiteral("あ1"), QStringLiteral("1"), QString()});
            addKojin({QStringLiteral("乙"), QStringLiteral("あ2"), QStringLiteral("2"), QString()});
            third = addKojin({QStringLiteral("丙"), QStringLiteral("あ3"), QStringLiteral("3"), QString()});
        });
        auto entry = [m](const char* name) { return m->findChild<QAction*>(QString::fromLatin1(name)); };
        FlexGrid* g = m->grid();
        g->setFocus();
        // With nothing selected yet, the first Shift+Down takes row 1; the next one stretches the
        // selection to row 2.
        QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selectedRows(), (QList<int>{1, 1}));
        QVERIFY(entry("mnuE(1)")->isEnabled() && entry("mnuE(2)")->isEnabled() && entry("mnuE(7)")->isEnabled());
        QVERIFY(entry("mnuR(3)")->isEnabled());
        QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selectedRows(), (QList<int>{1, 2}));
        QVERIFY(!entry("mnuE(2)")->isEnabled() && entry("mnuE(7)")->isEnabled());
        // Ctrl+Down drops the range and selects the single row after its end, row 3.
        QTest::keyClick(g, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(selectedRows(), (QList<int>{3, 3}));

        // The context-menu key opens the Edit menu as a popup over the selection.
        QTest::keyClick(g, Qt::Key_Menu);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QCOMPARE(popup->title(), QStringLiteral("編集(&E)"));
        popup->close();
        // The keys used so far all did something, so none of them may have beeped.
        QCOMPARE(desk->beeps, 0);

        // Opens the selected entry for correction, the same mode 2 that a double click gives, and
        // kjnIdxNo must name the third entry.
        QTest::keyClick(g, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(frmKojin::instance());
        QCOMPARE(int(kjnLoadMode), 2);
        QCOMPARE(int(kjnIdxNo), int(third));
        frmKojin::instance()->close();
        QApplication::processEvents();
    }

    void tabStripRefusesTypedKeys()
    {
        frmMain* m = openWith([] {});
        QTest::keyClick(m->tabStrip(), 'a');
        QCOMPARE(desk->beeps, 1);
        // Unlike in an ordinary tab bar, the arrow key must leave the current tab as it is.
        QTest::keyClick(m->tabStrip(), Qt::Key_Right);
        QCOMPARE(int(currentTagNo), 1);
    }

    void doubleClickOpensTheEntry()
    {
        int16_t idx = 0;
        frmMain* m = openWith([&] { idx = addKojin({QStringLiteral("甲"), QStringLiteral("あ1"), QStringLiteral("1"), QString()}); });
        // Compared with the number that addKojin() returned, so the row must lead to the right
        // record as well as open the window.
        QTest::mouseDClick(m->grid()->viewport(), Qt::LeftButton, {}, rowPoint(1));
        QVERIFY(frmKojin::instance());
        QCOMPARE(int(kjnLoadMode), 2);
        QCOMPARE(int(kjnIdxNo), int(idx));
        frmKojin::instance()->close();
        QApplication::processEvents();
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
KARUMIO_TEST_MAIN(ListTest)
#include "tst_list.moc"
