// Conversion of one file into another from the command line, without showing the editor.
#pragma once

#include <cstdint>

// Kind 1 converts the CSV file batchInFile into the table file batchOutFile; any other kind
// converts the table file batchInFile into the CSV file batchOutFile. Returns true when the
// conversion completed; on failure the error message has been shown.
bool batchConvert(int16_t kind);

#include <QDialog>

// The small "変換中..." window shown during a batch conversion when the parameter asks for it.
class frmBatchMsg : public QDialog {
    Q_OBJECT

public:
    frmBatchMsg();
    // The open batch window, or nullptr.
    static frmBatchMsg* instance();
    ~frmBatchMsg() override;
};
