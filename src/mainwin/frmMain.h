// The main window: toolbar with tooltips, the sixteen index tabs with the destination grid,
// the menus, the table files and the edit commands of the list. Its implementation is split by
// concern: frmMain_frame.cpp (controls, load, resize, close, timer, help),
// frmMain_list.cpp (grid and tabs), frmMain_files.cpp (table files), frmMain_states.cpp (menu
// enabling) and frmMain_edit.cpp (edit and register commands).
#pragma once

#include "app/sortedlist.h"
#include "app/taglisting.h"
#include "entry/edithost.h"
#include "entry/searchhost.h"
#include "store/records.h"
#include "ui/gridmodel.h"
#include "ui/mainhost.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>

class FlexGrid;
class GridSelection;
class TableGuard;
class IndexTabStrip;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QWidget;

class frmMain : public QMainWindow, public MainHost, public EditHost, public SearchHost {
    Q_OBJECT

public:
    frmMain();
    ~frmMain() override;

    // The one main window of the program, or nullptr before it is loaded / after it closed.
    static frmMain* instance();

    // Runs the load sequence: placement, columns, first table, states. Called once after
    // construction (Main does it; tests do it too).
    void formLoad();
    // With `on`, formLoad leaves the first table (new or named on the command line) to right
    // after the window's first drawing, so that the window shows before the table is opened
    // and listed. The program does this; tests keep the table opened within formLoad.
    void setOpenAfterFirstPaint(bool on) { openAfterFirstPaint = on; }

    // ---- List and tabs ----
    void dispTag(int16_t tagNo, int16_t mode) override;
    void dispChangeMain() override;
    // Lists a tab without showing it; with mode != 0 the sorted lines stay in listMainLines()
    // for the caller, who empties them with clearListMain().
    void sortPrintData(int16_t tagNo, int16_t mode) override;
    const QStringList& listMainLines() const override { return listMain; }
    void clearListMain() override { listMain.clear(); }
    void clearGrid() override;
    void clearGridSelection();
    void setOkonomiTabs() override;
    void showTab(int16_t tagNo) override;
    void selectRows(int sel, int fromRow, int toRow);
    int16_t listCountValue() const { return listCount; }
    // Drops the keys and orders kept from earlier listings, so that the next listing reads
    // every entry.
    void forgetListedRows() { listing.forget(); }
    int16_t lastListIdxValue() const { return lastListIdx; }

    // ---- States ----
    void ClipMenu(int16_t flag);
    void setSelectMenu(int sel);
    int16_t getGridSelection();
    void setTableMenu(int16_t flag);

    // ---- Table files ----
    void mnuF_Click(int index);
    void newFILE();
    void openFILE() override;
    void openTable();
    void saveFILE();
    void saveFILEbyNAME() override;
    int16_t currentFileClose(int16_t flag);
    void flagFileUpdate(int16_t flg) override;

    // ---- A table shared with others, unsaved work (frmMain_shared.cpp) ----
    // When another editor has `path` open: says who and since when and asks whether to open it
    // read-only. 1 open it (for writing), 2 open it read-only, 0 do not open it.
    int16_t askHeldTable(const QString& path);
    // True while the open table is read-only (another editor has it open): saving it asks for
    // another name.
    bool isReadOnlyTable() const { return tableReadOnly; }
    // Looks at the table's file after a change on disk that the watch reported: another
    // version saved meanwhile is told about (once), and an unchanged table may be opened again.
    void noticeDiskChange();
    // Writes the recovery copy of the table's changes now.
    void writeRecoveryCopyNow();
    // At start-up: offers the recovery copies of editors that ended without saving, the newest
    // first. True when one was taken and is now the open table.
    bool offerRecovery();
    // SIGTERM / SIGHUP: keeps the unsaved changes in the recovery copy, removes the lock and
    // the working file, stores the window's placement and ends the program without a question.
    void endOnSignal(int sig);
    // The desktop session is ending (logout): with `interactive`, changes not yet saved are
    // asked about as at the close of the window. False when the user cancels the logout.
    bool sessionEnding(bool interactive);

