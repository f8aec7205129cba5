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
