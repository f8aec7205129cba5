// Table files of the main window: new, open, save, save as, close with the question whether to
// save, the modified flag and the caption.
#include "mainwin/frmMain.h"

#include "app/globals.h"
#include "app/startup.h"
#include "app/tablechecks.h"
#include "app/textrules.h"
#include "mainwin/indextabstrip.h"
#include "mainwin/tableguard.h"
#include "store/filecopy.h"
#include "store/recovery.h"
#include "store/tablelock.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"

#include <QAction>

#include <optional>
#include <utility>

namespace {

const QString kTableFilter = QStringLiteral("ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)|*.mrv|すべてのﾌｧｲﾙ(*.*)|*.*");
// What saveToOwnFile gives when the user chose to save under another name.
constexpr int16_t kSaveUnderNewName = 3;

} // namespace

void frmMain::mnuF_Click(int index)
{
    if ((index == 0 || index == 1 || index == 6 || index == 7 || index == 13) && chkOtherWindows())
        return;
    switch (index) {
    case 0: newFILE(); break;
    case 1: openFILE(); break;
    case 6: saveFILE(); break;
    case 7: saveFILEbyNAME(); break;
    case 9: printCommand(); break;
    case 13: {
        if (clipInfo.clipMode == 7)
            updateEditFile(1);
        const int16_t r = currentFileClose(13);
        if (r == 2) {
            // The table stays open with its changes: the user saves it elsewhere.
            showWriteError(1);
            return;
        }
        if (r != 1)
            return;
        setProperty("closingFromCode", true);
        close();
        break;
    }
    default:
        break;
    }
}

void frmMain::flagFileUpdate(int16_t flg)
{
    fileModified = flg;
    if (flg != 0) {
        mnuF_[6]->setEnabled(true);
        mnuF_[7]->setEnabled(true);
        // Unsaved changes go to the recovery copy a moment later.
        recoveryDeclined = false;
        guard->tableChanged();
    } else {
        mnuF_[6]->setEnabled(false);
        // Saved, or dropped on purpose: no copy is kept.
        guard->tableSettled();
        removeRecoveryCopy();
    }
}

void frmMain::setCaptionForTable()
{
    setWindowTitle(tableCaption(false, workFileName, tableReadOnly));
}

void frmMain::newFILE()
{
    if (fileState > 0) {
        const int16_t r = currentFileClose(0);
        if (r == 0 || r == 3)
            return;
        if (r == 2) {
            showWriteError(1);
            return;
        }
    }
    guard->unlock();
    guard->watch(QString());
    tableReadOnly = false;
    workFileName = tempFileName;
    if (VN_createDataBase(workFileName) != 0) {
        showErrMsg(1, QStringLiteral("新規宛先表が作成できません。"));
        fileState = 0;
        setWindowTitle(appCaption());
    } else {
        fileState = 1;
        loadOkonomiNames(0);
        if (suppressCaption != 1)
            setWindowTitle(tableCaption(true, {}, false));
    }
    if (suppressCaption != 1)
        setTableMenu(fileState);
    currentTagNo = 0;
    SSTab1->setCurrentTab(0);
    dispTag(0, 1);
}

