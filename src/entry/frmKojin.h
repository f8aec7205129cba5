// The individual entry window: registers a new individual, a pasted copy of one, corrects a
// stored one, or (modal, during a CSV import in interactive mode) lets the user complete a
// record that lacks a required field.
#pragma once

#include "store/recordrules.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class EditHost;
struct ImportCorrectionNote;
class DeptEdit;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class frmKojin : public QDialog {
    Q_OBJECT

public:
    ~frmKojin() override;

    // The open individual window, or nullptr.
    static frmKojin* instance();

    // True when kojinRecSaved and kojinRec hold the same entry.
    bool IsEqualKOJIN() const;
    // True when the first character is printable ASCII other than "[" and "]".
    static bool IsLegalFaxNumber(const QString& ch);

protected:
    // Created only by entrywindows.cpp: from kjnLoadMode / kjnIdxNo in normal mode, telling
    // `host` what it changed; from kojinRec in the import's correction (normalEntry = 0,
    // no host). In normal mode the window deletes itself when it closes; the import shows it
    // with exec() and owns it.
    frmKojin(EditHost* host, QWidget* parent);
    friend frmKojin* openKojinWindow(EditHost& host, int16_t loadMode, int16_t idxNo);
    friend int16_t execKojinForImport(QWidget* over, const ImportCorrectionNote& note);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void initKojinButtons();
    void dispKojin();
    void dispKojinTaiwa();
    int16_t setKojinData();
    int16_t checkKojinTaiwa();
    void cmdKjnOK_Click();
    void cmdKjnCan_Click();
    void cmdHLP_Click();
    void cmdPBOX_Click();
    void cmdDoho_Click();
    void chkKjnOKO_Click();

    // OK in normal mode, after the checks: the write and what follows it.
    void okNormal();
    // Cuts each of the seven fields to its width, as OK does first.
    void trimFields();
    QString fieldText(int index) const;
    void setFieldText(int index, const QString& text);
    void focusField(int index);
    QWidget* fieldWidget(int index) const;
    // Runs once when the window goes away: the open flag, the registration menu entry.
    void unload();

    // ---- controls ----
    QLabel* lblKjn[8] = {};
    QLineEdit* txtKjn[8] = {};          // 1, 2 and 4..7; the department (3) is txtKjnDept
    DeptEdit* txtKjnDept = nullptr;   // objectName "txtKjn(3)"
    QComboBox* cboKjnNaisen = nullptr;
    QCheckBox* chkKjnOKO = nullptr;
    QComboBox* cboKjnOKO = nullptr;
    QLabel* lblComM = nullptr;
    QComboBox* cboComM = nullptr;
    QPushButton* cmdPBOX = nullptr;
    QPushButton* cmdDoho = nullptr;
    QPushButton* cmdKjnOK = nullptr;
    QPushButton* cmdKjnCan = nullptr;
    QPushButton* cmdHLP = nullptr;
    QLabel* lblDate = nullptr;

    // ---- window variables ----
    EditHost* host = nullptr;      // nullptr in the import's correction
    const int maxLen[8] = {0,
                           fieldByteLimit(RecField::name),
                           fieldByteLimit(RecField::yomi),
                           fieldByteLimit(RecField::busho),
                           fieldByteLimit(RecField::faxNo),
                           fieldByteLimit(RecField::telNo),
                           fieldByteLimit(RecField::email),
                           fieldByteLimit(RecField::memo)};
    bool normalMode = true;        // false in the import's correction
    bool pastedFromCut = false;    // filled from the last cut: its OK moves the entry back
    bool unloaded = false;
};
