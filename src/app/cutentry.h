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

// The destination of the kept copy (0: none).
int16_t cutEntryIdx();
// Takes the destination of the kept copy, pasted back since, out of the table again as the cut
// took it: the copy is written back under its number (the entry window may have changed the
// entry) and deleted, so that the table is as the cut left it and an undo of the cut brings
// back what was cut. A group's members that are no longer registered are left out, as an undo
// would leave them. False when nothing is kept or the table refused.
bool cutAgain();

// The cut individual idx: true, with its record, while idx is the destination of the last cut
// and is still marked as cut in markList (an undo, a copy or a deletion clears the marks).
bool cutKojin(int16_t idx, KojinRecord& rec);
// The same for a cut group, with its members.
bool cutGroup(int16_t idx, GroupRecord& rec, QVector<int16_t>& members);
