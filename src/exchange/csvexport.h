// Writing the open table as a CSV destination file (the menu "データ書き出し" →
// "CSVﾌｧｸｽ宛先表ﾌｧｲﾙ" and the batch conversion), in registration order or in the reading order
// of the index tabs, and the dialog that chooses between them; and as a vCard file ("vCardﾌｧｲﾙ").
#pragma once

#include <QVector>
#include <cstdint>

// Index numbers in reading order for an export: elements 1..1024, 0 after the last entry.
extern QVector<int16_t> kojinSortIdx;
extern QVector<int16_t> groupSortIdx;

// Asks for the file (in a batch run takes batchOutFile) and writes the table; ".csv" is added
// to a name without any period. The list then shows the first index tab. True when the file
// was written; false when the user cancelled or the write failed (and the user was told).
bool writeDATA_csv();
// Asks for the file (in a batch run takes batchOutFile) and writes the table as a vCard file,
// one card per individual; ".vcf" is added to a name without any period. True when written.
bool writeDATA_vcf();
// Fills kojinSortIdx and groupSortIdx with the entries of the index tabs あ … A-Z／数字 in the
// order the list shows them.
void makeKanaOrder();
// The settings dialog "CSV書き出し方法の設定", modally.
void showCsvWriteSettings();