    // ---- Editing ----
    void mnuE_Click(int index);
    void mnuR_Click(int index);
    void ssCmd_Click(int index);
    void undoPasteOfCut();
    void mainUndo(int16_t mode);
    void delMainGridIndex() override;
    void updateEditFile(int16_t mode) override;
    int16_t chkGridIDXwithGroup() override;
    void kjnFormLoad(int16_t loadMode, int16_t idxNo) override;
    void grpFormLoad(int16_t loadMode, int16_t idxNo) override;
    void addGridToGroup();
    void copyMainGrid();
    void pasteMainGrid();
    void pasteOkonomi(int16_t okoNo);
    // Repeats the search of an open search window without messages.
    void refreshSearchWindow() override;
    // 0 when no sub-window is open, else "宛先表以外の画面が開かれています。…" and 1.
    int16_t chkOtherWindows() override;
    QWidget* hostWindow() override { return this; }

    // ---- What the entry windows tell the main window (EditHost) ----
    QWidget* editParent() override { return this; }
    void commitPendingEdit() override { updateEditFile(1); }
    void tableChanged() override { flagFileUpdate(1); }
    void listAgain() override;
    void editStateChanged(int16_t state) override { ClipMenu(state); }
    void pasteAvailable() override;
    void entryWindowClosed(int windowNo) override;

    // ---- What the search window asks of the main window (SearchHost) ----
    QWidget* searchParent() override { return this; }
    int16_t chkKojinWindow(int winNo, int msgNo) override;
    int16_t chkGroupWindow(int winNo, int msgNo) override;

    // ---- Commands of the exchange and settings units (frmMain_commands.cpp) ----
    // ReadFile(index): 0 another table file, 1 CSV file, 2 speed-dial files, 4..13 user formats.
    void readFile_Click(int index);
    // WriteFile(0): CSV export.
    void writeFile_Click(int index);
    // UsrSet(index): the six settings dialogs.
    void usrSet_Click(int index);
    // mnuEXEs / mnuEXEr / mnuEXEl: 0 search window, 1 check and repair, 2 conversion log.
    void mnuEXE_Click(int index);
    // mnuF(9) and toolbar button 3: prints the destination list.
    void printCommand();
    // Renews ReadFile(4..13) from the stored read formats (at start-up and after the format
    // list's OK).
    void makeSortList() override;
    // mnuPrintPreview, under mnuF(9) and enabled with it: the print preview of the same pages.
    void printPreviewCommand();

    // ---- Taking a whole import back (frmMain_commands.cpp) ----
    // Runs an import so that it can be taken back in one step: the store keeps a copy of the
    // table first; when the import changed the table, mnuE(0) offers to put the copy back
    // ("データ読み込みを元に戻す(&U)") until the table changes again or is closed.
    void runUndoableImport(const std::function<void()>& import);
    // True while the last import can be taken back.
    bool importUndoAvailable();
    // Puts the table back as it was before the last import: its entries, the favorites tabs,
    // the list of the tab shown and the change mark. Refused while a sub-window is open.
    void undoImport();

    // ---- Menu entries and controls (other windows switch some of them) ----
    QAction* mnuF(int i) const { return mnuF_[i]; }
    QAction* mnuE(int i) const { return mnuE_[i]; }
    QAction* mnuR(int i) const { return mnuR_[i]; }
    QAction* ReadFile(int i) const { return readFile_[i]; }
    QAction* WriteFile(int i) const { return writeFile_[i]; }
    QAction* UsrSet(int i) const { return usrSet_[i]; }
    QMenu* mnuEdit() const { return mnuEdit_; }
    QMenu* mnuReg() const { return mnuReg_; }
    QMenu* mnuEXE() const { return mnuEXE_; }
    QMenu* mnuFile() const { return mnuFile_; }
    FlexGrid* grid() const { return grdMain; }
    IndexTabStrip* tabStrip() const { return SSTab1; }
    QString tempFile() const { return tempFileName; }

    // Runs the resize algorithm (also called by load, dispChangeMain and the timer).
    void formResize();

    // True while the window is minimized / maximized (kept in sync with the window state so
    // that the offscreen platform behaves like a desktop).
    int windowStateCode() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // frame
    void createControls();
    void createMenus();
    void createToolbar();
    void placeToolbarBand(int width);
    void onTimer();
    void showTooltipFor(int button);
    void hideTooltip();
    void mnuH_Click(int index);
    void showAbout();
    // Carries out the close query; returns false when the close is cancelled.
    bool queryUnload(bool fromCode);
    // The end of the load: the temporary path, the first table, the states.
    void loadFirstTable();

