// The commands that hand over to the units of src/exchange and src/settings: imports, export,
// printing, check and repair, the conversion log and the settings dialogs. The main window only
// forwards; the work lives in those units, which reach back through MainHost.
#include "frmMain.h"

#include "entry/entrywindows.h"
#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "exchange/filerepair.h"
#include "exchange/frmLogDg.h"
#include "exchange/printlist.h"
#include "exchange/speeddialimport.h"
#include "exchange/tableimport.h"
#include "settings/frmCsvList.h"
#include "settings/frmCsvSet.h"
#include "settings/frmDefault.h"
#include "settings/frmDispItem.h"
#include "settings/frmPrintSort.h"
#include "settings/readformats.h"
#include "app/globals.h"
#include "app/startup.h"
#include "store/vn.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace {

// This caption is the entry's normal one, put back by endImportUndo; the next one shows while an
// import can still be taken back.
const QString kUndoCaption = QStringLiteral("やり直し(&U)");
const QString kUndoImportCaption = QStringLiteral("データ読み込みを元に戻す(&U)");

} // namespace

void frmMain::readFile_Click(int index)
{
    if (chkOtherWindows())
        return;
    runUndoableImport([index] {
        switch (index) {
        case 0: readFileUPD(); break;
        case 1: readDATA_csv(0); break;
        case 2: readDATA_Tovra(); break;
        default:
            // Indexes 4 to 13 become arguments 1 to 10: index 4 passes 1 and index 13 passes 10.
            // Argument 0 belongs to index 1.
            if (index >= 4 && index <= 13)
                readDATA_csv(int16_t(index - 3));
            break;
        }
    });
}

// ---- Taking a whole import back ------------------------------------------------------------

void frmMain::runUndoableImport(const std::function<void()>& import)
{
    // An earlier import's undo must end first: this restores the menu entry, so that
    // ruleUndoEnabled below does not record the enabled state that showImportUndoEntry forced.
    endImportUndo();
    quint64 before = 0;
    // Without both a change count and a table copy the import still runs, but it cannot be taken
    // back.
    const bool kept = VN_tableChangeCount(before) == kVnOk && VN_keepTableCopy() == kVnOk;
    const int16_t modifiedBefore = fileModified;
    import();
    quint64 after = 0;
    // Equal counts mean that the import changed nothing, so the copy is dropped and no undo is
    // offered.
    if (!kept || VN_tableChangeCount(after) != kVnOk || after == before || !VN_hasTableCopy()) {
        (void)VN_dropTableCopy();
        return;
    }
    importUndo = ImportUndo{true, after, modifiedBefore};
    ruleUndoEnabled = mnuE_[0]->isEnabled();
    // UniqueConnection keeps a second import from connecting the same slot twice.
    connect(mnuE_[0], &QAction::changed, this, &frmMain::undoEntryChanged, Qt::UniqueConnection);
    connect(mnuEdit_, &QMenu::aboutToShow, this, &frmMain::showImportUndoEntry, Qt::UniqueConnection);
    showImportUndoEntry();
}

// The undo holds only while the change count equals the one recorded right after the import: with
// 120 recorded, a count of 121 disarms it here, so asking can also change the menu.
bool frmMain::importUndoAvailable()
{
    if (!importUndo.armed)
        return false;
    quint64 now = 0;
    if (VN_hasTableCopy() && VN_tableChangeCount(now) == kVnOk && now == importUndo.changes)
        return true;
    // The table changed or closed since: the import is no longer what an undo would take back.
    endImportUndo();
    return false;
}

void frmMain::endImportUndo()
{
    const bool wasArmed = std::exchange(importUndo.armed, false);
    (void)VN_dropTableCopy();
    if (wasArmed) {
        // setText and setEnabled emit QAction::changed, which calls undoEntryChanged; the flag
        // makes that call return at once.
        inUndoEntryHook = true;
        mnuE_[0]->setText(kUndoCaption);
        mnuE_[0]->setEnabled(ruleUndoEnabled);
        inUndoEntryHook = false;
    }
}

void frmMain::undoEntryChanged()
{
    if (inUndoEntryHook || !importUndo.armed)
        return;
    // A change from outside the hook is the menu rules' own wish: it is kept for endImportUndo,
    // then the import entry is laid over it again.
    ruleUndoEnabled = mnuE_[0]->isEnabled();
    showImportUndoEntry();
}

void frmMain::showImportUndoEntry()
{
    if (inUndoEntryHook || !importUndoAvailable())
        return;
    inUndoEntryHook = true;
    mnuE_[0]->setText(kUndoImportCaption);
    mnuE_[0]->setEnabled(true);
    inUndoEntryHook = false;
}

void frmMain::undoImport()
{
    if (!importUndoAvailable() || chkOtherWindows())
        return;
    const int16_t modified = importUndo.fileModified;
    const bool restored = VN_restoreTableCopy() == kVnOk;
    // Must follow the restore, because it drops the copy that the restore reads.
    endImportUndo();
    if (!restored)
        return;
    (void)VN_readDataCount(kojinCount, groupCount);
    loadOkonomiNames(0);
    setOkonomiTabs();
    forgetListedRows();
    clearGridSelection();
    dispTag(currentTagNo, 1);
    // The flag from before the import returns too: with 0 the table counts as unmodified again and
    // its recovery copy is removed.
    flagFileUpdate(modified);
    prevMainState = mainState;
    mainState = currentTagNo >= 11 && currentTagNo <= 15 ? 40 : 10;
    ClipMenu(mainState);
}

void frmMain::writeFile_Click(int index)
{
    if (chkOtherWindows())
        return;
    switch (index) {
    case 0: writeDATA_csv(); break;
    default:
        break;
    }
}

void frmMain::usrSet_Click(int index)
{
    switch (index) {
    case 0: frmDispItem(this).exec(); break;
    case 1: frmDefault(this).exec(); break;
    case 2: frmPrintSort::showModal(this); break;
    case 3: frmCsvList(this).exec(); break;
    case 4: showCsvWriteSettings(); break;
    case 5: frmCsvSet(this).exec(); break;
    default:
        break;
    }
}

void frmMain::mnuEXE_Click(int index)
{
    switch (index) {
    case 0: openSearchWindow(*this); break;
    case 1: mnuEXEr_Click(); break;
    case 2: showLogFileCommand(); break;
    default:
        break;
    }
}

void frmMain::printCommand()
{
    printDestList();
}

void frmMain::printPreviewCommand()
{
    printPreview();
}

void frmMain::makeSortList()
{
    ::makeSortList(readFile_);
}
