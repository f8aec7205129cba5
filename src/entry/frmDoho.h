// The relay broadcast dialog: the relay station ID, whether the relay station prints the fax,
// and the broadcast destinations as speed-dial and group numbers. A small modeless dialog
// opened from the individual entry window; it takes its values from kojinRec when it is
// created and writes them back into kojinRec on OK.
#pragma once

#include "entry/transmissiondialog.h"

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class frmDoho : public TransmissionDialog {
    Q_OBJECT

public:
    // Creates the dialog from kojinRec, centred over `over` (the individual window), and sets
    // openWindowFlags(7). Shown by the caller.
    explicit frmDoho(QWidget* over);

    // The open dialog, or nullptr.
    static frmDoho* instance();

    // Checks a list of broadcast destinations separated by ",": each entry one of 1..9, *,
    // 00..99, 0*..9*, ** or #1..#9, at most maxCount entries. 0 when acceptable or empty;
    // -1 bad single character, -2 bad entry with "*" or "#", -3 bad pair of digits, -4 empty
    // or too long entry, -5 more than maxCount entries.
    static int16_t chkDohoShortCut(const QString& A, int maxCount);

protected:
    void cmdOK_Click() override;
    void cmdSTD_Click() override;

private:
    void createControls();
    // 0 when the values may be stored; 1 bad station ID, 2 bad list, 3 a confidential box is
    // set in kojinRec, 4 output on without ID and list, 5 list without ID, 6 ID without list.
    int16_t checkDoho() const;

    QGroupBox* fraDoho = nullptr;
    QLabel* lblDoho[5] = {};
    QLineEdit* txtDoho[3] = {};
    QComboBox* cboDoho = nullptr;

    const int maxLen[3] = {0, 2, 60};
};
