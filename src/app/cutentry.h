// The destination taken out of the table by the last cut in the list. A cut deletes the entry
// from the table at once; the paste that follows (the usual way to move an entry) opens a new
// registration that must be filled from the cut destination, which the table no longer holds.
// So the cut keeps a copy of it here, and the entry windows take a pasted entry from the copy.
#pragma once

#include "store/records.h"

#include <QVector>
#include <cstdint>

// Keeps a copy of destination idx as the table holds it now, just before the cut deletes it
// (a group with its members). Nothing is kept when it cannot be read.
void keepCutEntry(int16_t idx);
// Forgets the copy (another edit command took the place of the cut).
void forgetCutEntry();

// The cut individual idx: true, with its record, while idx is the destination of the last cut
// and is still marked as cut in markList (an undo, a copy or a deletion clears the marks).
bool cutKojin(int16_t idx, KojinRecord& rec);
// The same for a cut group, with its members.
bool cutGroup(int16_t idx, GroupRecord& rec, QVector<int16_t>& members);
