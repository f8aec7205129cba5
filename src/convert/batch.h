// Conversion of one file into another from the command line, without showing the editor.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Exit codes of a batch conversion (docs/batch.md).
constexpr int kBatchOk = 0;          // converted, every record registered
constexpr int kBatchFailed = 1;      // not converted (the message says why)
constexpr int kBatchPartly = 3;      // converted and saved, some records not registered (see the log)

// Kind 1 converts the CSV file batchInFile into the table file batchOutFile, kind 3 the vCard
// file batchInFile; kind 4 converts the table file batchInFile into the vCard file
// batchOutFile, any other kind into the CSV file batchOutFile. Returns the exit code;
// on failure the error message has been shown.
int batchConvert(int16_t kind);
// The conversion of a run whose command line parseCommandLine found to be one (batchMode 1): the
// batch's own table is made, converted and closed. Returns the exit code.
int runBatchConversion(int16_t kind);
// The "変換中..." window of a run on the desktop, drawn again through `repaint` while the
// conversion goes on (at most ten times a second); an empty function: no window is shown.
void setBatchWindow(std::function<void()> repaint);
// The file a conversion of `kind` writes: batchOutFile as the save (kinds 1 and 3) or the
// export names it, ".mrv", ".csv" or ".vcf" added when it holds no period anywhere.
QString batchOutputPath(int16_t kind);
