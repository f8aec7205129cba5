// Editing in the list: the Edit and Register menus, the toolbar buttons, the bookkeeping of the
// last edit command and the opening of the entry windows.
#include "mainwin/frmMain.h"

#include "app/cutentry.h"
#include "app/globals.h"
#include "app/groupmembers.h"
#include "app/menurules.h"
#include "app/textrules.h"
#include "entry/entrywindows.h"
#include "entry/membertarget.h"
#include "mainwin/indextabstrip.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {

void stopMessage(const QString& text)
{
    showErrMsg(1, text);
}

// An open entry window may show an entry that a deletion would take away: it is refused, with
// the reason, until the window is closed.
bool entryWindowRefusesDeletion()
{
    // Slot 4 of openWindowFlags stands for the window of individuals and slot 3 for the one of
    // groups; values above 0 mean open.
    if (openWindowFlags[4] > 0) {
        stopMessage(QStringLiteral("個人登録、修正を終了しなければ選択されている個人およびグループの削除はできません。"));
        return true;
    }
    if (openWindowFlags[3] > 0) {
        stopMessage(QStringLiteral("グループ登録、修正を終了しなければ選択されている個人およびグループの削除はできません。"));
        return true;
    }
    return false;
}

// Tabs 11 to 15 hold favorites numbers 1 to 5: pasteMainGrid subtracts 10 from the tab number.
bool isFavoritesTab(int tab)
{
    return tab >= 11 && tab <= 15;
}

// Reads a group's record and members; false when the group cannot be opened or read.
bool readGroupWithMembers(int16_t idx, GroupRecord& rec, QVector<int16_t>& members)
{
    // Cleared before the open, so a group that cannot be opened leaves an empty list and not the
    // members of an earlier call.
    members.clear();
    if (VN_openGroup(idx) != 0)
        return false;
    // The members are read through the group's open cursor, so it is closed only after the loop,
    // and also when the record could not be read.
    const bool read = VN_readGroupData(rec) == 0;
    if (read) {
        for (int16_t m = 0; m < rec.memberCount; ++m) {
            IndexList entry = {};
            (void)VN_readGroupMember(entry);   // an unreadable member stays 0 and is left out on writing
            members << entry.idx;
        }
    }
    (void)VN_closeGroup();   // closing a cursor has nothing to report
    return read;
}

// Gives an entry a new favorites number; entries that cannot be read are left alone.
void setFavorites(int16_t idx, uint8_t okonomi)
{
    if (isGroupIdx(idx)) {
        QVector<int16_t> members;
        // VN_writeGroup takes the record together with its members, so they are read first and
        // handed back with the changed record.
        if (readGroupWithMembers(idx, groupRec, members)) {
            groupRec.okonomi = okonomi;
            // Rewriting an entry that exists cannot meet the registration limit.
            (void)VN_writeGroup(groupRec, idx, groupRec.memberCount, members.constData());
        }
    } else if (VN_readKojin(kojinRec, idx) == 0) {
        kojinRec.okonomi = okonomi;
        (void)VN_writeKojin(kojinRec, idx, -1);
    }
}

} // namespace

// ---- window checks -------------------------------------------------------------------------------

int16_t frmMain::chkOtherWindows()
{
    // The search window (slot 2) counts as well. The result 1 means that a window is open and the
    // caller must stop, the reverse of chkKojinWindow and chkGroupWindow.
    for (int i = 2; i <= 10; ++i) {
        if (openWindowFlags[i] > 0) {
            stopMessage(QStringLiteral("宛先表以外の画面が開かれています。\r\n\r\nそれらの画面を閉じてください。\r\n\r\n"));
            return 1;
        }
    }
    return 0;
}

// 1 means that the window is free to open; 0 means that it is open already and the user has been
// told.
int16_t frmMain::chkKojinWindow(int winNo, int msgNo)
{
    if (openWindowFlags[4] <= 0)
        return 1;
    msgBox(msgTable[msgNo], vbCritical, getWindowTitle(winNo));
    return 0;
}

