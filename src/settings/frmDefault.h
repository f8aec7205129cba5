// The default values dialog: the department, fax number, telephone, e-mail, memo, line type,
// communication mode and either a confidential box or a relay broadcast with which every fresh
// individual entry starts. Modal, opened from the settings menu; OK checks and stores them.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class DeptEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmDefault : public QDialog {
    Q_OBJECT

public:
    explicit frmDefault(QWidget* parent = nullptr);

    // The checks of the two transmission groups, first fault wins.
    // Box: 0 accepted; 1 bad box number (1..200, at most 3 digits); 2 password not 4 digits;
    // 3 a password without a box number.
    static int16_t checkDefPbox(const QString& boxNo, const QString& password);
    // Relay: 0 accepted; 1 bad station ID (1..99, at most 2 digits); 2 bad list of broadcast
    // destinations; 3 output on ("する", relayOutput 1) with ID and list empty; 4 a list
    // without an ID; 5 an ID without a list.
    static int16_t checkDefDoho(const QString& stationId, const QString& list, int relayOutput);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void dispDefault();
    void chkDefBox_Click();
    void chkDefDoho_Click();
    void cmdDefClear_Click();
    void cmdDefOK_Click();
    QString defText(int index) const;
    void setDefText(int index, const QString& text);
    QWidget* defWidget(int index) const;

    // ---- controls ----
    QLabel* lblDef[6] = {};
    DeptEdit* txtDefDept = nullptr;         // objectName "txtDef(1)"
    QLineEdit* txtDef[6] = {};              // 2..5; the department (1) is txtDefDept
    QComboBox* cboDefNaisen = nullptr;
    QLabel* lblDefComM = nullptr;
    QComboBox* cboDefComM = nullptr;
    QGroupBox* fraDefBox = nullptr;
    QCheckBox* chkDefBox = nullptr;
    QLabel* lblPBox[3] = {};
    QLineEdit* txtPBox[3] = {};
    QGroupBox* fraDefDoho = nullptr;
    QCheckBox* chkDefDoho = nullptr;
    QLabel* lblDoho[4] = {};
    QLineEdit* txtDoho[3] = {};
    QComboBox* cboDefDoho = nullptr;
    QPushButton* cmdDefOK = nullptr;
    QPushButton* cmdDefCan = nullptr;
    QPushButton* cmdDefClear = nullptr;

    // ---- byte widths ----
    int maxLenDef[6] = {};
    int maxLenPBox[3] = {};
    int maxLenDoho[3] = {};
};
