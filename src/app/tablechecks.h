// Checks and messages around saving a table, the same for the editor and a batch conversion.
#pragma once

#include <cstdint>

// 1 when the open table holds a group without one individual among its members, else 0.
int16_t chkEmptyGroups();
// Before the open table is saved: when it holds such a group the user is told and may cancel.
// False when the user cancelled the save.
bool confirmSaveWithEmptyGroups();
// The message of a write that failed: kind 1 "保存できません。", 0 "別名で保存してください。".
void showWriteError(int kind);
