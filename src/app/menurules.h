// Which edit commands are offered: pure functions from the state codes and the selection to
// the enabled entries of a menu. The windows read their state, call a rule and apply what it
// returns to their menu entries and buttons; the rules touch no window, so that a table of
// cases tests them.
#pragma once

#include <cstdint>

// A command of the main window's list or of the search window was the last (10, 13, 14, 15,
// 40, 43, 45, 50 … 58): a press in the member grid takes the editing over.
bool isListOrSearchState(int state);
// A command of the group or the search window was the last (30, 33, 34, 35, 50 … 58): a
// press in the main list takes the editing over.
bool isGroupOrSearchState(int state);

// The entry of the last cut was pasted back (a move): 元に戻す takes it out of the table again,
// back to the state after the cut (11), where it can be pasted again or the cut undone.
constexpr int16_t kStateCutPastedBack = 16;

// The state the edit menus are switched by.
struct EditMenuInput {
    int16_t code = 0;           // the code the menu is switched for (a state code, or 100)
    int16_t mainState = 9;
    int16_t prevMainState = 9;
    int16_t editCommand = 0;
    int selected = 0;           // rows selected in the grid
    int rows = 0;               // entries in the grid (listCount, grpMemberCount)
};

// The six commands of an edit menu: やり直し, 切り抜き, コピー, 貼り付け, すべてを選択, 削除.
struct EditEntries {
    bool undo = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool selectAll = false;
    bool del = false;

    bool operator==(const EditEntries&) const = default;
};

// The Edit menu of the main window (ClipMenu). rows is listCount.
EditEntries clipMenuRule(const EditMenuInput& in);

// The popup menu of the group window's member grid, and its delete button (setGrpMenu).
// rows is grpMemberCount.
struct GroupMenuEntries {
    EditEntries menu;
    bool deleteButton = false;   // cmdGrpDel

    bool operator==(const GroupMenuEntries&) const = default;
};
GroupMenuEntries grpMenuRule(const EditMenuInput& in);

// The entries of the main window that follow the list's selection (setSelectMenu): the
// highlight, 削除, 切り抜き and コピー of the Edit menu, and the three Register entries that
// the selection switches on again (selectRows does).
struct SelectMenuEntries {
    bool highlight = false;
    bool del = false;
    bool cut = false;
    bool copy = false;
    bool modifyKojin = false;    // 登録データの修正(&R)
    bool modifyGroup = false;    // グループデータの修正(&D)
    bool addToGroup = false;     // グループメンバーへの登録(&M)

    bool operator==(const SelectMenuEntries&) const = default;
};
// sel: 0 no selection; rows: listCount; single: the selection is one row.
SelectMenuEntries selectMenuRule(int sel, int rows, bool single);

// The popup menu of the search window's result grid (setSrchMenu). やり直し and 削除 are
// switched on and then off by the rules; すべてを選択 and グループメンバーへ登録 are switched on
// elsewhere (a search with results, a press on a row, a selection) and here only off, so the
// rule takes their present state. `selected` is the number of result rows selected.
struct SearchMenuEntries {
    bool undo = false;           // mnuS(0) やり直し(&U)
    bool selectAll = false;      // mnuS(1) すべてを選択(&A)
    bool addToGroup = false;     // mnuS(3) グループメンバーへ登録(&M)
    bool del = false;            // mnuS(5) 削除(&D)

    bool operator==(const SearchMenuEntries&) const = default;
};
SearchMenuEntries srchMenuRule(const EditMenuInput& in, const SearchMenuEntries& present);
