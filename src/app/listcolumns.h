// The columns of the main list at its design width: the index mark, the display items and the
// hidden index number, in twips, and the byte width a column of so many twips holds. The list
// window starts from them; a batch export that sorts as the list does uses them as they stand.
#pragma once

#include "store/records.h"

#include <QVector>

// One byte of text takes this many twips of a list column.
constexpr int kTwipsPerByte = 93;
// The design width of the list's item columns together, in twips.
constexpr int kListDesignTwips = 4365;

// The twips of columns 0 … count+1 (and one more, 0) for the display items `items`: 300 for the
// mark column, the item columns sharing the design width by their weights (the last one the
// rest), 1 for the hidden index number.
QVector<int> designColumnTwips(const DispInfo& items);
// The byte widths of item columns 1 … count at the design width (entry 0 unused), as the
// listing cuts texts for them.
QVector<int> designItemBytes(const DispInfo& items);