int16_t frmMain::chkGroupWindow(int winNo, int msgNo)
{
    if (openWindowFlags[3] <= 0)
        return 1;
    msgBox(msgTable[msgNo], vbCritical, getWindowTitle(winNo));
    return 0;
}

void frmMain::refreshSearchWindow()
{
    if (openWindowFlags[2] == 1)
        refreshSearchResults();
}

// ---- opening the entry windows -------------------------------------------------------------------

void frmMain::kjnFormLoad(int16_t loadMode, int16_t idxNo)
{
    // Only a new entry is held to the limit; mode 2 edits an existing one. The count is read
    // afresh: 1023 entries still allow one more, 1024 are refused.
    if (loadMode == 1) {
        (void)VN_readDataCount(kojinCount, groupCount);
        if (kojinCount > 1023) {
            msgBox(QStringLiteral("個人データ数が最大件数まで登録されています。\r\n\r\n新規登録できません！"),
                   vbCritical, QStringLiteral("個人データ新規登録"));
            // The commands turn this entry off before they call. As no window opens here,
            // entryWindowClosed will not turn it on again, so it is done now.
            mnuR_[0]->setEnabled(true);
            return;
        }
    }
    openKojinWindow(*this, loadMode, idxNo);
}

void frmMain::grpFormLoad(int16_t loadMode, int16_t idxNo)
{
    if (loadMode == 1) {
        (void)VN_readDataCount(kojinCount, groupCount);
        if (groupCount > 1023) {
            msgBox(QStringLiteral("グループデータ数が最大件数まで登録されています。\r\n\r\n新規登録できません！"),
                   vbCritical, QStringLiteral("グループデータ新規登録"));
            mnuR_[1]->setEnabled(true);
            return;
        }
    }
    openGroupWindow(*this, loadMode, idxNo);
}

void frmMain::listAgain()
{
    dispTag(currentTagNo, 0);
    if (openWindowFlags[2] == 1)
        refreshSearchWindow();
}

void frmMain::pasteAvailable()
{
    mnuE_[3]->setEnabled(true);
}

// Counterpart of the commands that turn a Register entry off while its window is open: window 4
// frees the entry for individuals, window 3 the one for groups.
void frmMain::entryWindowClosed(int windowNo)
{
    if (windowNo == 4)
        mnuR_[0]->setEnabled(true);
    else if (windowNo == 3)
        mnuR_[1]->setEnabled(true);
}

// ---- commands ------------------------------------------------------------------------------------

void frmMain::mnuE_Click(int index)
{
    // The menu entry's enabled state is the precondition for every command here, so a call that
    // does not come from the menu is held to the same rules.
    if (index < 0 || index > 7 || !mnuE_[index] || !mnuE_[index]->isEnabled())
        return;
    switch (index) {
    case 0:
        editCommand = 10;
        // Right after an import the whole import is what is taken back.
        if (importUndoAvailable()) {
            undoImport();
            break;
        }
        mainUndo(1);
        if (mainState == 10 || mainState == 40)
            refreshSearchWindow();
        break;
    case 1:
        // Set before the deletion runs, because delMainGridIndex derives the new state from it: 11
        // for a cut on an ordinary tab, 11 + 30 = 41 on a favorites tab.
        editCommand = 11;
        editSelCount = getGridSelection();
        delMainGridIndex();
        clipInfo.clipMode = 1;
        if (mainState == 11 || mainState == 41) {
            ClipMenu(mainState);
            refreshSearchWindow();
        }
        break;
    case 2:
        editCommand = 12;
        editSelCount = getGridSelection();
        copyMainGrid();
        break;
    case 3:
        editCommand = 13;
        clipInfo.clipMode = 3;
        pasteMainGrid();
        if (mainState == 43)
            refreshSearchWindow();
        ClipMenu(mainState);
        break;
    case 5:
        // An empty list has no rows to select, so command, state and menus stay as they were. Rows
        // count from 1.
        if (listCount > 0) {
            editCommand = 14;
            prevMainState = mainState;
            mainState = 14;
            selectRows(1, 1, listCount);
            editSelCount = getGridSelection();
            ClipMenu(mainState);
        }
        break;
    case 7:
        editCommand = 15;
        delMainGridIndex();
        // Also after several deleted entries (111), which the results must not show either.
        if (mainState == 15 || mainState == 45 || mainState == 111)
            refreshSearchWindow();
        break;
    default:
        break;
    }
}

