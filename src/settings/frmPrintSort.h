// The print order setting ("印刷方法の設定"): registration order or reading order of the printed
// destination list, kept by the store as the print information.
#pragma once

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;

class frmPrintSort : public QDialog {
    Q_OBJECT

public:
    explicit frmPrintSort(QWidget* parent = nullptr);

    // Shows the dialog modally over the main window, centred on the screen.
    static void showModal(QWidget* parent);

    QRadioButton* SortOpt1 = nullptr;   // "登録順"
    QRadioButton* SortOpt2 = nullptr;   // "50音順"
    QPushButton* SortOK = nullptr;
    QPushButton* SortCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SortOK_Click();
    void SortCancel_Click();

    QGroupBox* fraSort = nullptr;
};
