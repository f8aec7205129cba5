// The list of the user-defined CSV read formats: add, edit and delete formats (each edited in
// frmReadItem); OK stores all ten slots and renews the File menu's entries.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class frmCsvList : public QDialog {
    Q_OBJECT

public:
    explicit frmCsvList(QWidget* parent = nullptr);

    // Loads readInfoList and readInfoCount from the stored settings.
    void InitReadInfo();
    // Refills the list with the names of the formats in use and sets the buttons.
    void dispCsvReadDlg();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void cmdADD_Click();
    void cmdUPD_Click();
    void cmdDEL_Click();
    void cmdOK_Click();
    // Edits slot `editNo` (-1: a new format) in the modal format editor.
    void editFormat(int editNo);

    QListWidget* csvLIST = nullptr;
    QPushButton* cmdADD = nullptr;
    QPushButton* cmdUPD = nullptr;
    QPushButton* cmdDEL = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCAN = nullptr;
};