void frmMain::mnuR_Click(int index)
{
    switch (index) {
    case 0:
        if (!chkKojinWindow(1, 10))
            return;
        mnuR_[0]->setEnabled(false);
        kjnFormLoad(1, 0);
        break;
    case 1:
        if (!chkGroupWindow(1, 11))
            return;
        mnuR_[1]->setEnabled(true);
        // grpFromSel ends as 1 when individuals are selected, and as 0 when nothing is selected or
        // chkGridIDXwithGroup finds a group among them.
        grpFromSel = 1;
        if (getGridSelection() > 0) {
            if (chkGridIDXwithGroup() == -1)
                return;
        } else {
            grpFromSel = 0;
            mnuR_[1]->setEnabled(false);
        }
        grpFormLoad(1, 0);
        break;
    case 3:
        if (!chkKojinWindow(1, 10))
            return;
        // selIdxList is read only after getGridSelection has reported at least one entry. With
        // several selected, the first one is edited.
        if (getGridSelection() > 0)
            kjnFormLoad(2, selIdxList[0]);
        break;
    case 4:
        if (!chkGroupWindow(1, 11))
            return;
        if (getGridSelection() > 0)
            grpFormLoad(2, selIdxList[0]);
        break;
    case 6:
        addGridToGroup();
        break;
    case 8:
        openOkonomiWindow(*this);
        break;
    default:
        break;
    }
}

void frmMain::ssCmd_Click(int index)
{
    SSPanel2->hide();
    // Without a table the menus of its commands are off; their buttons refuse the same way
    // instead of opening a window that cannot store anything.
    const QAction* menuOf[11] = {nullptr, nullptr, nullptr, mnuF_[9], nullptr, nullptr,
                                 mnuReg_->menuAction(), mnuReg_->menuAction(), nullptr,
                                 mnuEXE_->menuAction(), nullptr};
    // The range is checked before the array is read. Buttons with a null menu, such as 1 and 2 for
    // new and open, pass without this test.
    if (index >= 0 && index <= 10 && menuOf[index] && !menuOf[index]->isEnabled()) {
        beep();
        return;
    }
    switch (index) {
    case 1:
        if (!chkOtherWindows())
            newFILE();
        break;
    case 2:
        if (!chkOtherWindows())
            openFILE();
        break;
    case 3:
        printCommand();
        break;
    case 4: {
        // The button copies exactly one entry, whereas the Edit menu's Copy takes several: 0 and 2
        // or more each end in their own message.
        const int16_t n = getGridSelection();
        if (n == 0) {
            stopMessage(QStringLiteral("範囲が選択されていません。"));
        } else if (n >= 2) {
            stopMessage(QStringLiteral("複数個のコピーはできません。"));
        } else if (mnuE_[2]->isEnabled()) {
            editCommand = 12;
            editSelCount = 1;
            copyMainGrid();
        }
        break;
    }
    case 5:
        if (mnuE_[3]->isEnabled()) {
            editCommand = 13;
            clipInfo.clipMode = 3;
            pasteMainGrid();
        } else {
            stopMessage(QStringLiteral("貼り付けるデータはありません。"));
        }
        break;
    case 6:
        if (!chkKojinWindow(1, 10))
            return;
        mnuR_[0]->setEnabled(false);
        kjnFormLoad(1, 0);
        break;
    case 7:
        if (!chkGroupWindow(1, 11))
            return;
        mnuR_[1]->setEnabled(false);
        grpFromSel = 1;
        if (getGridSelection() > 0) {
            if (chkGridIDXwithGroup() == -1) {
                // Refused: the entry was not opened, so its menu entry is live again.
                mnuR_[1]->setEnabled(true);
                return;
            }
        } else {
            grpFromSel = 0;
        }
        grpFormLoad(1, 0);
        break;
    case 8:
        addGridToGroup();
        break;
    case 9:
        mnuEXE_Click(0);
        break;
    case 10:
        showHelp(helpContents);
        break;
    default:
        break;
    }
}

