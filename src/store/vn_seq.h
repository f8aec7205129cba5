// The sequential reader of another table file: the entries of a destination table file that is
// not the open one, handed out one by one so that they can be merged into the open table.
//
// VN_seqOpen reads the whole file with the table file reader (the one that opens tables, so a
// damaged, foreign or newer file is refused exactly as it would be when opened) into a table
// of its own; the open table and its file are not touched. Records are numbered from 1 in
// registration order: individuals by ascending index number, groups likewise.
//
// Members: the member numbers that VN_seqReadGrp hands out are numbers of the open table. An
// individual (or group) of the other file that was read with this handle and then registered
// as a new entry of the open table (VN_writeKojin or VN_writeGroup with index number 0, the
// next write after the read) stands for itself under the number it got. A member that was not
// registered stands for the entry of the open table that equals it (an individual by name,
// reading, department and fax number; a group by name and reading, compared byte for byte);
// a member with neither is left out, and the reader's conversion log says so. A group left
// without any member is not handed out (VN_seqReadGrp gives kVnNotFound) and is logged.
#pragma once

#include "records.h"
#include "vn_csv.h"

#include <QString>
#include <cstdint>

// The member buffer of VN_seqReadGrp holds this many entries.
constexpr int kSeqMemberBuffer = 1025;

// Opens the table file `path` for reading. Returns a handle (1 or more), and the file's
// individual and group counts; -1 (counts 0) when the file is missing, unreadable, damaged,
// not a table file or of a newer version.
[[nodiscard]] int16_t VN_seqOpen(const QString& path, int16_t& kojinCount, int16_t& groupCount);
// Fills `rec` with individual number `recordNo` (1..individual count). Non-zero, with `rec`
// cleared, for a handle that is not open or a number out of range.
[[nodiscard]] int16_t VN_seqReadKjn(int16_t handle, int16_t recordNo, KojinRecord& rec);
// Fills `rec` with group number `recordNo` (1..group count) and `members` (kSeqMemberBuffer
// entries) with its members as numbers of the open table; rec.memberCount is their number.
// Non-zero, with `rec` cleared and no member, for a handle that is not open, a number out of
// range, or a group whose members do not fit the buffer.
[[nodiscard]] int16_t VN_seqReadGrp(int16_t handle, int16_t recordNo, GroupRecord& rec,
                                    int16_t* members);
// Closes the reader and writes its log; non-zero when the handle was not open.
[[nodiscard]] int16_t VN_seqClose(int16_t handle);
// What the reader closed last came to: its log holds the groups whose members were left out
// (warnings) and those left without any (not handed out, logged). VN_getLogFileName names the
// log when one was written. kVnNotFound before any reader was closed.
[[nodiscard]] int16_t VN_seqLastReport(CsvReadReport& report);
