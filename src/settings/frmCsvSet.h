// The read mode of CSV imports: what happens to a record that lacks a required item, either
// completed by the user in the entry window or counted as an error. Taken by the next import.
#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

class frmCsvSet : public QDialog {
    Q_OBJECT

public:
    explicit frmCsvSet(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOK_Click();

    QRadioButton* optTaiwa = nullptr;
    QRadioButton* optError = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCAN = nullptr;
};
