// The enabling rules of the edit menus as pure functions: the main window's Edit menu
// (ClipMenu), the member grid's popup menu with its delete button (setGrpMenu), the entries
// that follow the list's selection (setSelectMenu) and the search window's popup menu
// (setSrchMenu). No window is involved.
#include "app/menurules.h"

#include <QTest>

// QTest stores table cells as QVariant, so each type used as a column has to be declared.
// GroupMenuEntries is not a column: grpMenu puts it together from two others.
Q_DECLARE_METATYPE(EditMenuInput)
Q_DECLARE_METATYPE(EditEntries)
Q_DECLARE_METATYPE(SelectMenuEntries)

namespace {

// Gives the text QCOMPARE prints for a failed comparison. QTest::toString allocates it and the
// caller has to free it, which QCOMPARE does with the strings it asks for.
char* describe(const EditEntries& e)
{
    return QTest::toString(QStringLiteral("undo %1 cut %2 copy %3 paste %4 all %5 del %6")
                               .arg(e.undo).arg(e.cut).arg(e.copy).arg(e.paste).arg(e.selectAll).arg(e.del));
}

} // namespace

namespace QTest {
// These specializations have to stand before the first QCOMPARE of their types; otherwise the
// general template would already be in use there.
template <> char* toString(const EditEntries& e) { return describe(e); }
template <> char* toString(const GroupMenuEntries& g)
{
    return QTest::toString(QString::fromLatin1(describe(g.menu)) + QStringLiteral(" button %1").arg(g.deleteButton));
}
// R3, R4 and R6 in the text stand for modifyKojin, modifyGroup and addToGroup, in that order.
template <> char* toString(const SelectMenuEntries& m)
{
    return QTest::toString(QStringLiteral("highlight %1 del %2 cut %3 copy %4 R3 %5 R4 %6 R6 %7")
                               .arg(m.highlight).arg(m.del).arg(m.cut).arg(m.copy)
                               .arg(m.modifyKojin).arg(m.modifyGroup).arg(m.addToGroup));
}
} // namespace QTest

// Each test is a table of states with the entries expected for them, run through one rule
// function. Many rows are near copies of another with one input changed, so a failing row points
// to the input that is treated differently.
class MenuRulesTest : public QObject {
    Q_OBJECT

