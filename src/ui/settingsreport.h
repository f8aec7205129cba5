// Settings that cannot be saved (a full disk, a folder without write access) are told once in a
// run: the change holds until the program ends and is gone at the next start.
#pragma once

#include <cstdint>

// Takes the result of a VN_IniInfoSet… call (or VN_WriteFaxFileInfo); the first failure of the
// run shows the message with the file and the reason, later ones say nothing.
void reportSettingsSave(int16_t result);
// The next failure is told again (a test's fresh start).
void resetSettingsSaveReport();
