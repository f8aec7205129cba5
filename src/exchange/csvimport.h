// Reading a CSV destination file into the open table (the menu "データ読み込み" →
// "CSVﾌｧｸｽ宛先表ﾌｧｲﾙ", the user-defined read formats, and the batch conversion): record by
// record through the store, with the table's maxima, the entry windows for interactive
// correction, the progress window, and at the end the counts of the run, in the notice that
// leads to the log when something was not registered or was changed.
#pragma once

#include "entry/entrywindows.h"

#include <QVector>
#include <cstdint>

class QWidget;
struct CsvReadReport;
struct ImportCounts;

// Index numbers registered when the run started (individuals, groups), filled from element 0;
// emptied when the run ends.
extern QVector<int16_t> existKojinIdx;
extern QVector<int16_t> existGroupIdx;
// Individuals and groups registered by the current (or last) run.
extern int16_t csvKojinAdded;
extern int16_t csvGroupAdded;

// Reads a CSV destination file: selINDEX 0 in the standard layout, 1..10 with the user-defined
// read format of slot selINDEX - 1. Outside a batch run it asks for the file and a
// confirmation; in a batch run (batchMode 1) it reads batchInFile without any window.
void readDATA_csv(int16_t selINDEX);
// Reads a vCard file (the menu "データ読み込み" → "vCardﾌｧｲﾙ(*.vcf)" and the batch conversion
// /c=3) the same way: every card with a fax number becomes an individual; a vCard file has no
// groups. In a batch run it reads batchInFile.
void readDATA_vcf();

// True when the last run ended with the failure notice (some record was not registered).
bool csvImportHadFailures();
// True when the last run could not open its file or could not read it to its end.
bool csvImportCouldNotRead();

// What a read through the store came to, from its report and the entries it registered: every
// record handed out or passed over that is neither registered nor a duplicate counts as refused.
ImportCounts countsOfRun(const CsvReadReport& report, int kojinAdded, int groupAdded);

// Shows the individual (winNo 4, on kojinRec) or group (winNo 3, on groupRec and taiwaMembers)
// entry window modally for the user to correct an imported record, with `note` above its
// fields; returns taiwaResult. The one place where the import opens entry windows.
int16_t showImportCorrection(int winNo, const ImportCorrectionNote& note = {});
// What sent the record read last to the correction window (winNo 4 or 3): its line, each
// field at fault with the reason and the value the file gave, the focus on the first of them.
ImportCorrectionNote correctionNote(int winNo);
