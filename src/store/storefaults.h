// Faults that the tests make the store give, so that the windows' handling of a failing read
// can be shown. They are off unless a test turns them on; the program never does.
#pragma once

namespace storefaults {

// Read number n (counted from 1) of every search cursor opened from now on (VN_beginSRCH …
// VN_readSrchData) fails with kVnCannotRead and skips its entry; 0 turns the fault off.
void failSearchRead(int n);

} // namespace storefaults
