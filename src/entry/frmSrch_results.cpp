// The search window's result grid: selection by mouse (the grids' selection unit), opening a
// result, the popup menu with undo, select all, registration as group members and deletion,
// and the menu's enabling.
#include "entry/frmSrch.h"

#include "app/globals.h"
#include "app/groupmembers.h"
#include "app/menurules.h"
#include "app/textrules.h"
#include "entry/membertarget.h"
#include "entry/searchhost.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"
#include "ui/gridselection.h"

#include <QAction>
#include <QPushButton>

namespace {

// Grid column holding each result's index number as text; rowIdx reads the entry back from it.
constexpr int kIdxCol = 4;

} // namespace

// ---- Popup menu -------------------------------------------------------------------------------

bool frmSrch::askBeforeChange()
{
    return msgBox(QStringLiteral("実行後、キャンセルボタンを押しても更新されます。よろしいですか？"),
                  vbExclamation + vbOKCancel, windowTitle())
        == vbOK;
}

void frmSrch::mnuS_Click(int index)
{
    // A call for a disabled entry does nothing, so the enabling set by setSrchMenu also guards the
    // commands themselves.
    if (index < 0 || index > 5 || !mnuS_[index] || !mnuS_[index]->isEnabled())
        return;
    switch (index) {
    case 0:
        // Select all must be enabled before searchUndo, because setSrchMenu takes the present
        // enabling as input to its rule.
        if (mainState == 54)
            mnuS_[1]->setEnabled(true);
        // Set before searchUndo, which copies editCommand into mainState when it takes back a
        // select all: 54 becomes 50.
        editCommand = 50;
        searchUndo();
        break;
    case 1:
        if (resultRows <= 0)
            return;
        editCommand = 54;
        setSrchSelection(true, 1, resultRows);
        prevMainState = mainState;
        mainState = 54;
        setSrchMenu(54);
        break;
    case 3:
        if (!askBeforeChange())
            return;
        editCommand = 56;
        addSrchToGroup();
        prevMainState = mainState;
        mainState = 56;
        setSrchMenu(56);
        break;
    case 5:
        if (!askBeforeChange())
            return;
        // Must be set before the host is called: 55 makes its deletion work on the selected
        // results. The host reports back through mainState, 55 for one entry and 151 for several,
        // and the search then runs again so that the deleted rows disappear.
        editCommand = 55;
        host->delMainGridIndex();
        if (mainState == 55 || mainState == 151)
            cmdSrch_Exec(0);
        break;
    default:
        break;
    }
}

// Chooses what to take back from mainState: 54 drops the selection, 55 (or 9 reached from 55)
// restores the deleted entry. In other states, 151 after deleting several included, it returns
// without touching state or menu.
void frmSrch::searchUndo()
{
    if (mainState == 54) {
        clearSrchSelection();
        prevMainState = mainState;
        mainState = editCommand;
    } else if (mainState == 55 || (prevMainState == 55 && mainState == 9)) {
        // A single result was deleted: it comes back under its number, and the list and the
        // results show it again.
        const int k = std::max(0, int(selIdxList.size()) - 1);
        // getSelectGridIndex leaves one spare element at the end of the list, so size minus one is
        // the number of entries: one selected row gives size 2 and a single pass with n = 1. An
        // empty list gives 0 passes.
        for (int n = 1; n <= k; ++n) {
            const int16_t idx = getMarkedIdx(2, n);
            // An entry whose number was taken since stays away; nothing to report.
            if (isGroupIdx(idx))
                (void)VN_undoGroupData(idx);
            else
                (void)VN_undoKojin(idx);
        }
        clipInfo.clipMode = 3;
        host->updateEditFile(1);
        prevMainState = mainState;
        mainState = 50;
        host->dispTag(currentTagNo, 1);
        cmdSrch_Exec(0);
    } else {
        return;
    }
    setSrchMenu(mainState);
}

// ---- Registering results as group members ------------------------------------------------------

void frmSrch::addSrchToGroup()
{
    MemberTarget* group = memberTarget();
    if (!group || openWindowFlags[3] <= 0) {
        showErrMsg(2, QStringLiteral("グループ登録画面が開かれていません。"));
        return;
    }
    // Fills selIdxList as well as counting; the group check below and addSelectionAsMembers both
    // read that list, so this has to come first.
    const int16_t n = getSelectGridIndex();
    if (n == 0) {
        showErrMsg(2, QStringLiteral("範囲が選択されていません。"));
        return;
    }
    if (host->chkGridIDXwithGroup() == -1)
        return;
    // Rows 3 to 5 selected give r = 3. When the limit is exceeded, the message gets the number of
    // members above kMaxGroupMembers.
    const int r = grdSrch->selEndRow() - grdSrch->selStartRow() + 1;
    if (checkMemberCount(grpMemberCount + r)) {
        showErrMsg(2, memberLimitMessage(grpMemberCount + r - kMaxGroupMembers));
        return;
    }
    addSelectionAsMembers(*group, n);
}

