// Reading a CSV destination file into the open table from the menu "データ読み込み" →
// "CSVﾌｧｸｽ宛先表ﾌｧｲﾙ" and the user-defined read formats: the file chosen, previewed and
// confirmed, then the run of convert/importrun.h with the progress window and the entry windows
// for interactive correction, and at the end the counts of the run, in the notice that leads to
// the log when something was not registered or was changed.
#pragma once

#include "convert/importrun.h"
#include "entry/entrywindows.h"

#include <cstdint>

// Reads a CSV destination file: selINDEX 0 in the standard layout, 1..10 with the user-defined
// read format of slot selINDEX - 1. Asks for the file and a confirmation.
void readDATA_csv(int16_t selINDEX);
// Reads a vCard file (the menu "データ読み込み" → "vCardﾌｧｲﾙ(*.vcf)") the same way: every card
// with a fax number becomes an individual; a vCard file has no groups.
void readDATA_vcf();

// Shows the individual (winNo 4, on kojinRec) or group (winNo 3, on groupRec and taiwaMembers)
// entry window modally for the user to correct an imported record, with `note` above its
// fields; returns taiwaResult. The one place where the import opens entry windows.
int16_t showImportCorrection(int winNo, const ImportCorrectionNote& note = {});
// What sent the record read last to the correction window (winNo 4 or 3): its line, each
// field at fault with the reason and the value the file gave, the focus on the first of them.
ImportCorrectionNote correctionNote(int winNo);
