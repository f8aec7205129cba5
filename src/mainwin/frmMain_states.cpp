// Which menu entries of the main window are live: whether a table is open, what is selected
// in the list, and the state code of the last edit command.
#include "mainwin/frmMain.h"

#include "app/globals.h"
#include "mainwin/indextabstrip.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QMenu>

namespace {

bool isOneOf(int v, std::initializer_list<int> list)
{
    for (int x : list)
        if (v == x)
            return true;
    return false;
}

} // namespace

void frmMain::ClipMenu(int16_t flag)
{
    QAction* undo = mnuE_[0];
    QAction* cut = mnuE_[1];
    QAction* copy = mnuE_[2];
    QAction* paste = mnuE_[3];
    QAction* selectAll = mnuE_[5];
    QAction* del = mnuE_[7];
    for (QAction* a : {undo, cut, copy, paste, selectAll, del})
        a->setEnabled(true);

    const int16_t n = getGridSelection();

    switch (flag) {
    case 9:
        undo->setEnabled(false);
        paste->setEnabled(false);
        if (prevMainState == 9 && n > 1) {
            cut->setEnabled(false);
            copy->setEnabled(false);
        }
        break;
    case 10:
    case 30:
    case 40:
    case 111:
    case 141:
        undo->setEnabled(false);
        paste->setEnabled(false);
        break;
    case 15:
    case 45:
        paste->setEnabled(false);
        break;
    case 14:
        cut->setEnabled(false);
        copy->setEnabled(false);
        if (!isOneOf(prevMainState, {11, 12, 41}))
            paste->setEnabled(false);
        if (n > 1)
            selectAll->setEnabled(false);
        break;
    case 31:
    case 32:
        undo->setEnabled(false);
        break;
    case 100:
        cut->setEnabled(false);
        copy->setEnabled(false);
        paste->setEnabled(false);
        undo->setEnabled(false);
        if (isOneOf(mainState, {11, 12, 41})) {
            undo->setEnabled(true);
            paste->setEnabled(true);
        } else if (isOneOf(mainState, {14, 15, 45})) {
            undo->setEnabled(true);
        }
        if (isOneOf(prevMainState, {11, 12, 41}) && undo->isEnabled())
            paste->setEnabled(true);
        if (mainState == 14)
            selectAll->setEnabled(false);
        break;
    default:
        break;
    }

    if (n == 0) {
        cut->setEnabled(false);
        copy->setEnabled(false);
        del->setEnabled(false);
    } else if (n == 1) {
        cut->setEnabled(true);
        copy->setEnabled(true);
        if (mainState == 14)
            undo->setEnabled(false);
    } else {
        cut->setEnabled(false);
        copy->setEnabled(false);
    }

    if (listCount <= 1)
        selectAll->setEnabled(false);
    if (prevMainState == 29 && mainState == 29) {
        undo->setEnabled(false);
        paste->setEnabled(false);
    }
    if ((prevMainState == 111 || prevMainState == 141) && !isOneOf(mainState, {11, 12, 14, 15, 41, 45})) {
        undo->setEnabled(false);
        paste->setEnabled(false);
    }
    if (isOneOf(mainState, {30, 33, 34, 35}) || (mainState >= 50 && mainState <= 58)) {
        undo->setEnabled(false);
        paste->setEnabled(false);
    }
    if (mainState == 43 || editCommand == 13 || editCommand == 43)
        undo->setEnabled(false);
    if (mainState == 43)
        paste->setEnabled(false);
}

void frmMain::setSelectMenu(int sel)
{
    mnuR_[3]->setEnabled(false);
    mnuR_[4]->setEnabled(false);
    mnuR_[6]->setEnabled(false);
    if (sel <= 0 || listCount <= 0) {
        grdMain->setHighlight(false);
        mnuE_[7]->setEnabled(false);
        mnuE_[1]->setEnabled(false);
        mnuE_[2]->setEnabled(false);
        return;
    }
    grdMain->setHighlight(true);
    mnuE_[7]->setEnabled(true);
    const bool single = grdMain->selStartRow() == grdMain->selEndRow();
    mnuE_[1]->setEnabled(single);
    mnuE_[2]->setEnabled(single);
}

int16_t frmMain::getGridSelection()
{
    const int first = grdMain->row();
    const int last = grdMain->rowSel();
    if (!grdMain->highlight() || last < first)
        return 0;
    const int n = last - first + 1;
    const int count = dispInfo.count;
    selIdxList.fill(0, n + 1);
    for (int i = 0; i < n; ++i)
        selIdxList[i] = int16_t(grdMain->textMatrix(first + i, count + 1).trimmed().toInt());
    // The current cell ends on the last selected row, in the index column; the range stays.
    grdMain->setSelection(first, count + 1, last, 0);
    return int16_t(n);
}

void frmMain::setTableMenu(int16_t flag)
{
    const bool open = flag != 0;
    if (!open) {
        for (int k = 0; k < 5; ++k) {
            okonomiNames[k] = msgTable[k + 1];
            SSTab1->setTabCaption(11 + k, msgTable[k + 1]);
        }
    } else {
        setOkonomiTabs();
    }
    for (QAction* a : {mnuF_[3], mnuF_[4], mnuF_[9], mnuF_[11], mnuEdit_->menuAction(),
                       mnuReg_->menuAction(), mnuEXE_->menuAction()})
        a->setEnabled(open);
    for (int i : {0, 1, 3, 5, 7})
        mnuE_[i]->setEnabled(false);
    mnuF_[6]->setEnabled(false);
    mnuF_[7]->setEnabled(true);
}