// ---- bookkeeping ---------------------------------------------------------------------------------

void frmMain::updateEditFile(int16_t mode)
{
    ClipInfo& c = clipInfo;
    // Modes 1 (cut) and 7 (delete) carry out a removal; mode 3 (paste), or state 45, can only
    // commit additions. Any other mode returns here and leaves clipMode and the Undo entry
    // untouched.
    if (c.clipMode != 1 && c.clipMode != 7) {
        if (c.clipMode != 3 && mainState != 45)
            return;
        if (mode > 0 && c.clipSource == 3) {
            if (MemberTarget* g = memberTarget())
                g->commitAdditions();
            flagFileUpdate(1);
        }
    } else if (mode > 0) {
        if (c.clipSource == 1) {
            // clipDelCount is 0 after entries were only taken off a favorites tab, so the loop
            // then deletes nothing from the table.
            for (int i = 0; i < c.clipDelCount && i < c.clipIdxList.size(); ++i) {
                const int16_t idx = c.clipIdxList[i];
                if (isGroupIdx(idx)) {
                    if (openWindowFlags[3] > 0 && idx == grpIdxNo)
                        stopMessage(QStringLiteral("現在グループ修正に選択されているグループの削除はできません。"));
                    else   // an entry gone already is what the deletion asked for
                        (void)VN_delGroupData(idx);
                } else if (openWindowFlags[3] <= 0) {
                    (void)VN_delKojin(idx);
                    (void)VN_readDataCount(kojinCount, groupCount);
                }
            }
            flagFileUpdate(1);
        } else if (c.clipSource == 3) {
            if (MemberTarget* g = memberTarget())
                g->removeMembers();
            flagFileUpdate(1);
        }
    }
    // The pending edit is done. With mode 0 a repeated call outside state 45 returns at the top
    // and cannot delete the same entries twice.
    c.clipMode = 0;
    mnuE_[0]->setEnabled(false);
}

int16_t frmMain::chkGridIDXwithGroup()
{
    // Three results: -1 when a group is among the selected entries, 1 when there are individuals
    // only, 0 when the list holds nothing but zeros, which are empty places.
    bool any = false;
    for (int16_t idx : std::as_const(selIdxList)) {
        if (idx == 0)
            continue;
        any = true;
        if (idx > 16384) {
            stopMessage(QStringLiteral("グループ宛先を他のグループの\r\nメンバーには登録できません。\r\n"
                                       "もう一度、登録するメンバーを\r\n選択して登録してください"));
            grpFromSel = 0;
            return -1;
        }
    }
    return any ? 1 : 0;
}

void frmMain::addGridToGroup()
{
    MemberTarget* group = memberTarget();
    if (!group || openWindowFlags[3] <= 0) {
        stopMessage(QStringLiteral("グループ登録画面が開かれていません。"));
        return;
    }
    const int16_t n = getGridSelection();
    if (n == 0) {
        stopMessage(QStringLiteral("範囲が選択されていません。"));
        return;
    }
    if (chkGridIDXwithGroup() == -1)
        return;
    // Both end rows belong to the selection: rows 3 to 7 give 7 - 3 + 1 = 5 new members.
    const int r = grdMain->selEndRow() - grdMain->selStartRow() + 1;
    if (checkMemberCount(grpMemberCount + r)) {
        // The message gets the number of members above the limit: a total of kMaxGroupMembers + 2
        // passes 2.
        stopMessage(memberLimitMessage(grpMemberCount + r - kMaxGroupMembers));
        return;
    }
    addSelectionAsMembers(*group, n);
}

// ---- copy, cut, delete, paste, undo --------------------------------------------------------------

