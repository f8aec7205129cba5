// Check and repair of a table file that is not open: the VN_ functions of a repair run.
//
// A run starts with VN_startFileRepair, which reads the file with the tolerant reader
// (tablerepair.h) and keeps what it read in memory. The caller then hands every slot to the
// run, individuals 1..1024 with VN_repairKjnData and groups 16385..17408 with
// VN_repairGrpData, each of which mends its entry; VN_getRepairResult tells what was repaired;
// VN_endFileRepair ends the run and, when asked to, writes the repaired table atomically. The
// file under repair is never changed before that save, and the save replaces a file only after
// the new one is complete.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The note of a run: a NUL-terminated ASCII account of what reading the file found (checksums,
// lengths, entries dropped), filled by VN_startFileRepair.
using RepairNote = std::array<char, 256>;

// Starts a run on the file `path`. On 0, `run` identifies the run in every later call, `found`
// holds the kinds of repair found so far (1 structure, 2 texts) and `note` the note. Otherwise
// the file cannot be checked: 10 missing or unreadable, 11 not a table file, 12 a table of a
// later format version, 14 cut inside its header; nothing is kept then.
[[nodiscard]] int16_t VN_startFileRepair(const QString& path, int32_t& run, RepairNote& note,
                                         int32_t& found);
// Checks and mends the individual `idx` (1..1024) of the run; an empty slot is handled too.
// `fixTexts` 1 replaces invalid character codes by "?" and terminates unterminated texts;
// `fixChoices` 1 puts out-of-range choice bytes back to the values of a cleared record. With 0
// the fault is still reported but the bytes stay. `found` is updated. 0 when handled;
// kVnBadArgument for an unknown run, kVnNotFound for a number outside 1..1024.
[[nodiscard]] int16_t VN_repairKjnData(int16_t idx, int32_t& run, int32_t& found, int16_t fixTexts,
                                       int16_t fixChoices);
// The same for the group `idx` (16385..17408); members that name no entry of the file, repeats
// and members beyond the longest list are dropped whatever the arguments say, since no table
// can hold them. `noMembers` becomes 1 when the group is left without an individual member, 0
// otherwise (also for an empty slot).
[[nodiscard]] int16_t VN_repairGrpData(int16_t idx, int32_t& run, int32_t& found, int16_t fixTexts,
                                       int16_t fixChoices, int16_t& noMembers);
// What the run has repaired over the slots handled so far: 0 nothing, 1 the count of registered
// destinations (structure, checksums, dropped entries or members), 2 invalid character codes
// (texts, choice bytes), 3 both. -1 for an unknown run.
[[nodiscard]] int16_t VN_getRepairResult(int32_t& run, int32_t& found);
// How many entries of the file the run could not keep (0 when every entry survives), -1 for an
// unknown run.
[[nodiscard]] int16_t VN_getRepairLostCount(int32_t& run);
// Ends the run. `saveChoice` 0 saves nothing, 1 writes the repaired table to `saveName`, 2 over
// `path`, the file checked: the damaged file is kept beside it first as `path` + ".bak"
// (replacing an older one), and nothing is written when the file changed after the run began.
// Slots not handed to the run are mended before the save as if they
// had been. With a non-zero `startError` (the result of a failed start) there is no run and
// nothing is done. 0 on success; kVnWriteFailed when the save failed (the target keeps its
// previous contents); kVnBadArgument for an unknown run, a path that is not the run's, or save
// choice 1 without a name. The run is over afterwards in every case but a wrong path.
[[nodiscard]] int16_t VN_endFileRepair(int32_t run, const QString& path, int32_t found,
                                       const RepairNote& note, const QString& saveName,
                                       int16_t saveChoice, int16_t startError);