    // list
    // The width in bytes of each item column (1 … count), for cutting the texts.
    QVector<int> itemBytes() const;
    void setListCount(int n);
    void onTabClicked(int tab);
    // The grid's selection unit reports: a button pressed, a row double-clicked, a column's
    // width in bytes changed by a border drag.
    void onGridPressed(Qt::MouseButton button);
    void onGridActivated(int row);
    void onColumnBytesChanged();
    void onTabStripMouseRelease(Qt::MouseButton button);

    // import undo: ends the offer (the copy goes, mnuE(0) gets its own caption and the state
    // the edit rules gave it back); while the offer stands mnuE(0) is enabled and captioned
    // for it, and what the edit rules set meanwhile is noted for its end.
    void endImportUndo();
    void undoEntryChanged();
    void showImportUndoEntry();

    // files
    int selectSaveFile();
    void setCaptionForTable();
    // Writes the changed table to its own file, first asking what to do when someone else
    // saved the file meanwhile: 1 saved (the table is closed), 0 cancelled, 2 write failed,
    // 3 the user chose to save it under another name (not saved yet).
    int16_t saveToOwnFile();
    // The question when the file was saved by someone else: 0 merge the other version first,
    // 1 save under another name, 2 overwrite it, 3 cancel.
    int askDiskChange();
    // Stores the window's placement and column widths (at the close and at a signal's end);
    // the result of the first write that failed, else kVnOk.
    int16_t storePlacement();

    // ---- controls ----
    QWidget* central = nullptr;
    QToolButton* ssCmd_[11] = {};
    QFrame* lineMain_[5] = {};
    QLabel* SSPanel2 = nullptr;
    QTimer* tmrMain = nullptr;
    IndexTabStrip* SSTab1 = nullptr;
    QFrame* grdFrame = nullptr;
    FlexGrid* grdMain = nullptr;
    GridSelection* selection = nullptr;

    QMenu* mnuFile_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuReg_ = nullptr;
    QMenu* mnuEXE_ = nullptr;
    QMenu* mnuHELP_ = nullptr;
    QMenu* mnuReadFile_ = nullptr;
    QMenu* mnuWriteFile_ = nullptr;
    QMenu* mnuUsrSet_ = nullptr;
    QAction* mnuF_[14] = {};
    QAction* readFile_[14] = {};
    QAction* writeFile_[1] = {};
    QAction* usrSet_[6] = {};
    QAction* mnuE_[8] = {};
    QAction* mnuR_[9] = {};
    QAction* mnuEXEs_ = nullptr;
    QAction* mnuEXEr_ = nullptr;
    QAction* mnuEXEl_ = nullptr;
    QAction* mnuH_[3] = {};

    // ---- window variables ----
    QString toolTips[11];
    int minWidth = 5865;
    int loadHeight = 0;
    int loadWidth = 0;
    int loadGridHeight = 0;
    int formLoaded = 0;
    int keepColWidths = 0;
    int firstResizeDone = 0;
    int tipPending = 0;
    int tipSecond = -1;
    bool inResize = false;
    bool openAfterFirstPaint = false;

    // list state (the mouse's is the selection unit's)
    QStringList listMain;          // the sorted list lines
    int16_t listCount = 0;
    int visibleRows = 0;
    int16_t lastListIdx = 0;
    DispInfo dispInfo = {};
    QVector<QString> colHeads;
    TagListing listing;            // keeps the readings' keys and the tabs' orders
    QVector<int> colMap;

    // files
    QString saveFileName;
    QString tempFileName;
    int suppressCaption = 0;
    TableGuard* guard = nullptr;
    bool tableReadOnly = false;      // the open table is another editor's: saved under another name
    bool nextOpenReadOnly = false;   // the next openTable opens read-only (the user chose it)
    QString toldDiskVersion;         // the version of the file on disk last told about
    bool recoveryDeclined = false;   // the user dropped the changes at a logout
    bool endingBySignal = false;

    // edit
    uint8_t okoSaved = 0;

    // The last import while it can be taken back: the store's change count right after it,
    // and the change mark the table had before it.
    struct ImportUndo {
        bool armed = false;
        quint64 changes = 0;
        int16_t fileModified = 0;
    } importUndo;
    bool inUndoEntryHook = false;
    bool ruleUndoEnabled = false;   // mnuE(0) as the edit rules set it last
};