void frmMain::copyMainGrid()
{
    const int16_t n = getGridSelection();
    if (n == 0) {
        stopMessage(QStringLiteral("範囲が選択されていません。"));
        return;
    }
    ClipInfo& c = clipInfo;
    c.clipTagNo = currentTagNo;
    c.clipCount = n;
    // fill with a size also resizes, so both lists have exactly n places before the loop writes to
    // them by index.
    c.clipIdxList.fill(0, n);
    c.clipIdxCopy.fill(0, n);
    // Old marks must go before new ones are set, because the paste finds its entries by their
    // marks and not through clipIdxList.
    clearMarks(2);
    for (int i = 0; i < n; ++i) {
        const int16_t idx = selIdxList[i];
        c.clipIdxList[i] = idx;
        // Marks tell edit and kind apart: 51 and 61 are a copied individual and group, 50 and 60 a
        // deleted one, and 80 either kind taken off the favorites.
        markList[markIndexOf(idx)] = isGroupIdx(idx) ? 61 : 51;
        markKind = isGroupIdx(idx) ? 1 : 0;
    }
    setSelectMenu(0);
    prevMainState = mainState;
    mainState = 12;
    ClipMenu(mainState);
}

void frmMain::delMainGridIndex()
{
    // The search window deletes the results selected there.
    const bool fromSearch = editCommand == 55;
    int16_t n = fromSearch ? searchSelection() : getGridSelection();
    if (n == 0 && (fromSearch ? mainState != 50 : (mainState != 40 && mainState != 10))) {
        stopMessage(QStringLiteral("削除データが選択されていません。"));
        return;
    }
    // A single deletion leads to state 15, which mainUndo can take back; several lead to 111 or
    // 151, for which it has no branch. Hence the question, asked before anything is changed.
    if (n > 1 && (editCommand == 15 || editCommand == 55)
        && msgBox(QStringLiteral("複数の宛先情報を削除すると\r\n元に戻すことができません。\r\n削除しますか"),
                  vbExclamation + vbOKCancel, getWindowTitle(1)) == vbCancel)
        return;

    ClipInfo& c = clipInfo;
    // On a favorites tab, a clipSource of 0 or 1 means that the entry only leaves the tab. On tab
    // 12, command 15 thus clears the favorites number, while command 55 from the search window
    // deletes the entry itself.
    const bool deletion = !isFavoritesTab(currentTagNo) || (c.clipSource != 0 && c.clipSource != 1)
        || editCommand == 55;
    if (deletion) {
        if (entryWindowRefusesDeletion())
            return;
        clearMarks(2);
        // Mode 7 with source 1 describes a pending deletion, which updateEditFile carries out
        // further down in this same call.
        c.clipMode = 7;
        c.clipSource = 1;
        c.clipTagNo = currentTagNo;
        c.clipDelCount = n;
        c.clipCount = n;
        c.clipIdxList.fill(0, n);
        c.clipIdxCopy.fill(0, n);
        for (int i = 0; i < n; ++i) {
            const int16_t idx = selIdxList[i];
            c.clipIdxList[i] = idx;
            c.clipIdxCopy[i] = idx;
            markList[markIndexOf(idx)] = isGroupIdx(idx) ? 60 : 50;
            markKind = isGroupIdx(idx) ? 1 : 0;
        }
        // A cut entry is deleted now; the paste that moves it fills its window from this copy.
        if (editCommand == 11 && n == 1)
            keepCutEntry(selIdxList[0]);
        else
            forgetCutEntry();
        // The entries leave the table here. The clipboard lists must be complete by now, and a cut
        // entry kept, since it can no longer be read afterwards.
        updateEditFile(1);
        dispTag(currentTagNo, 1);
        // A single entry makes the command number the state: 11 for cut, 15 for delete, 55 from
        // the search window. Several cut entries match no branch, and the state stays.
        if (n < 2) {
            prevMainState = mainState;
            mainState = editCommand;
        } else if (editCommand == 15) {
            prevMainState = mainState;
            mainState = 111;
        } else if (editCommand == 55) {
            prevMainState = mainState;
            mainState = 151;
        }
        // A deletion from the search window belongs to no tab, so for a single entry the menus and
        // editTagNo, the tab an undo returns to, are left alone.
        if (mainState >= 50 && mainState <= 59)
            return;
        ClipMenu(mainState);
        editTagNo = currentTagNo;
        return;
    }

    // Taking entries off the favorites tab shown: only their favorites number changes. Nothing
    // is left to carry out in the table afterwards, so no index numbers stay pending.
    if (!mnuE_[0]->isEnabled())
        updateEditFile(1);
    // Command 40 comes from mainUndo, taking back a paste onto a favorites tab. The marks name the
    // entries to work on and must survive.
    if (editCommand != 40)
        clearMarks(2);
    if (editCommand == 40) {
        n = 0;
        // Marked entries are numbered from 1, and 17409 signals the end. With two marked, calls 1
        // and 2 give indexes, call 3 gives 17409, and n is 2.
        while (getMarkedIdx(2, n + 1) != 17409)
            ++n;
    }
    c.clipDelCount = 0;
    for (int i = 0; i < n; ++i) {
        const int16_t idx = editCommand == 40 ? getMarkedIdx(2, i + 1) : selIdxList.value(i);
        if (isGroupIdx(idx)) {
            QVector<int16_t> members;
            if (readGroupWithMembers(idx, groupRec, members)) {
                // Kept for mainUndo, which writes this number back. One value serves the whole
                // edit, not one per entry.
                okoSaved = groupRec.okonomi;
                groupRec.okonomi = 0;
                (void)VN_writeGroup(groupRec, idx, groupRec.memberCount, members.constData());
                markList[markIndexOf(idx)] = 80;
                markKind = 1;
            }
        } else if (VN_readKojin(kojinRec, idx) == 0) {
            okoSaved = kojinRec.okonomi;
            kojinRec.okonomi = 0;
            (void)VN_writeKojin(kojinRec, idx, -1);
            markList[markIndexOf(idx)] = 80;
            markKind = 0;
        }
    }
    flagFileUpdate(1);
    dispTag(currentTagNo, 1);
    mnuE_[0]->setEnabled(false);
    mnuE_[3]->setEnabled(false);
    prevMainState = mainState;
    // Several deleted entries give 141. An undone paste stays in 40; otherwise 30 is added to the
    // command: cut 11 becomes 41 and delete 15 becomes 45.
    if (n > 1 && editCommand == 15)
        mainState = 141;
    else if (editCommand == 40)
        mainState = 40;
    else
        mainState = int16_t(editCommand + 30);
    ClipMenu(mainState);
    editTagNo = currentTagNo;
}

