// The edit commands of the member grid: undo, cut, copy, paste, select all and delete, and the
// paste of individuals copied in the main window.
#include "entry/frmGroup.h"

#include "app/globals.h"
#include "app/groupmembers.h"
#include "app/textrules.h"
#include "entry/edithost.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QPushButton>

namespace {

// An index outside 1..kMaxKojin is dropped, so callers may pass the 0 that stands for a row
// without a member.
void markMember(int16_t idx, uint8_t mark)
{
    if (idx >= 1 && idx <= kMaxKojin)
        markList[markIndexOf(idx)] = mark;
}

} // namespace

// ---- Member grid: commands ----------------------------------------------------------------------

void frmGroup::mnuG_Click(int index)
{
    // editCommand has to be set before the call, because removeGrpMembers reads it: 30 means that
    // a paste is taken back, and 31 or 35 leads to the new mainState. Undo and paste both end in
    // groupUndo, which decides by mainState what to do.
    switch (index) {
    case 0:
        editCommand = 30;
        groupUndo(1);
        break;
    case 1:
        editCommand = 31;
        removeGrpMembers(0);
        if (mainState == 31)
            setGrpMenu(31);
        break;
    case 2:
        copyMembers();
        break;
    case 3:
        pasteMembers();
        break;
    case 5:
        selectAllMembers();
        break;
    case 7:
        editCommand = 35;
        removeGrpMembers(0);
        break;
    default:
        break;
    }
}

void frmGroup::copyMembers()
{
    // The copied members are recorded as marks of 51; clipIdxCopy gets only n zeros. The count is
    // taken first because switching the highlight off further down makes getGrpSelCount return 0.
    const int n = getGrpSelCount();
    if (n == 0) {
        showErrMsg(3, QStringLiteral("範囲が選択されていません。"));
        return;
    }
    editCommand = 32;
    clipInfo.clipGrpIdx = grpIdxNo;
    clipInfo.clipCount = int16_t(n);
    clipInfo.clipIdxCopy.fill(0, n);
    clearMarks(0);
    const int start = grdGrp->selStartRow();
    for (int i = 0; i < n; ++i) {
        const int row = start + i;
        // Grid row 1 shows shown()[0], hence row - 1. The test keeps a selected row beyond the
        // last member from reading past the list.
        if (row >= 1 && row <= members.shown().size())
            markMember(members.shown()[row - 1], 51);
    }
    markKind = 0;
    setGrpSelection(false, 1, 1);
    host->pasteAvailable();
    prevMainState = mainState;
    mainState = 32;
    setGrpMenu(32);
}

void frmGroup::pasteMembers()
{
    if (mainState == 32)
        return;
    if (mainState == 12 || mainState == 41) {
        // A paste that would exceed the limit is refused as a whole. With two places free and
        // editSelCount 5, excess is 3 and nothing is added.
        const int excess = grpMemberCount + editSelCount - kMaxGroupMembers;
        if (excess > 0) {
            showErrMsg(3, memberLimitMessage(excess));
            return;
        }
        editCommand = 33;
    } else {
        if (clipInfo.clipCount <= 0)
            return;
        if (mainState != 11 && mainState != 41)
            editCommand = 33;
    }
    groupUndo(1);
}

void frmGroup::selectAllMembers()
{
    if (memberRows <= 0)
        return;
    // The state changes before setGrpSelection, which itself calls setGrpMenu with mainState.
    editCommand = 34;
    prevMainState = mainState;
    mainState = 34;
    setGrpSelection(true, 1, memberRows);
    setGrpMenu(34);
}

