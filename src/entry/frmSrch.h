// The search window: finds the destinations whose name, reading, department or memo contain
// a text, lists them sorted by reading, opens a result for correction, registers results as
// members of the group in the group window and deletes results. It keeps the last ten search
// texts in the stored history, and repeats its search silently whenever the table changes, so
// that its results never show a deleted or stale destination. Its implementation is split by
// concern: frmSrch.cpp (opening, controls, search text and history, the search and the result
// rows) and frmSrch_results.cpp (the result grid's selection, popup commands and menu).
#pragma once

#include "app/searchmatch.h"
#include "app/sortedlist.h"

#include <QDialog>
#include <cstdint>

class FlexGrid;
class GridSelection;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class SearchHost;

class frmSrch : public QDialog {
    Q_OBJECT

public:
    ~frmSrch() override;

    // The open search window, or nullptr.
    static frmSrch* instance();

    // 検索開始: the search with messages.
    void cmdSrch_START_Click();
    // Runs the search with the present text and keys; ShowMSG 0 keeps the messages that only
    // report (nothing found, an unreadable entry, no text) for the silent refresh.
    void cmdSrch_Exec(int16_t ShowMSG);
    // やり直し of the result grid.
    void searchUndo();
    // The index numbers of the selected result rows into selIdxList; their count (0 without a
    // selection, selIdxList then untouched).
    int16_t getSelectGridIndex();

    // Number of result rows shown.
    int16_t resultCount() const { return resultRows; }
    // Switches the popup menu for a state code (also used by the tests).
    void setSrchMenu(int16_t code);

public slots:
    void reject() override;

protected:
    // Created only by entrywindows.cpp, over the host's window.
    frmSrch(SearchHost* host, QWidget* parent);
    friend frmSrch* openSearchWindow(SearchHost& host);

    void closeEvent(QCloseEvent* event) override;

private:
    // ---- building (frmSrch.cpp) ----
    void createControls();
    void setUpGrid();
    // The window's height in twips (title bar included): 2400 shows the search controls only,
    // 5685 the results as well.
    void setWindowHeightTwips(int twips);

    // ---- search text and history ----
    void fillHistoryList();
    void saveKeyWord(const QString& text);

    // ---- the search ----
    // Lists the matching entries of the table into listSearch; false when the search stopped
    // before reading (the store gave no cursor).
    void collectResults(const SearchMatcher& text, const SearchKeys& keys, int16_t ShowMSG);
    // Shows the rows of listSearch in the grid, texts cut to the columns' bytes (the one place
    // where result rows are written); resultRows becomes their number.
    void fillSrchGrid(const int bytes[4]);
    void cmdHLP_Click();
    void closeWindow();
    void onClosing();

    // ---- result grid (frmSrch_results.cpp) ----
    void mnuS_Click(int index);
    void addSrchToGroup();
    void setSrchSelection(bool on, int from, int to);
    void clearSrchSelection();
    void onGridPressed(Qt::MouseButton button);
    void onGridActivated(int row);
    void onColumnBytesChanged();
    int16_t rowIdx(int row) const;
    bool askBeforeChange();

    SearchHost* host = nullptr;

    // ---- controls ----
    QLabel* Label1 = nullptr;
    QComboBox* cboSearchKey = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check_Name = nullptr;
    QCheckBox* Check_Yomi = nullptr;
    QCheckBox* Check_Com = nullptr;
    QCheckBox* Check_Memo = nullptr;
    QPushButton* cmdSrch_START = nullptr;
    QPushButton* cmdSrch_CAN = nullptr;
    QPushButton* cmdHLP = nullptr;
    FlexGrid* grdSrch = nullptr;
    GridSelection* selection = nullptr;
    QLabel* picSrcGrp = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* optWrite_MRV = nullptr;
    QRadioButton* optWrite_CSV = nullptr;
    QPushButton* cmdWrite = nullptr;
    QMenu* mnuSRCH = nullptr;
    QAction* mnuS_[6] = {};

    // ---- window state ----
    SortedList listSearch;         // the results in their order, with their whole texts
    int16_t resultRows = 0;
    int visibleRows = 0;           // rows of the grid (header included) when it opened
    int heightTwips = 0;           // 2400 or 5685

    bool leaving = false;          // the window is closing from its own code
    bool closed = false;           // the closing steps ran
};