// ---- Selection ----------------------------------------------------------------------------------

int16_t frmSrch::rowIdx(int row) const
{
    // Text that is not a number gives 0, which onGridActivated does not open as an individual.
    return int16_t(grdSrch->textMatrix(row, kIdxCol).trimmed().toInt());
}

// Clamps the selection to rows 1 to resultRows, leaving out the header and any rows below the
// results. With 3 results and rows 0 to 4 selected it takes rows 1 to 3 and returns 3, with
// selIdxList sized 4 and its last element 0. The early returns come before the fill, which keeps
// the previous list intact.
int16_t frmSrch::getSelectGridIndex()
{
    if (!grdSrch->highlight() || grdSrch->selEndRow() < grdSrch->selStartRow() || resultRows <= 0)
        return 0;
    const int first = std::max(1, grdSrch->selStartRow());
    const int last = std::min<int>(resultRows, grdSrch->selEndRow());
    if (last < first)
        return 0;
    const int n = last - first + 1;
    selIdxList.fill(0, n + 1);
    for (int i = 0; i < n; ++i)
        selIdxList[i] = rowIdx(first + i);
    return int16_t(n);
}

void frmSrch::setSrchSelection(bool on, int from, int to)
{
    grdSrch->setCurrentCell(grdSrch->row(), kIdxCol);
    if (on) {
        grdSrch->setSelection(from, kIdxCol, to, 0);
        grdSrch->setHighlight(true);
        mnuS_[3]->setEnabled(true);
    } else {
        grdSrch->setHighlight(false);
        mnuS_[3]->setEnabled(false);
    }
}

// Turning the highlight off is what ends the selection for getSelectGridIndex, which returns 0
// without it whatever range is set.
void frmSrch::clearSrchSelection()
{
    grdSrch->setHighlight(false);
    grdSrch->setSelection(1, 0, resultRows, 2);
}

void frmSrch::onGridPressed(Qt::MouseButton button)
{
    // Runs for every button, ahead of the left-button test, so that a right press also refreshes
    // the menu's enabling.
    setSrchMenu(mainState);
    if (button != Qt::LeftButton)
        return;
    if (resultRows <= 0) {
        cmdSrch_START->setFocus(Qt::MouseFocusReason);
        return;
    }
    // The press selects a row (or none on the header) right after this.
    mnuS_[1]->setEnabled(true);
}

void frmSrch::onGridActivated(int row)
{
    if (resultRows <= 0) {
        cmdSrch_START->setFocus(Qt::MouseFocusReason);
        return;
    }
    // The row is selected before its entry is opened, so it is marked even when the host refuses
    // because an entry window is already open.
    setSrchSelection(true, row, row);
    const int16_t idx = rowIdx(row);
    if (isGroupIdx(idx)) {
        if (host->chkGroupWindow(2, 11))
            host->grpFormLoad(2, idx);
    } else if (idx > 0) {
        if (host->chkKojinWindow(2, 10))
            host->kjnFormLoad(2, idx);
    }
}

void frmSrch::onColumnBytesChanged()
{
    // A border was dragged: the texts are cut to the new widths by searching again.
    for (int c = 0; c < 5; ++c)
        srchColBytes[c] = selection->recordedBytes(c);
    cmdSrch_Exec(0);
}

// ---- Menu enabling -------------------------------------------------------------------------------

void frmSrch::setSrchMenu(int16_t code)
{
    EditMenuInput in;
    in.code = code;
    in.mainState = mainState;
    in.prevMainState = prevMainState;
    in.editCommand = editCommand;
    in.selected = getSelectGridIndex();
    in.rows = resultRows;
    SearchMenuEntries present;
    present.undo = mnuS_[0]->isEnabled();
    present.selectAll = mnuS_[1]->isEnabled();
    present.addToGroup = mnuS_[3]->isEnabled();
    present.del = mnuS_[5]->isEnabled();
    const SearchMenuEntries m = srchMenuRule(in, present);
    mnuS_[0]->setEnabled(m.undo);
    mnuS_[1]->setEnabled(m.selectAll);
    mnuS_[3]->setEnabled(m.addToGroup);
    mnuS_[5]->setEnabled(m.del);
}