    static void addCase(const char* name, const EditMenuInput& in, const EditEntries& enabled, bool button = false)
    {
        // Shared by the tables of clipMenu and grpMenu, so both must declare their columns in this
        // order: the state, the entries and a bool.
        QTest::newRow(name) << in << enabled << button;
    }

private slots:
    // In every row of this table cut and copy are on exactly when one row is selected, and delete
    // when at least one is. Undo, paste and select all depend on the states as well, and most rows
    // are there for these three.
    void clipMenu_data()
    {
        QTest::addColumn<EditMenuInput>("state");
        QTest::addColumn<EditEntries>("enabled");
        // Present only because addCase fills three columns; clipMenu does not fetch it.
        QTest::addColumn<bool>("unused");
        addCase("after load, one row", {.code = 9, .mainState = 9, .prevMainState = 9, .selected = 1, .rows = 5},
                {.undo = false, .cut = true, .copy = true, .paste = false, .selectAll = true, .del = true});
        // Only the count differs from the row before: with 3 selected in place of 1, cut and copy
        // go off while delete stays on.
        addCase("after load, several rows", {.code = 9, .mainState = 9, .prevMainState = 9, .selected = 3, .rows = 5},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = true});
        addCase("undone, nothing selected", {.code = 10, .mainState = 10, .prevMainState = 9, .selected = 0, .rows = 5},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false});
        addCase("one entry cut", {.code = 11, .mainState = 11, .prevMainState = 9, .selected = 0, .rows = 4},
                {.undo = true, .cut = false, .copy = false, .paste = true, .selectAll = true, .del = false});
        // Compared with the cut above, state 15 in place of 11 keeps undo but turns paste off.
        addCase("one entry deleted", {.code = 15, .mainState = 15, .prevMainState = 9, .selected = 0, .rows = 4},
                {.undo = true, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false});
        // This row and the next differ only in the previous state. With 12 before, the state of
        // the "copied" row, paste stays on through select all; with 9 it is off.
        addCase("all selected after a copy", {.code = 14, .mainState = 14, .prevMainState = 12, .selected = 5, .rows = 5},
                {.undo = true, .cut = false, .copy = false, .paste = true, .selectAll = false, .del = true});
        addCase("all selected otherwise", {.code = 14, .mainState = 14, .prevMainState = 9, .selected = 5, .rows = 5},
                {.undo = true, .cut = false, .copy = false, .paste = false, .selectAll = false, .del = true});
        addCase("copied", {.code = 12, .mainState = 12, .prevMainState = 9, .selected = 0, .rows = 5},
                {.undo = true, .cut = false, .copy = false, .paste = true, .selectAll = true, .del = false});
        // The same as the row before except for editCommand 13, which turns undo off and leaves
        // paste on.
        addCase("entry window opened by a paste", {.code = 12, .mainState = 12, .prevMainState = 9, .editCommand = 13, .selected = 0, .rows = 5},
                {.undo = false, .cut = false, .copy = false, .paste = true, .selectAll = true, .del = false});
        // With code 100 the entries follow mainState: 11 gives undo and paste here just as in the
        // row for one entry cut, while the 2 selected rows add delete.
        addCase("popup on several rows after a cut", {.code = 100, .mainState = 11, .prevMainState = 9, .selected = 2, .rows = 5},
                {.undo = true, .cut = false, .copy = false, .paste = true, .selectAll = true, .del = true});
        addCase("popup on several rows after select all", {.code = 100, .mainState = 14, .prevMainState = 9, .selected = 5, .rows = 5},
                {.undo = true, .cut = false, .copy = false, .paste = false, .selectAll = false, .del = true});
        // A previous state of 12 does not turn paste on by itself: with mainState 9 it stays off,
        // unlike the select all row with state 14.
        addCase("popup on several rows after a copy", {.code = 100, .mainState = 9, .prevMainState = 12, .selected = 2, .rows = 5},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = true});
        // Select all is off because the one row there is already selected, although the state is
        // the same as after loading.
        addCase("one entry in the list", {.code = 9, .mainState = 9, .prevMainState = 9, .selected = 1, .rows = 1},
                {.undo = false, .cut = true, .copy = true, .paste = false, .selectAll = false, .del = true});
        addCase("the group window took over", {.code = 29, .mainState = 29, .prevMainState = 29, .selected = 0, .rows = 5},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false});
        // A previous state of 111 changes nothing: the result equals that of the first row.
        addCase("after several deleted", {.code = 9, .mainState = 9, .prevMainState = 111, .selected = 1, .rows = 5},
                {.undo = false, .cut = true, .copy = true, .paste = false, .selectAll = true, .del = true});
        addCase("members added in the group window", {.code = 33, .mainState = 33, .prevMainState = 12, .selected = 1, .rows = 5},
                {.undo = false, .cut = true, .copy = true, .paste = false, .selectAll = true, .del = true});
        addCase("a search result deleted", {.code = 55, .mainState = 55, .prevMainState = 9, .selected = 0, .rows = 5},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false});
        // Paste is off here although the previous state is 12, as in the select all row where it
        // is on.
        addCase("pasted into a favorites tab", {.code = 43, .mainState = 43, .prevMainState = 12, .selected = 0, .rows = 5},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false});
        // State 31 allows paste in this menu but not undo; the group menu's table has undo on for
        // the same state.
        addCase("a member cut", {.code = 31, .mainState = 31, .prevMainState = 9, .selected = 1, .rows = 5},
                {.undo = false, .cut = true, .copy = true, .paste = true, .selectAll = true, .del = true});
    }
    void clipMenu()
    {
        QFETCH(EditMenuInput, state);
        QFETCH(EditEntries, enabled);
        QCOMPARE(clipMenuRule(state), enabled);
    }

    // As in the table before, cut and copy need exactly one selected row and delete at least one.
    // The delete button is on in just those rows where the delete entry is.
    void grpMenu_data()
    {
        QTest::addColumn<EditMenuInput>("state");
        QTest::addColumn<EditEntries>("enabled");
        QTest::addColumn<bool>("deleteButton");
        addCase("taken over, nothing selected", {.code = 29, .mainState = 29, .prevMainState = 29, .selected = 0, .rows = 3},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false}, false);
        // The code is 29 as in the row before, but mainState 12 turns paste on. Undo stays off,
        // although state 12 has it on in the main window's menu.
        addCase("taken over with a copy in the list", {.code = 29, .mainState = 12, .prevMainState = 9, .selected = 1, .rows = 3},
                {.undo = false, .cut = true, .copy = true, .paste = true, .selectAll = true, .del = true}, true);
        addCase("one row", {.code = 9, .mainState = 9, .prevMainState = 9, .selected = 1, .rows = 3},
                {.undo = false, .cut = true, .copy = true, .paste = false, .selectAll = true, .del = true}, true);
        addCase("after an undo", {.code = 30, .mainState = 30, .prevMainState = 33, .selected = 0, .rows = 3},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false}, false);
        // One deletion (35) can be undone, while the row for several (131) has undo off.
        addCase("one member deleted", {.code = 35, .mainState = 35, .prevMainState = 9, .selected = 0, .rows = 3},
                {.undo = true, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false}, false);
        // The previous 131 does not hold back undo: the new cut with state 31 has both undo and
        // paste.
        addCase("a cut after several deleted", {.code = 31, .mainState = 31, .prevMainState = 131, .selected = 0, .rows = 3},
                {.undo = true, .cut = false, .copy = false, .paste = true, .selectAll = true, .del = false}, false);
        addCase("several deleted", {.code = 131, .mainState = 131, .prevMainState = 35, .selected = 0, .rows = 3},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false}, false);
        addCase("all selected", {.code = 34, .mainState = 34, .prevMainState = 9, .selected = 3, .rows = 3},
                {.undo = true, .cut = false, .copy = false, .paste = false, .selectAll = false, .del = true}, true);
        // State 34 with only 1 of 2 rows selected is treated as a plain single selection: undo is
        // off, and select all is on again.
        addCase("all selected, one row", {.code = 34, .mainState = 34, .prevMainState = 9, .selected = 1, .rows = 2},
                {.undo = false, .cut = true, .copy = true, .paste = false, .selectAll = true, .del = true}, true);
        addCase("popup on several rows after a copy", {.code = 100, .mainState = 32, .prevMainState = 9, .selected = 2, .rows = 3},
                {.undo = true, .cut = false, .copy = false, .paste = true, .selectAll = true, .del = true}, true);
        addCase("popup on several rows after a delete", {.code = 100, .mainState = 35, .prevMainState = 9, .selected = 2, .rows = 3},
                {.undo = true, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = true}, true);
        // Select all stays off although just 2 of 3 rows are selected, since with code 100 and
        // several rows mainState 34 decides, not the count.
        addCase("popup on several rows after select all", {.code = 100, .mainState = 34, .prevMainState = 9, .selected = 2, .rows = 3},
                {.undo = true, .cut = false, .copy = false, .paste = false, .selectAll = false, .del = true}, true);
        // State 33 comes twice. After state 31 with one row selected undo is off; after 12 with
        // nothing selected, in the next row, it is on.
        addCase("after the undo of a cut", {.code = 33, .mainState = 33, .prevMainState = 31, .selected = 1, .rows = 3},
                {.undo = false, .cut = true, .copy = true, .paste = false, .selectAll = true, .del = true}, true);
        addCase("after a paste", {.code = 33, .mainState = 33, .prevMainState = 12, .selected = 0, .rows = 3},
                {.undo = true, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false}, false);
        // State 14 has undo in the main window's menu but not in this one, where the result is
        // that of a plain single row.
        addCase("a list state", {.code = 14, .mainState = 14, .prevMainState = 9, .selected = 1, .rows = 3},
                {.undo = false, .cut = true, .copy = true, .paste = false, .selectAll = true, .del = true}, true);
        addCase("a search state", {.code = 55, .mainState = 55, .prevMainState = 9, .selected = 0, .rows = 3},
                {.undo = false, .cut = false, .copy = false, .paste = false, .selectAll = true, .del = false}, false);
        // State 41 turns paste on but leaves undo off, unlike the cut with state 31 above, which
        // has both.
        addCase("cut on a favorites tab", {.code = 41, .mainState = 41, .prevMainState = 9, .selected = 0, .rows = 3},
                {.undo = false, .cut = false, .copy = false, .paste = true, .selectAll = true, .del = false}, false);
        // The one member is selected already, so select all has nothing to add and is off.
        addCase("one member only", {.code = 30, .mainState = 30, .prevMainState = 30, .selected = 1, .rows = 1},
                {.undo = false, .cut = true, .copy = true, .paste = false, .selectAll = false, .del = true}, true);
    }
    void grpMenu()
    {
        QFETCH(EditMenuInput, state);
        QFETCH(EditEntries, enabled);
        QFETCH(bool, deleteButton);
        // The entries and the button are compared as one value, so a failure prints both.
        QCOMPARE(grpMenuRule(state), (GroupMenuEntries{enabled, deleteButton}));
    }

    void selectMenu_data()
    {
        QTest::addColumn<int>("sel");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("single");
        QTest::addColumn<SelectMenuEntries>("enabled");
        // Default entries, the expected result when nothing is selected or there are no rows.
        const SelectMenuEntries none;
        QTest::newRow("no selection") << 0 << 5 << true << none;
        // A selection number of 1 counts for nothing when the list has no rows.
        QTest::newRow("an empty list") << 1 << 0 << true << none;
        // The entries not named here (modifyKojin, modifyGroup, addToGroup) keep their defaults,
        // so the rule must leave them so too.
        QTest::newRow("one row") << 1 << 5 << true
                                 << SelectMenuEntries{.highlight = true, .del = true, .cut = true, .copy = true};
        // Only `single` differs from the row before: cut and copy go off, highlight and delete
        // stay.
        QTest::newRow("several rows") << 1 << 5 << false
                                      << SelectMenuEntries{.highlight = true, .del = true, .cut = false, .copy = false};
    }
    void selectMenu()
    {
        QFETCH(int, sel);
        QFETCH(int, rows);
        QFETCH(bool, single);
        QFETCH(SelectMenuEntries, enabled);
        QCOMPARE(selectMenuRule(sel, rows, single), enabled);
    }

    // The search window's popup menu (setSrchMenu): the entries before and after as four
    // letters, undo, select all, member registration, delete (1 on, 0 off).
    void srchMenu_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("prev");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        auto s = [](const char* t) { return QString::fromLatin1(t); };
        // The rule changes entries already present, so each row needs its starting letters. In
        // this table a selection turns delete on and leaves member registration as it came;
        // without one both are off.
        QTest::newRow("press on a row after a search") << 9 << 9 << 9 << 1 << s("0110") << s("0111");
        QTest::newRow("press on the header, nothing selected") << 9 << 9 << 9 << 0 << s("0111") << s("0100");
        // Undo comes on, select all goes off and delete comes on, so 0110 becomes 1011. With a
        // single selected row, in the next case, select all stays on.
        QTest::newRow("all selected") << 54 << 54 << 9 << 5 << s("0110") << s("1011");
        QTest::newRow("all of one result selected") << 54 << 54 << 9 << 1 << s("0110") << s("1111");
        QTest::newRow("undone") << 50 << 50 << 54 << 0 << s("1111") << s("0100");
        QTest::newRow("one result deleted") << 55 << 55 << 9 << 0 << s("0110") << s("1100");
        QTest::newRow("deleted, then a row pressed") << 55 << 55 << 9 << 1 << s("1110") << s("1111");
        // Undo comes on through the previous state 55 alone, the code and the state both being 9.
        QTest::newRow("deleted, then the main list pressed") << 9 << 9 << 55 << 0 << s("0100") << s("1100");
        // Several deleted results (151) leave undo off, where one (55) turns it on.
        QTest::newRow("several deleted") << 151 << 151 << 9 << 0 << s("0110") << s("0100");
        QTest::newRow("members registered") << 56 << 56 << 54 << 3 << s("1111") << s("0111");
        QTest::newRow("the group window took over") << 29 << 29 << 56 << 2 << s("0010") << s("0011");
        // Both select all and member registration stay off because they came off; of the four only
        // delete is turned on by the 2 selected rows.
        QTest::newRow("select all off stays off") << 9 << 9 << 9 << 2 << s("0000") << s("0001");
    }
    void srchMenu()
    {
        QFETCH(int, code);
        QFETCH(int, state);
        QFETCH(int, prev);
        QFETCH(int, selected);
        QFETCH(QString, before);
        QFETCH(QString, after);
        auto on = [](const QString& t, int i) { return t.at(i) == QLatin1Char('1'); };
        const SearchMenuEntries present{.undo = on(before, 0), .selectAll = on(before, 1),
                                        .addToGroup = on(before, 2), .del = on(before, 3)};
        // The row count is not set, so the cases cannot depend on it.
        const EditMenuInput in{.code = int16_t(code), .mainState = int16_t(state),
                               .prevMainState = int16_t(prev), .selected = selected};
        const SearchMenuEntries m = srchMenuRule(in, present);
        // A bool prints as 1 or 0, so the result is built in the same letter order as the table
        // and a failure shows both strings side by side.
        const QString actual = QString::number(m.undo) + QString::number(m.selectAll)
            + QString::number(m.addToGroup) + QString::number(m.del);
        QCOMPARE(actual, after);
    }

    // The two questions overlap: 50 and 58 belong to the search states and answer yes to both,
    // while 59 just beyond them answers no to both. The cut state 11 and the copied state 32
    // belong to neither, although 10 and 14 count as list states and 30 and 35 as group states.
    void stateKinds_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("listOrSearch");
        QTest::addColumn<bool>("groupOrSearch");
        QTest::newRow("after load") << 9 << false << false;
        QTest::newRow("list undo") << 10 << true << false;
        QTest::newRow("list cut") << 11 << false << false;
        QTest::newRow("all selected") << 14 << true << false;
        QTest::newRow("favorites paste") << 43 << true << false;
        QTest::newRow("member undo") << 30 << false << true;
        QTest::newRow("members copied") << 32 << false << false;
        QTest::newRow("member deleted") << 35 << false << true;
        QTest::newRow("search undo") << 50 << true << true;
        QTest::newRow("last search state") << 58 << true << true;
        QTest::newRow("after the search states") << 59 << false << false;
    }
    void stateKinds()
    {
        QFETCH(int, state);
        QFETCH(bool, listOrSearch);
        QFETCH(bool, groupOrSearch);
        QCOMPARE(isListOrSearchState(state), listOrSearch);
        QCOMPARE(isGroupOrSearchState(state), groupOrSearch);
    }
};

// The rules are plain functions, so the tests run without an application object.
QTEST_APPLESS_MAIN(MenuRulesTest)
#include "tst_menurules.moc"
