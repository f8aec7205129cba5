// Conversion of one file into another from the command line, without showing the editor.
#pragma once

#include <QDialog>
#include <cstdint>

// -1 while a batch conversion runs without a failure; the CSV reader and writer set it to 0
// when the store cannot open, read on or write the file.
extern int16_t batchOK;

// Exit codes of a batch conversion (docs/batch.md).
constexpr int kBatchOk = 0;          // converted, every record registered
constexpr int kBatchFailed = 1;      // not converted (the message says why)
constexpr int kBatchPartly = 3;      // converted and saved, some records not registered (see the log)

// Kind 1 converts the CSV file batchInFile into the table file batchOutFile, kind 3 the vCard
// file batchInFile; kind 4 converts the table file batchInFile into the vCard file
// batchOutFile, any other kind into the CSV file batchOutFile. Returns the exit code;
// on failure the error message has been shown.
int batchConvert(int16_t kind);

// The small "変換中..." window shown during a batch conversion when the parameter asks for it.
class frmBatchMsg : public QDialog {
    Q_OBJECT

public:
    frmBatchMsg();
    // The open batch window, or nullptr.
    static frmBatchMsg* instance();
    ~frmBatchMsg() override;
};