// Serves cut, delete and the undo of a paste, told apart by editCommand. It fills clipInfo and the
// marks, from which undoRemoval can bring the members back; keep = 1 leaves the taken-out list
// standing at the end instead of clearing it.
void frmGroup::removeGrpMembers(int keep)
{
    const int n = getGrpSelCount();
    grpMembersChanged = 1;
    const bool undoingPaste = editCommand == 30;
    // After a paste dispGroup has switched the highlight off, so the undo usually arrives with n =
    // 0 and must pass.
    if (n == 0 && !undoingPaste) {
        showErrMsg(3, QStringLiteral("削除データが選択されていません。"));
        return;
    }
    if (n > 1) {
        const int answer = msgBox(
            QStringLiteral("複数の宛先情報を削除すると\r\n元に戻すことができません。\r\n削除しますか"),
            vbOKCancel + vbExclamation, windowTitle());
        if (answer == vbCancel)
            return;
    }

    // The undo of a paste takes out exactly the members that the paste added; otherwise the
    // selected rows go.
    const int start = grdGrp->selStartRow();
    const int r = undoingPaste ? int(members.pasted.size()) : grdGrp->selEndRow() - start + 1;
    clipInfo.clipMode = 7;
    clipInfo.clipSource = 3;
    clipInfo.clipGrpIdx = grpIdxNo;
    clipInfo.clipDelCount = int16_t(r);
    clipInfo.clipCount = int16_t(r);
    clipInfo.clipIdxList.fill(0, r);
    clipInfo.clipIdxCopy.fill(0, r);
    QVector<int16_t> takenOut(r, 0);
    if (!undoingPaste) {
        clearMarks(0);
        markKind = 0;
    }
    for (int i = 0; i < r; ++i) {
        int16_t idx = 0;
        if (undoingPaste) {
            idx = members.pasted[i];
        } else {
            const int row = start + i;
            if (row >= 1 && row <= members.shown().size())
                idx = members.shown()[row - 1];
        }
        clipInfo.clipIdxList[i] = idx;
        clipInfo.clipIdxCopy[i] = idx;
        takenOut[i] = idx;
        markMember(idx, 70);
    }
    members.setTakenOut(takenOut);
    if (undoingPaste)
        members.pasted.clear();

    host->commitPendingEdit();
    dispGroup(grpIdxNo);

    prevMainState = mainState;
    // Deleting three rows gives 131, for which groupUndo has no case, in line with the warning
    // above. One deleted row gives 35 and a cut gives 31, and groupUndo hands both to undoRemoval.
    mainState = (n > 1 && editCommand == 35) ? 131 : editCommand;
    if (keep != 1)
        members.clearTakenOut();
    setGrpMenu(mainState);
}

// Returns -1 with a message at the first group number, else 0. A list shorter than count ends the
// search early.
int16_t frmGroup::chkClipForGroups(int16_t count)
{
    for (int i = 0; i < count && i < clipInfo.clipIdxList.size(); ++i) {
        if (isGroupIdx(clipInfo.clipIdxList[i])) {
            showErrMsg(3, QStringLiteral("グループ宛先を他のグループの\r\nメンバーには登録できません。\r\n"
                                         "もう一度、登録するメンバーを\r\n選択して登録してください"));
            return -1;
        }
    }
    return 0;
}

// Puts the members of the last cut or delete back. The numbers come from the marks, which
// getMarkedIdx counts from 1, while clipIdxCopy serves only for the group check and clipCount for
// the number of members.
void frmGroup::undoRemoval()
{
    const int16_t keptMode = clipInfo.clipMode;
    const int16_t keptCommand = editCommand;
    if (clipInfo.clipCount < 1)
        return;
    editCommand = 33;
    host->commitPendingEdit();
    const int n = clipInfo.clipCount;
    const QVector<int16_t> removed = clipInfo.clipIdxCopy;
    clipInfo.clipMode = 3;
    clipInfo.clipSource = 3;
    clipInfo.clipGrpIdx = grpIdxNo;
    clipInfo.clipDelCount = int16_t(n);
    clipInfo.clipIdxList.fill(0, n);
    addMemList.fill(0, n);
    for (int i = 0; i < n; ++i) {
        if (i < removed.size() && isGroupIdx(removed[i])) {
            showErrMsg(3, QStringLiteral("グループメンバーにグループデータは指定できません。"));
            addMemList.clear();
            clipInfo.clipMode = keptMode;
            editCommand = keptCommand;
            return;
        }
        const int16_t idx = getMarkedIdx(markKind, i + 1);
        clipInfo.clipIdxList[i] = idx;
        addMemList[i] = idx;
    }
    // The members come back into the member list at once, so that a later registration from
    // the main window cannot drop them from addMemList.
    addGrpMem();
    dispGroup(grpIdxNo);
    prevMainState = mainState;
    mainState = 33;
    setGrpMenu(33);

    // The command that led here decides the final state: 30 after the undo entry, 33 after the
    // paste entry.
    clipInfo.clipMode = keptMode;
    editCommand = keptCommand;
    prevMainState = mainState;
    mainState = keptCommand;
    setGrpMenu(mainState);
}