// An entry has one favorites number, so pasting onto another favorites tab moves it there: on tab
// 13 the number becomes 3, whatever it was before.
void frmMain::pasteOkonomi(int16_t okoNo)
{
    for (int n = 1; n <= clipInfo.clipCount; ++n)
        setFavorites(getMarkedIdx(markKind, n), uint8_t(okoNo));
    flagFileUpdate(1);
}

void frmMain::pasteMainGrid()
{
    // A favorites tab takes any number of entries, as only their number changes. Elsewhere a
    // single entry is accepted, because it opens in an entry window as a new registration.
    if (isFavoritesTab(currentTagNo)) {
        pasteOkonomi(int16_t(currentTagNo - 10));
        dispTag(currentTagNo, 1);
        prevMainState = mainState;
        mainState = 43;
        ClipMenu(mainState);
        editTagNo = currentTagNo;
        return;
    }
    if (clipInfo.clipCount == 1) {
        const int16_t idx = getMarkedIdx(markKind, 1);
        updateEditFile(1);
        if (idx > 16383) {
            if (chkGroupWindow(1, 11))
                grpFormLoad(1, idx);
        } else if (chkKojinWindow(1, 10)) {
            kjnFormLoad(1, idx);
        }
        ClipMenu(mainState);
        return;
    }
    stopMessage(QStringLiteral("複数個の貼り付けはできません。"));
}

