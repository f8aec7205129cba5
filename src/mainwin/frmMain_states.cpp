// Which menu entries of the main window are live: whether a table is open, what is selected
// in the list, and the state code of the last edit command. The rules are menurules.h's; here
// they are applied to the menu entries.
#include "mainwin/frmMain.h"

#include "app/globals.h"
#include "app/menurules.h"
#include "mainwin/indextabstrip.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QMenu>

void frmMain::ClipMenu(int16_t flag)
{
    EditMenuInput in;
    in.code = flag;
    in.mainState = mainState;
    in.prevMainState = prevMainState;
    in.editCommand = editCommand;
    in.selected = getGridSelection();
    in.rows = listCount;
    const EditEntries e = clipMenuRule(in);
    mnuE_[0]->setEnabled(e.undo);
    mnuE_[1]->setEnabled(e.cut);
    mnuE_[2]->setEnabled(e.copy);
    mnuE_[3]->setEnabled(e.paste);
    mnuE_[5]->setEnabled(e.selectAll);
    mnuE_[7]->setEnabled(e.del);
}

void frmMain::setSelectMenu(int sel)
{
    const bool single = grdMain->selStartRow() == grdMain->selEndRow();
    const SelectMenuEntries m = selectMenuRule(sel, listCount, single);
    mnuR_[3]->setEnabled(m.modifyKojin);
    mnuR_[4]->setEnabled(m.modifyGroup);
    mnuR_[6]->setEnabled(m.addToGroup);
    grdMain->setHighlight(m.highlight);
    mnuE_[7]->setEnabled(m.del);
    mnuE_[1]->setEnabled(m.cut);
    mnuE_[2]->setEnabled(m.copy);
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
