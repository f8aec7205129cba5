// The group entry window: registers or corrects a group with its members, which are taken
// from the main list or the search results; its member grid has its own edit commands. During
// a CSV import in interactive mode it is shown modal to complete a group record. Its
// implementation is split by concern: frmGroup.cpp (opening, controls, texts, buttons,
// closing), frmGroup_members.cpp (the member list, its grid and the menu enabling) and
// frmGroup_edit.cpp (the member grid's edit commands).
#pragma once

#include "app/groupmembers.h"
#include "entry/membertarget.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <cstdint>

class EditHost;
struct ImportCorrectionNote;
class FlexGrid;
class GridSelection;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class frmGroup : public QDialog, public MemberTarget {
    Q_OBJECT

public:
    ~frmGroup() override;

    // The open group window, or nullptr.
    static frmGroup* instance();

    // Rebuilds the member grid from the member list (gId is grpIdxNo at every call).
    void dispGroup(int16_t gId);
    // Undo and paste of the member grid.
    void groupUndo(int16_t mode);
    // Appends addMemList to the member list.
    void addGrpMem();
    // Removes the entries of the delete list from the member list.
    void delGrpMem();
    // -1 when gChk is among the members shown, else 0.
    int16_t checkGroup(int16_t gId, int16_t gChk) const;
    // The change check between groupRecSaved and groupRec.
    bool IsEqualGroup() const;

    // The members shown, in the order of the grid rows.
    const QVector<int16_t>& shownMembers() const { return members.shown(); }
    // Enables the popup entries and cmdGrpDel for a state code (also used by the tests).
    void setGrpMenu(int16_t code);

    // ---- MemberTarget: what the main window and the search window do to the members ----
    bool containsMember(int16_t idx) const override;
    void addMembers(const QVector<int16_t>& idx) override;
    void commitAdditions() override { addGrpMem(); }
    void removeMembers() override { delGrpMem(); }

public slots:
    void reject() override;

protected:
    // Created only by entrywindows.cpp: from grpLoadMode / grpIdxNo / grpFromSel in normal
    // use, telling `host` what it changed; from groupRec and taiwaMembers in the interactive
    // import (normalEntry = 0, no host).
    frmGroup(EditHost* host, QWidget* parent);
    friend frmGroup* openGroupWindow(EditHost& host, int16_t loadMode, int16_t idxNo);
    friend int16_t execGroupForImport(QWidget* over, const ImportCorrectionNote& note);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- building ----
    void createControls();
    void initGroupButtons();
    void setImportButtons();
    void setUpGrid();
    void loadMembers();
    void showTexts();
    void fillFavorites();
    void disableForImport();
    void updateColBytes();

    // ---- entry ----
    void updateHint();
    void trimTexts();
    int16_t checkGroupInput();
    int16_t checkGroupTaiwa();
    bool findSameGroup(const QString& name, const QString& yomi);
    void showMemberExcess();
    void cmdGrpOK_Click();
    void cmdGrpCan_Click();
    void cmdGrpDel_Click();
    void cmdHLP_Click();
    void chkGrpOKO_Click();
    void closeWindow();
    void onClosing();

    // ---- member grid ----
    void mnuG_Click(int index);
    void copyMembers();
    void pasteMembers();
    void selectAllMembers();
    void removeGrpMembers(int keep);
    bool pasteFromMainWindow();
    void undoRemoval();
    int16_t chkClipForGroups(int16_t count);
    int16_t getGrpSelCount() const;
    void setGrpSelection(bool on, int from, int to);
    void clearGrpSelection();
    // A button went down in the member grid (its selection unit reports it).
    void onGridPressed(Qt::MouseButton button);

    EditHost* host = nullptr;          // nullptr during an import

    // ---- controls ----
    QLabel* lblDate = nullptr;
    QLabel* lblGrp_[3] = {};
    QLineEdit* txtGrp_[3] = {};
    QLabel* lblOKO = nullptr;
    QCheckBox* chkGrpOKO = nullptr;
    QComboBox* cboGrpOKO = nullptr;
    QLabel* SSPanel1 = nullptr;
    QLabel* lblMember = nullptr;
    FlexGrid* grdGrp = nullptr;
    GridSelection* selection = nullptr;
    QPushButton* cmdGrpOK = nullptr;
    QPushButton* cmdGrpCan = nullptr;
    QPushButton* cmdGrpDel = nullptr;
    QPushButton* cmdHLP = nullptr;
    QMenu* mnuGRP = nullptr;
    QAction* mnuG_[8] = {};

    // ---- window state ----
    GroupMembers members;              // the member list and the members shown
    int16_t memberRows = 0;
    // The member rows as dispGroup listed them, with their whole texts.
    QVector<MemberRow> listedRows;
    QString loadName;
    QString loadYomi;

    int visibleRows = 0;               // rows of the member grid when it opened

    bool leaving = false;              // the window is closing from its own code
    bool closed = false;               // the closing steps ran
    bool pastedFromCut = false;        // filled from the last cut: its OK moves the group back
};
