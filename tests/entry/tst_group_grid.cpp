// The member grid of the group window: menu enabling, selection by mouse with auto-scroll,
// the swallowed keys, the popup menu's commands with undo and paste, and column widths.
#include "griddriver.h"
#include "tst_group_fixture.h"

using namespace grouptest;

// Each test builds a fresh window fixture, adds individuals and a stored group through the
// helpers, opens that group for correction and drives the member grid with simulated mouse and
// keyboard input. Results are read back from the window's member list, from global state such as
// mainState, prevMainState and markList, and from the stored group. The tests set or compare those
// globals directly, so a helper that changes them has to run before the test puts in its own
// values. Message boxes are announced to the test desktop before the action that raises them.
class GroupGridTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GroupWindowFixture> fx;
    // Borrowed from fx, which owns the desktop; valid only between init and cleanup.
    TestDesktop* desk = nullptr;
    QVector<int16_t> people;   // individuals in reading order: あ, い, う, え, お, ...

    // Refills people with n new individuals whose readings rise with k, so a position in people is
    // also a position in reading order. From k = 20 on the reading is わ plus the number: わ20 to
    // わ99 still sort as text in number order, but わ100 would come before わ20, so more than 100
    // people would break the order. The largest call here is 51.
    void addPeople(int n)
    {
        static const char* const kana[] = {"あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ",
                                           "さ", "し", "す", "せ", "そ", "た", "ち", "つ", "て", "と"};
        people.clear();
        for (int k = 0; k < n; ++k) {
            const QString yomi = k < 20 ? s(kana[k]) : s("わ") + QString::number(k);
            people << addKojin(s("人") + yomi, yomi, QStringLiteral("0%1").arg(k), s("部署"));
        }
    }

    // A stored group of the first n people, opened for correction.
    frmGroup* openGroupOf(int n, int16_t* groupIdx = nullptr)
    {
        // mid takes fewer entries without complaint when people holds less than n, so addPeople
        // has to be called first with at least n.
        const int16_t g = addGroup(s("班"), s("はん"), people.mid(0, n));
        if (groupIdx)
            *groupIdx = g;
        return fx->open(2, g);
    }

    // Marks individuals as copied in the main window (one copy command's bookkeeping).
    void copyInMainWindow(const QVector<int16_t>& idxs)
    {
        // The old marks go first, because the loop below writes only the entries of the given
        // index numbers and would leave any others standing.
        clearMarks(2);
        clipInfo.clipCount = int16_t(idxs.size());
        clipInfo.clipIdxList = idxs;
        clipInfo.clipIdxCopy = idxs;
        // A group gets mark 61 and an individual 51; the group window's own copy also writes 51
        // for an individual, which copyMarksTheMembers checks.
        for (int16_t idx : idxs)
            markList[markIndexOf(idx)] = isGroupIdx(idx) ? 61 : 51;
        markKind = 0;
        editSelCount = int16_t(idxs.size());
        // State 12 with previous state 9 is the pair a copy in the list leaves. A test that needs
        // another list state, such as 11 or 41 for a cut, overwrites mainState after this call.
        prevMainState = 9;
        mainState = 12;
    }

    // Opens the popup menu on a row, runs one of its entries, closes it.
    bool runPopup(frmGroup* w, int row, int entry)
    {
        // A paste offered by the list shows in the menu after a press in the grid.
        if (entry == 3)
            clickRow(grid(w), row);
        // Going through a real right click lets the window refresh the entries before they are
        // looked at. The menu is closed again before the entry is triggered, so it is not still
        // open when the command runs or shows a message box.
        rightClickRow(grid(w), row);
        QMenu* menu = closePopup(w);
        // The result is false when no menu came up, the entry is missing or it is disabled.
        // QVERIFY(runPopup(...)) therefore also proves that the command was on offer; tests that
        // want a disabled command trigger the action themselves.
        QAction* a = mnuG(w, entry);
        if (!menu || !a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }

private slots:
    void init()
    {
        fx = std::make_unique<GroupWindowFixture>();
        desk = fx->desk.get();
    }

    void cleanup()
    {
        // finish needs the fixture alive, so it runs before the reset; desk is cleared last
        // because its target is gone with the fixture.
        fx->finish();
        fx.reset();
        desk = nullptr;
    }

    // Enabled states of Undo, Cut, Copy, Paste, Select all, Delete and cmdGrpDel as 0/1.
    void setGrpMenu_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("prev");
        QTest::addColumn<int>("selFrom");
        QTest::addColumn<int>("selTo");
        QTest::addColumn<int>("members");
        // One digit per item in the order given above, so "0110111" means Cut, Copy, Select all,
        // Delete and the button are on while Undo and Paste are off.
        QTest::addColumn<QString>("enabled");
        QTest::newRow("29 taken over, nothing selected") << 29 << 29 << 29 << 0 << 0 << 3 << s("0000100");
        QTest::newRow("29 with a copy in the list") << 29 << 12 << 9 << 2 << 2 << 3 << s("0111111");
        QTest::newRow("9 one row") << 9 << 9 << 9 << 1 << 1 << 3 << s("0110111");
        QTest::newRow("30 after undo") << 30 << 30 << 33 << 0 << 0 << 3 << s("0000100");
        QTest::newRow("35 one deleted") << 35 << 35 << 9 << 0 << 0 << 3 << s("1000100");
        QTest::newRow("31 cut after 131") << 31 << 31 << 131 << 0 << 0 << 3 << s("1001100");
        QTest::newRow("131 several deleted") << 131 << 131 << 35 << 0 << 0 << 3 << s("0000100");
        // Rows 1 to 3 of 3 are selected, so Select all is off and Undo can take the selection
        // back. In the next case the state is the same but only row 2 of 2 is selected: Undo goes
        // off, and Cut, Copy and Select all come on.
        QTest::newRow("34 all selected") << 34 << 34 << 9 << 1 << 3 << 3 << s("1000011");
        QTest::newRow("34 one row") << 34 << 34 << 9 << 2 << 2 << 2 << s("0110111");
        // Code 100 differs from the current state, and the three cases with it share one selection
        // of two rows, so the difference comes from mainState: 32 also offers Paste, 35 does not,
        // and 34 drops Select all as well. Cut and Copy stay off in all three because more than
        // one row is selected.
        QTest::newRow("100 after copy") << 100 << 32 << 9 << 1 << 2 << 3 << s("1001111");
        QTest::newRow("100 after delete") << 100 << 35 << 9 << 1 << 2 << 3 << s("1000111");
        QTest::newRow("100 after select all") << 100 << 34 << 9 << 1 << 2 << 3 << s("1000011");
        // State 33 alone does not settle Undo: with previous state 31 it is off, while in the next
        // case, with previous state 12 from a paste, it is on.
        QTest::newRow("33 after undo of a cut") << 33 << 33 << 31 << 1 << 1 << 3 << s("0110111");
        QTest::newRow("33 after a paste") << 33 << 33 << 12 << 0 << 0 << 3 << s("1000100");
        QTest::newRow("list state 14") << 14 << 14 << 9 << 1 << 1 << 3 << s("0110111");
        QTest::newRow("search state 55") << 55 << 55 << 9 << 0 << 0 << 3 << s("0000100");
        QTest::newRow("41 cut on a favorites tab") << 41 << 41 << 9 << 0 << 0 << 3 << s("0001100");
        // The single selected row is already the whole list, so Select all is off although only
        // one row is selected.
        QTest::newRow("one member only") << 30 << 30 << 30 << 1 << 1 << 1 << s("0110011");
    }
    void setGrpMenu()
    {
        QFETCH(int, code);
        QFETCH(int, state);
        QFETCH(int, prev);
        QFETCH(int, selFrom);
        QFETCH(int, selTo);
        QFETCH(int, members);
        QFETCH(QString, enabled);
        addPeople(3);
        frmGroup* w = openGroupOf(members);
        FlexGrid* g = grid(w);
        // selFrom 0 stands for no selection and leaves the grid as the window opened it. A
        // selection counts only together with the highlight, so both are set.
        if (selFrom > 0) {
            g->setSelection(selFrom, 0, selTo, 2);
            g->setHighlight(true);
        }
        // Both states are written after the window is open and the selection made, directly before
        // the call, so that nothing in between can replace the values of the data row.
        mainState = int16_t(state);
        prevMainState = int16_t(prev);
        w->setGrpMenu(int16_t(code));
        QString actual;
        // Entries 4 and 6 are left out because they are separators, which popupCaptions checks.
        for (int e : {0, 1, 2, 3, 5, 7})
            actual += mnuG(w, e)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        actual += button(w, "cmdGrpDel")->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(actual, enabled);
    }

    void popupCaptions()
    {
        addPeople(2);
        frmGroup* w = openGroupOf(2);
        const QStringList captions = {s("やり直し(&U)"), s("切り抜き(&T)"), s("コピー(&C)"), s("貼り付け(&V)"),
                                      QString(), s("すべてを選択(&A)"), QString(), s("削除(&D)")};
        for (int e = 0; e < 8; ++e) {
            QCOMPARE(mnuG(w, e)->text(), captions[e]);
            QCOMPARE(mnuG(w, e)->isSeparator(), captions[e].isEmpty());
        }
        // The menu is looked up by name and closed by hand here, since the test has to see it
        // while it is still visible.
        rightClickRow(grid(w), 1);
        QMenu* menu = w->findChild<QMenu*>(QStringLiteral("mnuGRP"));
        QVERIFY(menu->isVisible());
        menu->close();
    }

    // The member grid shows its nine rows without a scroll bar; the bar comes when the
    // members do not all fit.
    void scrollBarOnlyWhenMembersPassTheRows_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<bool>("bar");
        QTest::newRow("two") << 2 << false;
        QTest::newRow("nine") << 9 << false;
        QTest::newRow("ten") << 10 << true;
    }
    void scrollBarOnlyWhenMembersPassTheRows()
    {
        QFETCH(int, members);
        QFETCH(bool, bar);
        addPeople(members);
        frmGroup* w = openGroupOf(members);
        // A child widget reports itself visible only once its window is shown, and the layout that
        // decides on the scroll bar may still be pending, hence the wait and the event processing
        // before the check.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
        QCOMPARE(grid(w)->verticalScrollBar()->isVisible(), bar);
        QVERIFY(!grid(w)->horizontalScrollBar()->isVisible());
    }

    void clickSelectsOneMemberRow()
    {
        addPeople(3);
        frmGroup* w = openGroupOf(3);
        FlexGrid* g = grid(w);
        clickRow(g, 2);
        QVERIFY(g->highlight());
        QCOMPARE(g->selStartRow(), 2);
        QCOMPARE(g->selEndRow(), 2);
        QCOMPARE(g->col(), 3);
        QVERIFY(button(w, "cmdGrpDel")->isEnabled());
        // Below the last member nothing is selected.
        clickRow(g, 5);
        QVERIFY(!g->highlight());
        QVERIFY(!button(w, "cmdGrpDel")->isEnabled());
    }

    void pressTakesOverFromTheList_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("after");
        QTest::newRow("left, list state 14") << int(Qt::LeftButton) << 14 << 29;
        QTest::newRow("left, search state 56") << int(Qt::LeftButton) << 56 << 29;
        QTest::newRow("right, list state 15") << int(Qt::RightButton) << 15 << 29;
        // State 12, a copy waiting in the list, must survive the press, as the grid still needs it
        // to offer Paste. The other cases go to 29 and keep the list's state in prevMainState.
        QTest::newRow("left, state 12 stays") << int(Qt::LeftButton) << 12 << 12;
    }
    void pressTakesOverFromTheList()
    {
        QFETCH(int, button);
        QFETCH(int, state);
        QFETCH(int, after);
        addPeople(2);
        frmGroup* w = openGroupOf(2);
        mainState = int16_t(state);
        prevMainState = 9;
        // Press and release are sent directly so that one test body serves both buttons; the
        // closePopup that follows clears away the menu a right click brings up.
        QTest::mousePress(grid(w)->viewport(), Qt::MouseButton(button), Qt::NoModifier, cellPoint(grid(w), 1));
        QTest::mouseRelease(grid(w)->viewport(), Qt::MouseButton(button), Qt::NoModifier, cellPoint(grid(w), 1));
        closePopup(w);
        QCOMPARE(int(mainState), after);
        QCOMPARE(int(prevMainState), after == 29 ? state : 9);
    }

    void dragIntoTheHeaderSelectsFromTheFirstRow()
    {
        addPeople(4);
        frmGroup* w = openGroupOf(4);
        FlexGrid* g = grid(w);
        // The y coordinate is negative in viewport coordinates, which puts the point above the
        // first row, halfway up the header.
        const QPoint header(cellPoint(g, 1).x(), -g->horizontalHeader()->height() / 2);
        // The drag starts on row 3 and ends above the rows, so the end is held at row 1 and the
        // selection becomes rows 1 to 3.
        dragRows(g, 3, {cellPoint(g, 2), header});
        QVERIFY(g->highlight());
        QCOMPARE(g->selStartRow(), 1);
        QCOMPARE(g->selEndRow(), 3);
        // Upwards within the rows.
        dragRows(g, 4, {cellPoint(g, 2)});
        QCOMPARE(g->selStartRow(), 2);
        QCOMPARE(g->selEndRow(), 4);
        // A press below the members and a drag that stays below selects nothing.
        dragRows(g, 6, {cellPoint(g, 7)});
        QVERIFY(!g->highlight());
        // From below the members up into them: the anchor is the last member.
        dragRows(g, 6, {cellPoint(g, 3)});
        QVERIFY(g->highlight());
        QCOMPARE(g->selStartRow(), 3);
        QCOMPARE(g->selEndRow(), 4);
    }

    void dragPastTheBottomScrollsOneRowPerMove()
    {
        addPeople(15);
        frmGroup* w = openGroupOf(15);
        FlexGrid* g = grid(w);
        QCOMPARE(g->topRow(), 1);
        // Ten pixels under the viewport's lower edge, outside all rows, so each move has to scroll
        // to reach another member.
        const QPoint below(cellPoint(g, 1).x(), g->viewport()->height() + 10);
        QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(g, 1));
        QList<int> tops;
        // Every step shifts the pointer by one pixel so that it is a real move. With 15 members
        // and nine visible rows the highest possible top row is 15 - 9 + 1 = 7, reached on the
        // sixth move; the last two must change nothing.
        for (int k = 0; k < 8; ++k) {
            moveMouse(g->viewport(), below + QPoint(0, k));
            tops << g->topRow();
        }
        // Nine rows show; the last member becomes the bottom row and the scrolling stops.
        QCOMPARE(tops, QList<int>({2, 3, 4, 5, 6, 7, 7, 7}));
        QCOMPARE(g->selStartRow(), 1);
        QCOMPARE(g->selEndRow(), 15);
        QVERIFY(g->highlight());
        // With row 7 on top, row 6 has left the viewport while row 15 is the last one inside it.
        QVERIFY(!g->viewport()->rect().contains(cellPoint(g, 6)));
        QVERIFY(g->viewport()->rect().contains(cellPoint(g, 15)));
        // Back up above the first rows: up one row per move, not above row 1.
        tops.clear();
        // The y value alternates between 2 and 3, again to make each call a real move at the upper
        // edge. Six moves bring the top row from 7 back to 1, where it stays.
        for (int k = 0; k < 8; ++k) {
            moveMouse(g->viewport(), QPoint(cellPoint(g, 7).x(), 2 + k % 2));
            tops << g->topRow();
        }
        QCOMPARE(tops, QList<int>({6, 5, 4, 3, 2, 1, 1, 1}));
        // The anchor is still row 1 although it was scrolled out of view in between, so releasing
        // on row 1 shrinks the selection to that one row.
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cellPoint(g, 1).x(), 3));
        QCOMPARE(g->selStartRow(), 1);
        QCOMPARE(g->selEndRow(), 1);
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("beeps");
        for (int key : {int(Qt::Key_Left), int(Qt::Key_Up), int(Qt::Key_Right), int(Qt::Key_Down),
                        int(Qt::Key_PageUp), int(Qt::Key_PageDown), int(Qt::Key_End), int(Qt::Key_Home),
                        int(Qt::Key_Space), int(Qt::Key_Return), int(Qt::Key_Enter)})
            QTest::newRow(qPrintable(QStringLiteral("key %1").arg(key, 0, 16))) << key << 0 << 1;
        // With Shift or Ctrl held the same keys are not swallowed, so no beep is expected; the
        // same goes for a plain letter.
        QTest::newRow("shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 0;
        QTest::newRow("ctrl home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << 0;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, beeps);
        // Twelve members are more than the nine visible rows, so a key that got through would have
        // something to scroll, and the check for top row 1 means something.
        addPeople(12);
        frmGroup* w = openGroupOf(12);
        FlexGrid* g = grid(w);
        // Reset after the window is open so that only the key press is counted.
        desk->beeps = 0;
        QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(desk->beeps, beeps);
        // Return and Enter must not reach a button and close the window.
        QCOMPARE(frmGroup::instance(), w);
        if (beeps)
            QCOMPARE(g->topRow(), 1);
    }

    // A member's text cut to its column shows whole as the cell's tooltip; a double click on
    // the column's border fits the column to it.
    void cutCellsShowTheirWholeText()
    {
        // The name has eleven full-width characters, of which the column shows six at its starting
        // width. The number fits its column, so that cell has no tooltip.
        const int16_t p = addKojin(s("株式会社山田製作所大阪"), s("やまだ"), QStringLiteral("06-1234-5678"), s("部署"));
        frmGroup* w = fx->open(2, addGroup(s("班"), s("はん"), {p}));
        FlexGrid* g = grid(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        GridDriver drv(g);
        QCOMPARE(g->textMatrix(1, 0), s("株式会社山田"));
        QCOMPARE(drv.toolTip(1, 0), s("株式会社山田製作所大阪"));
        QCOMPARE(drv.toolTip(1, 1), QString());
        // Once the column fits the name nothing is cut off any more, and the tooltip of the cell
        // has to disappear.
        drv.doubleClickBorder(0);
        QCOMPARE(g->textMatrix(1, 0), s("株式会社山田製作所大阪"));
        QCOMPARE(drv.toolTip(1, 0), QString());
    }

    // Member rows selected with the keyboard: the delete button and the popup follow them.
    void keyboardSelectsMembers()
    {
        addPeople(5);
        frmGroup* w = openGroupOf(5);
        FlexGrid* g = grid(w);
        g->setFocus();
        // Two presses lead to rows 1 and 2, not to row 3: the first one starts the selection at
        // row 1 and the second extends it.
        QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(g->selStartRow(), 1);
        QCOMPARE(g->selEndRow(), 2);
        QVERIFY(g->highlight());
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("cmdGrpDel"))->isEnabled());
        QVERIFY(mnuG(w, 7)->isEnabled());
        QTest::keyClick(g, Qt::Key_F10, Qt::ShiftModifier);
        QMenu* menu = w->findChild<QMenu*>(QStringLiteral("mnuGRP"));
        QVERIFY(menu && menu->isVisible());
        menu->close();
        QCOMPARE(desk->beeps, 0);
        // Two rows are selected, so the delete asks first. The answer has to be registered before
        // the click, because the box comes up inside it.
        desk->expectBox(QStringLiteral("複数の宛先情報を削除すると\r\n元に戻すことができません。\r\n削除しますか"),
                        w->windowTitle(), vbOKCancel + vbExclamation, vbOK);
        w->findChild<QPushButton*>(QStringLiteral("cmdGrpDel"))->click();
        QCOMPARE(w->shownMembers(), people.mid(2, 3));
    }

    void deleteOneMemberAndUndo()
    {
        addPeople(3);
        int16_t gi = 0;
        frmGroup* w = openGroupOf(3, &gi);
        FlexGrid* g = grid(w);
        clickRow(g, 2);
        QVERIFY(runPopup(w, 2, 7));
        QCOMPARE(w->shownMembers(), QVector<int16_t>({people[0], people[2]}));
        QCOMPARE(grpMemberCount, int16_t(2));
        QCOMPARE(mainState, int16_t(35));
        // The deleted member stays marked with 70 while the window is in state 35.
        QCOMPARE(int(markList[markIndexOf(people[1])]), 70);
        QCOMPARE(fileModified, int16_t(1));
        // The table changes only with OK.
        QCOMPARE(readGroup(gi).members.size(), 3);

        QVERIFY(runPopup(w, 1, 0));
        QCOMPARE(w->shownMembers(), people.mid(0, 3));
        // The pair 30 and 33 is what an undo leaves behind; in state 30 the menu offers no further
        // Undo, as the check below confirms.
        QCOMPARE(mainState, int16_t(30));
        QCOMPARE(prevMainState, int16_t(33));
        rightClickRow(g, 1);
        closePopup(w);
        QVERIFY(!mnuG(w, 0)->isEnabled());

        button(w, "cmdGrpOK")->click();
        QCOMPARE(readGroup(gi).members, people.mid(0, 3));
    }

    void deleteTwoAsksFirstAndHasNoUndo()
    {
        addPeople(4);
        int16_t gi = 0;
        frmGroup* w = openGroupOf(4, &gi);
        FlexGrid* g = grid(w);
        const QString question = s("複数の宛先情報を削除すると\r\n元に戻すことができません。\r\n削除しますか");
        dragRows(g, 2, {cellPoint(g, 3)});
        // Cancel must leave both the members and the highlight alone; the second click below
        // relies on the selection still being there.
        desk->expectBox(question, s("グループデータ修正"), vbOKCancel + vbExclamation, vbCancel);
        button(w, "cmdGrpDel")->click();
        QCOMPARE(w->shownMembers().size(), 4);
        QVERIFY(g->highlight());

        desk->expectBox(question, s("グループデータ修正"), vbOKCancel + vbExclamation, vbOK);
        button(w, "cmdGrpDel")->click();
        QCOMPARE(w->shownMembers(), QVector<int16_t>({people[0], people[3]}));
        // Deleting several rows ends in state 131 instead of 35, and in that state Undo and Paste
        // are both off. The stored group still has four members until OK.
        QCOMPARE(mainState, int16_t(131));
        rightClickRow(g, 1);
        closePopup(w);
        QVERIFY(!mnuG(w, 0)->isEnabled());
        QVERIFY(!mnuG(w, 3)->isEnabled());
        QCOMPARE(readGroup(gi).members.size(), 4);

        button(w, "cmdGrpOK")->click();
        QCOMPARE(readGroup(gi).members, QVector<int16_t>({people[0], people[3]}));
    }

    void deleteWithoutSelection()
    {
        addPeople(2);
        frmGroup* w = openGroupOf(2);
        desk->expectBox(s("削除データが選択されていません。"), s("グループデータ修正"), vbCritical);
        // With no row selected the entry is disabled; it is enabled by hand to reach the command's
        // own check for an empty selection.
        mnuG(w, 7)->setEnabled(true);
        mnuG(w, 7)->trigger();
        QCOMPARE(w->shownMembers().size(), 2);
    }

    void cutAndUndoKeepsTheMember()
    {
        addPeople(3);
        int16_t gi = 0;
        frmGroup* w = openGroupOf(3, &gi);
        clickRow(grid(w), 1);
        QVERIFY(runPopup(w, 1, 1));
        QCOMPARE(mainState, int16_t(31));
        QCOMPARE(w->shownMembers(), people.mid(1, 2));
        rightClickRow(grid(w), 1);
        closePopup(w);
        QVERIFY(mnuG(w, 0)->isEnabled());
        QVERIFY(runPopup(w, 1, 0));
        QCOMPARE(w->shownMembers(), people.mid(0, 3));
        QCOMPARE(mainState, int16_t(30));
        // The undo has to clear the mark of the cut as well: a mark left behind would lower this
        // count of zero entries, and a later OK could still act on it.
        QCOMPARE(std::count(std::begin(markList), std::end(markList), 0), 2048);
        button(w, "cmdGrpOK")->click();
        QCOMPARE(readGroup(gi).members, people.mid(0, 3));
    }

    void undoneCutSurvivesARegistrationFromTheList()
    {
        addPeople(4);
        int16_t gi = 0;
        frmGroup* w = openGroupOf(3, &gi);
        clickRow(grid(w), 2);
        QVERIFY(runPopup(w, 2, 1));
        QVERIFY(runPopup(w, 1, 0));
        QCOMPARE(w->shownMembers(), people.mid(0, 3));
        // The list registers people[3] (toolbar button 8).
        fx->main->dispTag(0, 1);
        // The list shows each index number in its last column, so the row of people[3] is found by
        // comparing that text as a number; row stays 0 if it is not listed.
        FlexGrid* list = fx->main->grid();
        int row = 0;
        for (int r = 1; r <= fx->main->listCountValue(); ++r)
            if (list->textMatrix(r, list->cols() - 1).trimmed().toInt() == people[3])
                row = r;
        QVERIFY(row > 0);
        fx->main->selectRows(1, row, row);
        fx->main->ssCmd_Click(8);
        // people[1] was cut and restored before the registration, so it has to appear once and in
        // its old place, with the new member after the three others.
        QCOMPARE(w->shownMembers(), people.mid(0, 4));
        button(w, "cmdGrpOK")->click();
        QCOMPARE(readGroup(gi).members, people.mid(0, 4));
    }

    void copyMarksTheMembers()
    {
        addPeople(3);
        frmGroup* w = openGroupOf(3);
        FlexGrid* g = grid(w);
        // Turned off beforehand so that the check at the end shows it was the copy that enabled
        // the list's paste entry.
        fx->main->mnuE(3)->setEnabled(false);
        dragRows(g, 2, {cellPoint(g, 3)});
        rightClickRow(g, 2);
        closePopup(w);
        // Copy is offered for one row only; the menu entry's command copies what is selected.
        QVERIFY(!mnuG(w, 2)->isEnabled());
        mnuG(w, 2)->setEnabled(true);
        mnuG(w, 2)->trigger();
        QCOMPARE(mainState, int16_t(32));
        QCOMPARE(editCommand, int16_t(32));
        QCOMPARE(clipInfo.clipCount, int16_t(2));
        QCOMPARE(getMarkedIdx(0, 1), people[1]);
        QCOMPARE(getMarkedIdx(0, 2), people[2]);
        QCOMPARE(int(markList[markIndexOf(people[1])]), 51);
        // Two members are marked, so asking for a third gives 1025, the answer for no further
        // mark. After the undo even the first position gives it.
        QCOMPARE(getMarkedIdx(0, 3), int16_t(1025));
        QVERIFY(!g->highlight());
        QVERIFY(fx->main->mnuE(3)->isEnabled());

        // No paste of the own copy; undo forgets it.
        mnuG(w, 3)->setEnabled(true);
        mnuG(w, 3)->trigger();
        QCOMPARE(w->shownMembers().size(), 3);
        QCOMPARE(mainState, int16_t(32));
        QVERIFY(runPopup(w, 1, 0));
        QCOMPARE(mainState, int16_t(30));
        QCOMPARE(getMarkedIdx(0, 1), int16_t(1025));
    }

    void copyWithoutSelection()
    {
        addPeople(2);
        frmGroup* w = openGroupOf(2);
        desk->expectBox(s("範囲が選択されていません。"), s("グループデータ修正"), vbCritical);
        mnuG(w, 2)->setEnabled(true);
        mnuG(w, 2)->trigger();
        QCOMPARE(mainState, int16_t(9));
    }

    void pasteFromTheList_data()
    {
        // Position 4 belongs to another group as well, which does not stop it from being pasted
        // here.
        QTest::addColumn<QVector<int>>("copied");     // positions in people; -1 a group
        QTest::addColumn<QVector<int>>("shown");      // positions after the paste
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("message");
        QTest::newRow("two new members") << QVector<int>{3, 4} << QVector<int>{0, 1, 3, 4} << 33 << QString();
        // Person 1 is a member already and is passed over without a message; only person 3 is
        // added. When nobody is left to add, as in the next case, the state becomes 29 instead of
        // 33.
        QTest::newRow("only the others are added") << QVector<int>{1, 3} << QVector<int>{0, 1, 3} << 33 << QString();
        QTest::newRow("all are members already") << QVector<int>{0, 1} << QVector<int>{0, 1} << 29 << QString();
        // One group among the copied entries refuses the whole paste, so person 3 is not added
        // either.
        QTest::newRow("a group among them")
            << QVector<int>{3, -1} << QVector<int>{0, 1} << 29
            << s("グループ宛先を他のグループの\r\nメンバーには登録できません。\r\nもう一度、登録するメンバーを\r\n選択して登録してください");
    }
    void pasteFromTheList()
    {
        QFETCH(QVector<int>, copied);
        QFETCH(QVector<int>, shown);
        QFETCH(int, state);
        QFETCH(QString, message);
        addPeople(5);
        const int16_t other = addGroup(s("他"), s("ほか"), {people[4]});
        frmGroup* w = openGroupOf(2);
        QVector<int16_t> idxs;
        for (int p : copied)
            idxs << (p < 0 ? other : people[p]);
        copyInMainWindow(idxs);
        clipInfo.clipMode = 0;
        if (!message.isEmpty())
            desk->expectBox(message, s("グループデータ修正"), vbCritical);
        QVERIFY(runPopup(w, 1, 3));
        QVector<int16_t> expected;
        for (int p : shown)
            expected << people[p];
        QCOMPARE(w->shownMembers(), expected);
        QCOMPARE(int(mainState), state);
        QCOMPARE(clipInfo.clipMode, int16_t(0));
        // The command is recorded as a paste even when nothing was added, so mainState and not
        // editCommand tells whether there is something to undo.
        QCOMPARE(editCommand, int16_t(33));
        if (state == 33) {
            QCOMPARE(prevMainState, int16_t(12));
            QCOMPARE(clipInfo.clipSource, int16_t(3));
        }
    }

    void undoOfAPasteTakesOutOnlyWhatItAdded()
    {
        addPeople(4);
        int16_t gi = 0;
        frmGroup* w = openGroupOf(2, &gi);
        // people[0] is a member already and has the lowest mark.
        copyInMainWindow({people[0], people[2], people[3]});
        QVERIFY(runPopup(w, 1, 3));
        QCOMPARE(w->shownMembers(), people.mid(0, 4));
        QCOMPARE(mainState, int16_t(33));
        QVERIFY(runPopup(w, 1, 0));
        QCOMPARE(w->shownMembers(), people.mid(0, 2));
        QCOMPARE(mainState, int16_t(30));
        button(w, "cmdGrpOK")->click();
        QCOMPARE(readGroup(gi).members, people.mid(0, 2));
    }

    void pasteOverTheMemberLimit()
    {
        addPeople(51);
        frmGroup* w = openGroupOf(49);
        // 49 members and two copied ones make 51, one more than the limit of 50, which is the 1 in
        // the message. The paste is refused as a whole: the count stays 49 although one of the two
        // would have fitted, and state 12 keeps the copy available.
        copyInMainWindow({people[49], people[50]});
        desk->expectBox(s("グループのメンバー数が上限( 50)を\r\n 1件超えるため登録できません。"), s("グループデータ修正"),
                        vbCritical);
        QVERIFY(runPopup(w, 1, 3));
        QCOMPARE(grpMemberCount, int16_t(49));
        QCOMPARE(mainState, int16_t(12));
    }

    void pasteAfterACutInTheList_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("cut on a kana tab") << 11;
        QTest::newRow("taken off a favorites tab") << 41;
    }
    void pasteAfterACutInTheList()
    {
        QFETCH(int, state);
        addPeople(3);
        frmGroup* w = openGroupOf(2);
        copyInMainWindow({people[2]});
        // Replaces the copy state set by the helper; the refused paste must leave this state as it
        // is.
        mainState = int16_t(state);
        desk->expectBox(s("宛先表画面で切り抜いたレコードの貼り付けはできません。"), s("グループデータ修正"), vbCritical);
        QVERIFY(runPopup(w, 1, 3));
        QCOMPARE(w->shownMembers().size(), 2);
        QCOMPARE(int(mainState), state);
        // The marks of the list's cut stay for its own undo.
        QCOMPARE(getMarkedIdx(0, 1), people[2]);
    }

    void selectAllAndUndo()
    {
        addPeople(3);
        frmGroup* w = openGroupOf(3);
        FlexGrid* g = grid(w);
        QVERIFY(runPopup(w, 1, 5));
        QCOMPARE(mainState, int16_t(34));
        QCOMPARE(editCommand, int16_t(34));
        QVERIFY(g->highlight());
        QCOMPARE(g->selStartRow(), 1);
        QCOMPARE(g->selEndRow(), 3);
        // A right click on a row inside the selection keeps all three rows selected, otherwise
        // Select all would be on again.
        rightClickRow(g, 2);
        closePopup(w);
        QVERIFY(mnuG(w, 0)->isEnabled());
        QVERIFY(!mnuG(w, 5)->isEnabled());
        QVERIFY(mnuG(w, 7)->isEnabled());
        QVERIFY(runPopup(w, 2, 0));
        QVERIFY(!g->highlight());
        QVERIFY(!button(w, "cmdGrpDel")->isEnabled());
        QCOMPARE(mainState, int16_t(30));
    }

    void widerColumnsShowMoreOfTheTexts()
    {
        const int16_t k = addKojin(s("あいうえおかきくけこさしすせそ"), s("あ"), s("0123456789012345"), s("総務"));
        const int16_t g = addGroup(s("班"), s("はん"), {k});
        frmGroup* w = fx->open(2, g);
        FlexGrid* grd = grid(w);
        QCOMPARE(grd->textMatrix(1, 0), s("あいうえおか"));
        QHeaderView* h = grd->horizontalHeader();
        // Drag the border between columns 0 and 1 to the right.
        const int border = h->sectionViewportPosition(1) - 1;
        const int y = h->height() / 2;
        QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border, y));
        moveMouse(h->viewport(), QPoint(border + 40, y));
        moveMouse(h->viewport(), QPoint(border + twipsToPixels(1200), y));
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + twipsToPixels(1200), y));
        // Column widths are kept in bytes at 93 twips each. The column starts with six full-width
        // characters, or 12 bytes, and 1200 more twips add 1200 / 93, about 12, which gives the
        // lower bound of 24 below.
        QCOMPARE(grpColBytes[0], grd->colWidthTwips(0) / 93);
        QVERIFY(grpColBytes[0] >= 24);
        // A full-width character takes two bytes, so 24 bytes show 12 of the 15 characters.
        QCOMPARE(grd->textMatrix(1, 0), s("あいうえおかきくけこさしすせそ").left(grpColBytes[0] / 2));
        // Column 2 takes what is left of the grid's width, beside the room kept for the scroll bar.
        const int barRoom = grd->verticalScrollBar()->isVisible()
            ? 0 : grd->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grd);
        QCOMPARE(grd->columnWidth(0) + grd->columnWidth(1) + grd->columnWidth(2) + grd->columnWidth(3),
                 grd->viewport()->width() - barRoom);
        QCOMPARE(grpColBytes[2], grd->colWidthTwips(2) / 93);
    }
};

KARUMIO_TEST_MAIN(GroupGridTest)
#include "tst_group_grid.moc"
