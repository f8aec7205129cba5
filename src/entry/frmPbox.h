// The confidential box dialog: the box number at the destination station and its password.
// A small modeless dialog opened from the individual entry window; it takes its texts from
// kojinRec when it is created and writes them back into kojinRec on OK.
#pragma once

#include "entry/transmissiondialog.h"

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;

class frmPbox : public TransmissionDialog {
    Q_OBJECT

public:
    // Creates the dialog from kojinRec, centred over `over` (the individual window), and sets
    // openWindowFlags(6). Shown by the caller.
    explicit frmPbox(QWidget* over);

    // The open dialog, or nullptr.
    static frmPbox* instance();

protected:
    void cmdOK_Click() override;
    void cmdSTD_Click() override;

private:
    void createControls();
    // 0 when the texts may be stored; 1 bad box number, 2 bad password, 3 a relay broadcast
    // is set in kojinRec, 4 a password without a box number.
    int16_t checkPbox() const;

    QGroupBox* fraPbox = nullptr;
    QLabel* lblPbox[3] = {};
    QLineEdit* txtPbox[3] = {};

    const int maxLen[3] = {0, 3, 4};
};
