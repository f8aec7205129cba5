// Merging another destination table file into the open table (the menu "データ読み込み" →
// "ﾌｧｸｽ宛先表ﾌｧｲﾙ"): every individual, then every group of the other file is registered as a
// new entry unless an equal destination was registered before the merge began. The table's
// maxima stop a part with a message; the other part is still merged when it has room.
#pragma once

#include "store/records.h"

#include <cstddef>
#include <cstdint>

#include <QString>

// The menu entry: asks for the file and a confirmation, merges it, lists the tab again.
void readFileUPD();
// Merges the table file `path` into the open table without asking (its messages of the table
// maxima and of a file that cannot be read are shown, then the counts of the merge) and lists
// the tab again; false when the file could not be read. Also used to take in the version of the
// open table that someone else saved meanwhile: the save that does it (`counted` false) shows
// the counts only in the notice, when something was not registered or was changed.
bool mergeTableFile(const QString& path, bool counted = true);

// result := 1 when no individual registered before the merge is the same destination as `rec`
// (duplicates.h: name, reading, department and fax number), else 0.
void isNewKojin(const KojinRecord& rec, int16_t& result);
// result := 1 when no group registered before the merge is the same as `rec` with its
// `rec.memberCount` members (name, reading and members), else 0.
void isNewGroup(const GroupRecord& rec, const int16_t* members, int16_t& result);
// result := 0 when the two text fields of `width` bytes hold the same text (compared byte for
// byte up to the terminating NUL or the field's end; two empty fields are the same), else 1.
void isTextDiffer(const char* text1, const char* text2, std::size_t width, int16_t& result);

