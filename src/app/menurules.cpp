/*
 * Computes the enabled menu entries from state codes and selection counts, keeping nothing between
 * calls. clipMenuRule and grpMenuRule share one pattern: they start with the entries on, let the
 * menu code switch some off, then correct the result for the selection, the row count and the main
 * states. Later assignments win, so the order of the blocks is part of the rule and moving one
 * changes results. selectMenuRule starts with nothing enabled, and srchMenuRule starts from the
 * entries its caller passes in.
 */
#include "app/menurules.h"

#include <initializer_list>

namespace {

bool isOneOf(int v, std::initializer_list<int> list)
{
    for (int x : list)
        if (v == x)
            return true;
    return false;
}

bool isSearchState(int s)
{
    return s >= 50 && s <= 58;
}

EditEntries allOn()
{
    EditEntries e;
    e.undo = e.cut = e.copy = e.paste = e.selectAll = e.del = true;
    return e;
}

} // namespace

bool isListOrSearchState(int state)
{
    return isOneOf(state, {10, 13, 14, 15, 40, 43, 45}) || isSearchState(state);
}

bool isGroupOrSearchState(int state)
{
    return isOneOf(state, {30, 33, 34, 35}) || isSearchState(state);
}

EditEntries clipMenuRule(const EditMenuInput& in)
{
    EditEntries e = allOn();
    const int n = in.selected;
    const int state = in.mainState;
    const int prev = in.prevMainState;

    switch (in.code) {
    case 9:
        e.undo = false;
        e.paste = false;
        if (prev == 9 && n > 1) {
            e.cut = false;
            e.copy = false;
        }
        break;
    case 10: case 30: case 40: case 111: case 141:
        e.undo = false;
        e.paste = false;
        break;
    case 15: case 45: case kStateCutPastedBack:
        e.paste = false;
        break;
    case 14:
        e.cut = false;
        e.copy = false;
        if (!isOneOf(prev, {11, 12, 41}))
            e.paste = false;
        if (n > 1)
            e.selectAll = false;
        break;
    case 31: case 32:
        e.undo = false;
        break;
    // For code 100 the main state decides about undo and paste. In state 14 after 11, undo comes
    // on here and the check on prev then adds paste; in state 10 after 11 both stay off.
    case 100:
        e.cut = false;
        e.copy = false;
        e.paste = false;
        e.undo = false;
        if (isOneOf(state, {11, 12, 41})) {
            e.undo = true;
            e.paste = true;
        } else if (isOneOf(state, {14, 15, 45})) {
            e.undo = true;
        }
        if (isOneOf(prev, {11, 12, 41}) && e.undo)
            e.paste = true;
        if (state == 14)
            e.selectAll = false;
        break;
    default:
        break;
    }

    // The selection overrides the switch: one row brings cut and copy back even where code 14
    // switched them off, and several rows rule both out but leave del on.
    if (n == 0) {
        e.cut = false;
        e.copy = false;
        e.del = false;
    } else if (n == 1) {
        e.cut = true;
        e.copy = true;
        if (state == 14)
            e.undo = false;
    } else {
        e.cut = false;
        e.copy = false;
    }

    if (in.rows <= 1)
        e.selectAll = false;
    if (prev == 29 && state == 29) {
        e.undo = false;
        e.paste = false;
    }
    // After 111 or 141, undo and paste survive only in the listed main states; state 9, for one,
    // loses both.
    if ((prev == 111 || prev == 141) && !isOneOf(state, {11, 12, 14, 15, 41, 45})) {
        e.undo = false;
        e.paste = false;
    }
    // The last command belonged to the group or search window, so the main menu offers neither
    // undo nor paste, whatever the code chose.
    if (isGroupOrSearchState(state)) {
        e.undo = false;
        e.paste = false;
    }
    // After a paste only the move of a cut entry can be undone.
    if (state == 43 || ((in.editCommand == 13 || in.editCommand == 43) && state != kStateCutPastedBack))
        e.undo = false;
    if (state == 43)
        e.paste = false;
    return e;
}

