// The settings dialog "CSV書き出し方法の設定": registration order or reading order for the CSV
// export.
#pragma once

#include <QDialog>

class QRadioButton;
class QPushButton;

class frmCsvWrite : public QDialog {
    Q_OBJECT

public:
    explicit frmCsvWrite(QWidget* parent = nullptr);

private:
    void cmdOK_Click();

    QRadioButton* optSet = nullptr;
    QRadioButton* optSort = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCAN = nullptr;
};