// Undo of the paste that moved the last cut entry back: the entry leaves the table again, as the
// cut left it, and the list is back in the state after the cut (Paste and Undo of the cut on).
void frmMain::undoPasteOfCut()
{
    const int16_t idx = cutEntryIdx();
    // No cut entry is kept, so there is nothing to take away again.
    if (idx <= 0)
        return;
    const bool group = isGroupIdx(idx);
    if (entryWindowRefusesDeletion())
        return;
    // This comes before any change to marks, clipboard or state, so a failure leaves them as the
    // paste left them.
    if (!cutAgain()) {
        msgBox(QStringLiteral("元に戻せませんでした。"), vbCritical, getWindowTitle(1));
        return;
    }
    (void)VN_readDataCount(kojinCount, groupCount);
    flagFileUpdate(1);
    // The marks and the clipboard as the cut left them.
    clearMarks(2);
    markList[markIndexOf(idx)] = group ? 60 : 50;
    markKind = group ? 1 : 0;
    ClipInfo& c = clipInfo;
    c.clipMode = 1;
    c.clipSource = 1;
    c.clipCount = 1;
    c.clipDelCount = 1;
    c.clipIdxList = {idx};
    c.clipIdxCopy = {idx};
    // mainUndo takes the list's size less one as the number of entries, so one entry needs the
    // extra 0 behind it.
    selIdxList = {idx, 0};
    showTab(editTagNo);
    SSTab1->setFocus();
    refreshSearchWindow();
    prevMainState = mainState;
    // State 11 with one marked entry is what the first branch of mainUndo expects, so a further
    // Undo can bring the entry back.
    mainState = 11;
    ClipMenu(mainState);
}

void frmMain::mainUndo(int16_t)
{
    // The list carries one place more than it has entries: {idx, 0} gives 1. max keeps an empty
    // list from giving -1.
    const int k = std::max(0, int(selIdxList.size()) - 1);
    int16_t newState = -1;
    // Back to the tab of the edit: shown in the strip and listed, as a click on it would.
    auto showEditTab = [this] {
        showTab(editTagNo);
        SSTab1->setFocus();
    };

    if ((mainState == 11 || mainState == 15) && mnuE_[0]->isEnabled()) {
        for (int n = 1; n <= k; ++n) {
            const int16_t idx = getMarkedIdx(2, n);
            // An entry that cannot come back (its number was taken since) stays away.
            if (idx > 16383)
                (void)VN_undoGroupData(idx);
            else
                (void)VN_undoKojin(idx);
        }
        // Mode 3 leads updateEditFile past its deletion branch; with the cut's mode 1 it would
        // delete the entries just brought back.
        clipInfo.clipMode = 3;
        updateEditFile(1);
        showEditTab();
        clipInfo.clipMode = 0;
        newState = 10;
    } else if ((mainState == 41 || mainState == 45) && mnuE_[0]->isEnabled()) {
        clipInfo.clipMode = 3;
        // The marks still name the entries taken off, and each gets the saved favorites number
        // back before the tab is listed again.
        for (int n = 1; n <= k; ++n)
            setFavorites(getMarkedIdx(2, n), okoSaved);
        showEditTab();
        pasteMainGrid();
        clipInfo.clipMode = 0;
        // On a favorites tab pasteMainGrid leaves state 43; the common end below replaces it with
        // 40.
        newState = 40;
    } else if (mainState == 43) {
        prevMainState = 43;
        // Set before delMainGridIndex runs: in state 40 it accepts an empty selection instead of
        // stopping with a message, then counts the marked entries itself.
        mainState = 40;
        // The tab must be shown first, because delMainGridIndex decides by the current tab whether
        // entries leave the favorites or the table.
        showEditTab();
        editCommand = 40;
        delMainGridIndex();
        ClipMenu(mainState);
        clearMarks(2);
        return;
    } else if (mainState == kStateCutPastedBack) {
        undoPasteOfCut();
        return;
    } else if (mainState == 12 || mainState == 14) {
        // Copy and select all changed nothing in the table, so undoing them resets only selection,
        // state and marks.
        if (mainState == 14)
            clearGridSelection();
        prevMainState = mainState;
        mainState = 10;
        ClipMenu(mainState);
        clearMarks(2);
        return;
    } else {
        return;
    }
    // Reached only by the two branches that set newState; the others have returned. The marks go
    // last, since those branches look up their entries by them.
    prevMainState = mainState;
    mainState = newState;
    ClipMenu(mainState);
    clearMarks(2);
}
