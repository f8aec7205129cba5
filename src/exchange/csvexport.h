// Writing the open table as a CSV destination file from the menu "データ書き出し" →
// "CSVﾌｧｸｽ宛先表ﾌｧｲﾙ" (convert/tableexport.h writes it), and the dialog that chooses between
// registration order and the reading order of the index tabs; and as a vCard file
// ("vCardﾌｧｲﾙ").
#pragma once

#include "convert/tableexport.h"

#include <cstdint>

// Asks for the file and writes the table; ".csv" is added to a name without any period. The
// list then shows the first index tab. True when the file was written; false when the user
// cancelled or the write failed (and the user was told).
bool writeDATA_csv();
// Asks for the file and writes the table as a vCard file, one card per individual; ".vcf" is
// added to a name without any period. True when written.
bool writeDATA_vcf();
// The settings dialog "CSV書き出し方法の設定", modally.
void showCsvWriteSettings();
