// What the store's CSV reader and writer need of the open table beyond the VN_ calls. Only
// code of the store includes this header.
#pragma once

#include <cstdint>

class DestTable;

// The open table, or nullptr when none is open.
const DestTable* openDestTable();
// The index number that the individual registered for an imported ID (the `requested` number
// of VN_writeKojin) got since VN_initKojinFlag; 0 when none was registered for it.
int16_t importedIndexOf(int id);
// Forgets those numbers, as VN_initKojinFlag does: the IDs of a file joined to the one being
// read name rows of their own.
void forgetImportedIds();

// The import passed over the row of imported ID `id` as a duplicate of entry `idx`: the file's
// groups that name the ID get that entry as their member.
void noteImportedIndex(int id, int16_t idx);

// Speed-dial numbers of the machines' files and the individuals their rows became in the open
// table, kept while it stays open; a deleted individual leaves it.
void rememberSpeedDial(int number, int16_t idx);
// The individual that the row of a speed-dial number became; 0 when none is known or it is no
// longer registered.
int16_t speedDialIndexOf(int number);

// The sequential reader's hand-over: entry `sourceIdx` of the other table file open under
// `handle` has just been handed out; when the next write registers a new entry of its kind,
// the open table remembers the number it got.
void noteSeqSource(int16_t handle, int sourceIdx);
// The index number that entry `sourceIdx` of that file got; 0 when it was not registered (or
// is no longer).
int16_t seqAssignedIndex(int16_t handle, int sourceIdx);
// Forgets what the reader under `handle` handed over.
void forgetSeqHandle(int16_t handle);
