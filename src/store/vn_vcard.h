// The VN_ calls of vCard files (.vcf) of address books, phones and mail programs.
// docs/vcard.md describes what is read and written.
//
// Reading goes through the reading calls of vn_csv.h with the file kind kVCardFile, also as the
// source kind: VN_CSVRead_Open, VN_CSVRead_Kojin for each individual, VN_CSVSkip_Kojin to pass
// over the rest at the table's maximum, VN_RewriteLogInfoAndOutputMsg, VN_CSVRead_Close. A
// vCard file has individuals only: each card with a fax number gives one individual per
// number (`requested` 0: the lowest free number); VN_CSVRead_Group reports no record. Cards
// without a fax number and cards that cannot be read are logged as not registered; values
// changed on the way in leave a warning line in the log. In batch conversions a vCard file is
// kind 3 (vCard to table) and 4 (table to vCard) of VN_batchMain.
#pragma once

#include "vn.h"

constexpr int16_t kVCardFile = 4;

// Writes the open table to `path` as a vCard file (3.0, UTF-8): one card per individual in
// registration order, its groups as CATEGORIES. kVnNoTable without a table, kVnWriteFailed when
// the file could not be written (the old file stays whole).
[[nodiscard]] int16_t VN_VCardWrite(const QString& path);