void frmMain::openFILE()
{
    const int16_t r = currentFileClose(1);
    if (r == 0 || r == 3)
        return;
    if (r == 2) {
        showWriteError(1);
        return;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("宛先表を開く");
    request.filter = kTableFilter;
    request.flags = fdFileMustExist | fdHideReadOnly;
    QString name = desktop().openFileDialog(request);
    // A table another editor has open, not to be opened after all: as if none was chosen.
    if (!name.isEmpty() && askHeldTable(name) == 0)
        name.clear();
    if (!name.isEmpty()) {
        workFileName = name;
    } else if (fileState != 2) {
        fileState = 0;
        newFILE();
        return;
    }
    openTable();
}

void frmMain::openTable()
{
    const bool readOnly = std::exchange(nextOpenReadOnly, false);
    if (VN_openDataBase(workFileName) != 0) {
        guard->unlock();
        guard->watch(QString());
        tableReadOnly = false;
        showErrMsg(1, QStringLiteral("宛先表が開けません。"));
        if (fileState == 0) {
            suppressCaption = 1;
            newFILE();
            suppressCaption = 0;
            return;
        }
        fileState = 0;
        setWindowTitle(appCaption());
        setTableMenu(0);
    } else {
        fileState = 2;
        // The editor holds the table's lock while it has the table open; a table that another
        // editor took meanwhile is open read-only.
        tableReadOnly = readOnly;
        if (!readOnly && guard->lock(workFileName) == TableLock::Result::heldByOther)
            tableReadOnly = true;
        if (tableReadOnly)
            guard->unlock();
        guard->watch(workFileName);
        toldDiskVersion.clear();
        loadOkonomiNames(0);
        setCaptionForTable();
        setTableMenu(1);
    }
    currentTagNo = 0;
    SSTab1->setCurrentTab(0);
    dispTag(0, 1);
}

int frmMain::selectSaveFile()
{
    FileDialogRequest request;
    request.title = QStringLiteral("ファイル名を付けて保存");
    request.filter = kTableFilter;
    request.flags = fdOverwritePrompt | fdHideReadOnly;
    const QString name = desktop().saveFileDialog(request);
    if (name.isEmpty())
        return 0;
    saveFileName = name.contains(QLatin1Char('.')) ? name : name + QStringLiteral(".mrv");
    // A table that another editor has open is not written over: its next save would replace
    // this one, or this one what it saves.
    if (const std::optional<LockOwner> holder = tableHolder(saveFileName)) {
        msgBox(QStringLiteral("この宛先表は他のﾕｰｻﾞｰが使用中のため、上書きできません。\r\n\r\n")
                   + describeLockOwner(*holder) + QStringLiteral("\r\n\r\n別の名前で保存してください。"),
               vbCritical, getWindowTitle(1));
        return 0;
    }
    return 1;
}

void frmMain::saveFILE()
{
    // A table that another editor has open is saved under another name.
    if (fileState == 2 && tableReadOnly) {
        saveFILEbyNAME();
        return;
    }
    const int16_t r = currentFileClose(6);
    if (r == 1) {
        if (fileState == 1)
            workFileName = saveFileName;
        openTable();
    } else if (r == 2) {
        showWriteError(0);
    }
}

void frmMain::saveFILEbyNAME()
{
    if (!confirmSaveWithEmptyGroups())
        return;
    if (selectSaveFile() == 0)
        return;
    if (isReadOnlyFile(saveFileName)) {
        showWriteError(1);
        return;
    }
    // A write that fails leaves the table open with its changes: the user is told and can
    // choose another name.
    if (fileModified <= 0) {
        // The table's file is copied only while it is still the version shown: a version
        // someone else saved since is not what the user saves under the new name.
        int16_t otherVersion = 0;
        (void)VN_diskChanged(otherVersion);
        if (VN_closeAndFileName(saveFileName, 1) != 0) {
            showWriteError(1);
            return;
        }
        (void)VN_closeDataBase(1);   // dropping a table that had no changes
        // The new file is made a copy of the table's file. When the copy does not reach the
        // disk the user is told; the new name still holds the table as the store wrote it.
        if (otherVersion == 0 && !copyFileOver(workFileName, saveFileName))
            showWriteError(0);
        if (fileState == 1)
            (void)VN_deleteDBFileName();
    } else {
        updateEditFile(1);
        if (VN_closeAndFileName(saveFileName, fileState == 2 ? 1 : 0) != 0) {
            showWriteError(1);
            return;
        }
        (void)VN_closeDataBase(0);   // VN_closeAndFileName closed the table already
    }
    clearGrid();
    flagFileUpdate(0);
    workFileName = saveFileName;
    openTable();
}

int16_t frmMain::currentFileClose(int16_t flag)
{
    int16_t r = 0;
    if (fileState != 0) {
        if (fileModified <= 0) {
            if (flag == 6 && fileState == 1) {
                if (selectSaveFile() == 0)
                    return 0;
                if (isReadOnlyFile(saveFileName) || VN_closeAndFileName(saveFileName, 1) != 0)
                    return 2;
            }
            (void)VN_closeDataBase(1);
        } else {
            int answer;
            if (flag == 6)
                answer = vbYes;
            else
                answer = msgBox(QStringLiteral("宛先表は変更されています。保存しますか？"),
                                vbExclamation + vbYesNoCancel, getWindowTitle(1));
            if (answer == vbCancel)
                return 0;
            if (answer == vbNo) {
                (void)VN_closeDataBase(1);
            } else {
                if ((flag == 0 || flag == 1 || flag == 6 || flag == 13) && !confirmSaveWithEmptyGroups())
                    return 3;
                // A table opened from a file goes to its file, unless another editor has it
                // open or the user chooses another name there.
                int16_t saved = kSaveUnderNewName;
                if (fileState == 2 && !tableReadOnly) {
                    if (isReadOnlyFile(workFileName))
                        return 2;
                    saved = saveToOwnFile();
                    if (saved != 1 && saved != kSaveUnderNewName)
                        return saved;
                }
                if (saved == kSaveUnderNewName) {
                    if (selectSaveFile() == 0)
                        return 0;
                    // A read-only choice keeps the table open with its changes.
                    if (isReadOnlyFile(saveFileName))
                        return 2;
                    updateEditFile(1);
                    if (VN_closeAndFileName(saveFileName, 1) != 0)
                        return 2;
                    (void)VN_closeDataBase(1);
                    if (fileState == 2)
                        workFileName = saveFileName;
                }
            }
        }
        clearGrid();
    }
    if (fileState == 1)
        (void)VN_deleteTempFile(tempFileName);
    // The table is closed: its lock goes, unless a save opens it again at once.
    if (flag != 6) {
        guard->unlock();
        guard->watch(QString());
    }
    flagFileUpdate(0);
    if (r != 2)
        r = 1;
    return r;
}

