// Reading the speed-dial files of the Tovra and Quenmark fax machines (the menu
// "データ読み込み" → "Tovra/Quenmark本体短縮番号ﾌｧｲﾙ"): the individual speed-dial file, then,
// when the user wants it, the group speed-dial file, each a complete run of its own through the
// store's CSV reader with the progress window; faulty rows are logged and passed over, and the
// failure notice comes once after both files.
#pragma once

#include <cstdint>

// The menu entry.
void readDATA_Tovra();
// Reads the individual speed-dial file. Returns 1 when the user confirmed the reading and the
// file did not end in a read failure (so the group file may follow), else 0. Sets dispFlg to
// -1 when the failure notice is due.
int16_t readDATA_Tovra_D(int16_t& dispFlg);
// Reads the group speed-dial file; sets dispFlg to -1 when the failure notice is due.
void readDATA_Tovra_G(int16_t& dispFlg);
