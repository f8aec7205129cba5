// The confidential box dialog: the box number at the destination station and its password.
// A small modeless dialog opened from the individual entry window; it takes its texts from
// kojinRec when it is created and writes them back into kojinRec on OK.
#pragma once

#include <QDialog>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmPbox : public QDialog {
    Q_OBJECT

public:
    // Creates the dialog from kojinRec, centred over `over` (the individual window), and sets
    // openWindowFlags(6). Shown by the caller.
    explicit frmPbox(QWidget* over);
    ~frmPbox() override;

    // The open dialog, or nullptr.
    static frmPbox* instance();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    // 0 when the texts may be stored; 1 bad box number, 2 bad password, 3 a relay broadcast
    // is set in kojinRec, 4 a password without a box number.
    int16_t checkPbox() const;
    void cmdOK_Click();
    void cmdCAN_Click();
    void cmdSTD_Click();
    // Closes and discards the dialog; kojinRec is left as it is.
    void discard();

    QGroupBox* fraPbox = nullptr;
    QLabel* lblPbox[3] = {};
    QLineEdit* txtPbox[3] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCAN = nullptr;
    QPushButton* cmdSTD = nullptr;

    const int maxLen[3] = {0, 3, 4};
};
