// The member list of the group window and its grid: the rows shown, what the main window and
// the search window do to the members (MemberTarget), the selection of member rows and the
// enabling of the popup menu.
#include "entry/frmGroup.h"

#include "app/globals.h"
#include "app/groupmembers.h"
#include "app/menurules.h"
#include "app/textrules.h"
#include "ui/flexgrid.h"
#include "ui/gridselection.h"

#include <QAction>
#include <QPushButton>

#include <algorithm>

// ---- Member list ----------------------------------------------------------------------------

void frmGroup::dispGroup(int16_t)
{
    listedRows = members.listRows();
    const QVector<MemberRow>& rows = listedRows;
    const int n = int(rows.size());
    // The rows go to the grid at once.
    QVector<GridModel::Row> cells(n);
    for (int r = 0; r < n; ++r) {
        const MemberRow& m = rows[r];
        cells[r].texts = {m.name.left(getFitLength(m.name, grpColBytes[0])),
                          m.fax.left(getFitLength(m.fax, grpColBytes[1])),
                          m.busho.left(getFitLength(m.busho, grpColBytes[2])), QString::number(m.idx)};
    }
    grdGrp->setRowTexts(std::move(cells), std::max(visibleRows, n + 1));
    memberRows = int16_t(n);
    selection->setRowCount(n);
    grpMemberCount = int16_t(n);
    setGrpSelection(false, 1, 1);
}

void frmGroup::addGrpMem()
{
    if (members.addWaiting())
        cmdGrpDel->setEnabled(false);
}

void frmGroup::delGrpMem()
{
    members.removeTakenOut();
}

bool frmGroup::containsMember(int16_t idx) const
{
    return checkGroup(grpIdxNo, idx) == -1;
}

void frmGroup::addMembers(const QVector<int16_t>& idx)
{
    addMemList = idx;
    addGrpMem();
    dispGroup(grpIdxNo);
}

int16_t frmGroup::checkGroup(int16_t, int16_t gChk) const
{
    return members.contains(gChk) ? -1 : 0;
}

// ---- Member grid: selection --------------------------------------------------------------------

int16_t frmGroup::getGrpSelCount() const
{
    if (grdGrp->highlight() && grdGrp->rowSel() >= grdGrp->row())
        return int16_t(grdGrp->rowSel() - grdGrp->row() + 1);
    return 0;
}

void frmGroup::setGrpSelection(bool on, int from, int to)
{
    grdGrp->setCurrentCell(grdGrp->row(), 3);
    if (on) {
        // Whole rows from..to; the current cell stays in the index column.
        grdGrp->setSelection(from, 3, to, 0);
        grdGrp->setHighlight(true);
        cmdGrpDel->setEnabled(true);
        setGrpMenu(mainState);
    } else {
        grdGrp->setHighlight(false);
        cmdGrpDel->setEnabled(false);
    }
}

void frmGroup::clearGrpSelection()
{
    grdGrp->setHighlight(false);
    grdGrp->setSelection(1, 3, grpMemberCount, 0);
}

void frmGroup::onGridPressed(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        setGrpMenu(mainState);
        // A command of the list or the search window was pending: the group window takes over.
        if (isListOrSearchState(mainState)) {
            prevMainState = mainState;
            mainState = 29;
            setGrpMenu(29);
        }
        if (memberRows <= 0)
            cmdGrpOK->setFocus(Qt::MouseFocusReason);
        return;
    }

    // Any other button: the popup menu, switched for what is selected.
    if (isListOrSearchState(mainState)) {
        clearGrpSelection();
        prevMainState = mainState;
        mainState = 29;
        setGrpMenu(29);
    } else {
        if (mainState == 11 || mainState == 41)
            mnuG_[0]->setEnabled(false);
        const int s = getGrpSelCount();
        if (s == 1)
            setGrpMenu(mainState);
        else if (s > 1)
            setGrpMenu(100);
    }
}

// ---- Member grid: menu enabling -----------------------------------------------------------------

void frmGroup::setGrpMenu(int16_t code)
{
    EditMenuInput in;
    in.code = code;
    in.mainState = mainState;
    in.prevMainState = prevMainState;
    in.editCommand = editCommand;
    in.selected = getGrpSelCount();
    in.rows = grpMemberCount;
    const GroupMenuEntries g = grpMenuRule(in);
    mnuG_[0]->setEnabled(g.menu.undo);
    mnuG_[1]->setEnabled(g.menu.cut);
    mnuG_[2]->setEnabled(g.menu.copy);
    mnuG_[3]->setEnabled(g.menu.paste);
    mnuG_[5]->setEnabled(g.menu.selectAll);
    mnuG_[7]->setEnabled(g.menu.del);
    cmdGrpDel->setEnabled(g.deleteButton);
}
