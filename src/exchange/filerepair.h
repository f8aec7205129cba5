// The Execute menu's "宛先表ﾌｧｲﾙの検査/修復(&R)": checks a table file that is not open, mends
// what the store finds wrong with it, reports the outcome and lets the user save the repaired
// table under the same or another name.
#pragma once

#include <cstdint>

// The whole command: file choice, question, the walk over every slot with the progress
// window, the result messages and the save. Reaches the main window only through mainHost().
void mnuEXEr_Click();

// Hands every slot of the repair run to the store with the progress window showing (its
// caption set first, at step 0): the individuals 1..1024 as steps 1..1024, then the groups 16385..17408 as steps 1025..2048.
// `noMembers` is set when some group was reported without members. Returns the number of steps
// done: 2048, or fewer when the store could not handle a slot and the walk stopped.
int repairWalk(int32_t& run, int32_t& found, int16_t& noMembers);