GroupMenuEntries grpMenuRule(const EditMenuInput& in)
{
    GroupMenuEntries g;
    g.menu = allOn();
    g.deleteButton = true;
    EditEntries& e = g.menu;
    const int s = in.selected;
    const int state = in.mainState;
    const int prev = in.prevMainState;

    switch (in.code) {
    case 9: case 30: case 131:
        e.undo = false;
        e.paste = false;
        break;
    case 35:
        e.paste = false;
        break;
    // With several rows selected the menu's del stays off while deleteButton stays on; a single
    // row brings cut, copy and del back further down.
    case 29:
        if (state != 12 && state != 41)
            e.paste = false;
        e.undo = false;
        e.cut = false;
        e.copy = false;
        e.del = false;
        if (s == 0)
            g.deleteButton = false;
        break;
    case 34:
        e.cut = false;
        e.copy = false;
        e.paste = false;
        if (s > 1)
            e.selectAll = false;
        break;
    case 100:
        e.cut = false;
        e.copy = false;
        e.paste = false;
        e.undo = false;
        if (state == 32 || state == 31) {
            e.undo = true;
            e.paste = true;
        } else if (state == 34 || state == 35) {
            e.undo = true;
        }
        if (state == 34)
            e.selectAll = false;
        break;
    default:
        break;
    }

    if (s == 1) {
        e.del = true;
        g.deleteButton = true;
        e.cut = true;
        e.copy = true;
        if (state == 34)
            e.undo = false;
    } else if (s > 1) {
        e.cut = false;
        e.copy = false;
    } else {
        e.cut = false;
        e.copy = false;
        e.del = false;
        g.deleteButton = false;
    }

    if (prev == 131 && state != 31) {
        e.undo = false;
        e.paste = false;
    }
    if (in.rows <= 1)
        e.selectAll = false;
    // The previous state decides here: after 31, 11 or 41 both entries go, while after 12 only
    // paste goes and undo keeps what the steps above gave it.
    if (state == 33) {
        if (prev == 31 || prev == 11 || prev == 41) {
            e.undo = false;
            e.paste = false;
        } else if (prev == 12) {
            e.paste = false;
        }
    }
    if (isListOrSearchState(state)) {
        e.undo = false;
        e.paste = false;
    }
    // Has to stay last, because states 12 and 41 offer paste even after the blocks above cleared
    // it. State 12 with code 100, no selection and three rows ends with only paste and selectAll
    // on.
    if (state == 12 || state == 41) {
        e.undo = false;
        e.paste = true;
    }
    return g;
}

SelectMenuEntries selectMenuRule(int sel, int rows, bool single)
{
    SelectMenuEntries m;
    // Without a selection or rows everything stays off. The three Register entries are false on
    // the other path too, so applying the whole result switches them off.
    if (sel <= 0 || rows <= 0)
        return m;
    m.highlight = true;
    m.del = true;
    m.cut = single;
    m.copy = single;
    return m;
}

SearchMenuEntries srchMenuRule(const EditMenuInput& in, const SearchMenuEntries& present)
{
    SearchMenuEntries m = present;
    m.undo = true;
    m.del = true;
    const int s = in.selected;
    if (in.code == 50)
        m.undo = false;
    if (in.code == 54 && s > 1)
        m.selectAll = false;
    if (s == 0) {
        m.del = false;
        m.addToGroup = false;
    }
    // Undo is offered after a select-all or a single deletion of the search window, and still
    // after such a deletion when the main list was pressed since (state 9).
    if (in.mainState != 55 && in.mainState != 54)
        m.undo = false;
    // Overrides the undo checks above, code 50 included: main state 9 after 55 offers undo, main
    // state 9 after 54 does not.
    if (in.prevMainState == 55 && in.mainState == 9)
        m.undo = true;
    return m;
}