bool frmGroup::pasteFromMainWindow()
{
    const int16_t keptMode = clipInfo.clipMode;
    const int16_t keptCommand = editCommand;
    clipInfo.clipMode = 3;
    if (clipInfo.clipCount < 1) {
        clipInfo.clipMode = keptMode;
        return false;
    }
    editCommand = 33;
    auto restore = [&] {
        clipInfo.clipMode = keptMode;
        editCommand = keptCommand;
    };
    if (chkClipForGroups(editSelCount) != 0) {
        restore();
        prevMainState = 29;
        mainState = 29;
        return false;
    }
    clipInfo.clipMode = 3;
    clipInfo.clipSource = 3;
    clipInfo.clipGrpIdx = grpIdxNo;
    const int n = clipInfo.clipCount;
    clipInfo.clipDelCount = int16_t(n);
    clipInfo.clipIdxList.fill(0, n);
    addMemList.fill(0, n);
    int placed = 0;
    int skipped = 0;
    for (int i = 0; i < n; ++i) {
        const int16_t idx = getMarkedIdx(markKind, i + 1);
        if (isGroupIdx(idx)) {
            showErrMsg(3, QStringLiteral("グループメンバーにグループデータは指定できません。"));
            addMemList.clear();
            restore();
            return false;
        }
        // Members already in the group are passed over and the rest closes up. Of five marked
        // members with two present, placed and clipCount end at 3 and addMemList is cut to three
        // entries.
        if (checkGroup(grpIdxNo, idx) == -1) {
            ++skipped;
            continue;
        }
        clipInfo.clipIdxList[placed] = idx;
        addMemList[placed] = idx;
        ++placed;
    }
    clipInfo.clipCount = int16_t(n - skipped);
    clipInfo.clipDelCount = clipInfo.clipCount;
    if (placed == 0) {
        addMemList.clear();
        restore();
        prevMainState = 29;
        mainState = 29;
        return false;
    }
    addMemList.resize(placed);
    members.pasted = addMemList;
    addGrpMem();
    dispGroup(grpIdxNo);
    prevMainState = mainState;
    mainState = 33;
    setGrpMenu(33);
    restore();
    // prevMainState now holds the state the paste started from; from state 12 the marks stay.
    if (prevMainState != 12)
        clearMarks(2);
    return true;
}

// Acts for both the undo and the paste entry, by mainState alone; the argument is not used. Cases
// that break clear the marks at the end, while those that return leave them to pasteFromMainWindow
// or, after a refusal, untouched.
void frmGroup::groupUndo(int16_t)
{
    switch (mainState) {
    case 35:
    case 31:
        undoRemoval();
        break;
    case 32:
        prevMainState = 32;
        mainState = 30;
        break;
    case 33:
        prevMainState = 33;
        mainState = 30;
        removeGrpMembers(1);
        break;
    case 34:
        clearGrpSelection();
        cmdGrpDel->setEnabled(false);
        prevMainState = mainState;
        mainState = 30;
        setGrpMenu(30);
        break;
    case 11:
    case 41:
        showErrMsg(3, QStringLiteral("宛先表画面で切り抜いたレコードの貼り付けはできません。"));
        return;
    case 12:
        pasteFromMainWindow();
        return;
    default:
        break;
    }
    clearMarks(2);
}
